#pragma once
// IClipPlaneView: the 3D view whose clip planes a CSolidraClipPlaneManager
// keeps, as the clip planes reach it: the design's hub, the view's draw
// device and context, and the operation view brought up to date before
// the planes take the view's input. The view's manager implements it and
// outlives its clip-plane manager.
class CSolidraManager;
class IDraw3DDevice;
class ISolidraViewContext;

class IClipPlaneView {
public:
    virtual ~IClipPlaneView() = default;
    virtual CSolidraManager* GetManager() const = 0;
    virtual ISolidraViewContext* GetViewContext() const = 0;
    virtual IDraw3DDevice* GetDrawDevice() const = 0;
    // False without a view or a device.
    virtual bool PrepareOperationView() = 0;
};
