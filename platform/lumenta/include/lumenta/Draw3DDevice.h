#pragma once
// The draw devices of a 3D view. A device draws through its draw function
// (the toolkit's vgl_DrawFun) into a target: a window's rasteriser, the
// recorder of the tests, or any other drawing target; drawings replay their
// display lists on it with DrawObject and ask it where model points fall in
// the window. CDataBuf3DDevice is the selection device: a view draws into it
// to learn what lies under the cursor, and drawings that see it draw their
// entities tagged with their IDs (vgl_DrawFun::DataIndex) instead of their
// display lists.
//
// A device does not own its target. Window coordinates have x to the right
// and y up from the bottom; depth runs from 0 at the near plane to 1 at the
// far plane.
#include "drellix/vgl_DrawFun.h"
#include "halvane/Geometry3D.h"

class vgl_DList;

class IDraw3DDevice {
public:
    // DrawObject's object type of a display list.
    static constexpr int kDisplayListObject = 40;

    virtual ~IDraw3DDevice() = default;
    // The device's draw function: what is sent to it is drawn at once.
    virtual vgl_DrawFun* GetDrawFun() = 0;
    // Draws an object of a type; for kDisplayListObject the object is a
    // vgl_DList, replayed on the draw function. False for a null object or
    // another type.
    virtual bool DrawObject(const void* object, int type) = 0;
    virtual void GetViewport(int& x, int& y, int& width, int& height) const = 0;
    // The window position and depth of a model point under the current
    // transforms; false when it has none (a point in the eye plane).
    virtual bool WorldToWindow(const CPos3D& point, double window[3]) const = 0;
    // The model point at a window position and depth (0 near, 1 far).
    virtual bool WindowToWorld(double x, double y, double depth, CPos3D& point) const = 0;
    // Draws a text of the stroke font, `pixels` high, in the current colour
    // over everything drawn so far, its baseline starting at (x, y) of the
    // client area (y down from the top); adds the text's line height to
    // `runningHeight`, so that a caller can stack lines.
    virtual void DrawClientText(int x, int y, const char* text, int pixels, int& runningHeight);
    // The width in pixels of a text of the stroke font, `pixels` high.
    static int TextWidth(const char* text, int pixels);
};

// A drawing scope in viewport pixels: it pushes the projection and the model
// transform, puts an orthographic projection over the viewport (x to the
// right, y up, (0, 0) at the viewport's lower left corner, depths from
// -8.5070587e37 to 8.5070587e37) and an identity transform, and pops both
// when it goes.
class CViewportPixelScope {
public:
    explicit CViewportPixelScope(IDraw3DDevice& device);
    ~CViewportPixelScope();
    CViewportPixelScope(const CViewportPixelScope&) = delete;
    CViewportPixelScope& operator=(const CViewportPixelScope&) = delete;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    vgl_DrawFun* m_drawFun;
    int m_width = 0;
    int m_height = 0;
};

class CDraw3DDevice : public IDraw3DDevice {
public:
    explicit CDraw3DDevice(drellix::DrawTarget* target) : m_drawFun(target) {}

    vgl_DrawFun* GetDrawFun() override { return &m_drawFun; }
    bool DrawObject(const void* object, int type) override;
    void GetViewport(int& x, int& y, int& width, int& height) const override;
    bool WorldToWindow(const CPos3D& point, double window[3]) const override;
    bool WindowToWorld(double x, double y, double depth, CPos3D& point) const override;

    drellix::DrawTarget* GetTarget() const { return m_drawFun.Target(); }
    // Display lists replayed since the device was made.
    int GetDrawObjectCount() const { return m_drawObjects; }

private:
    vgl_DrawFun m_drawFun;
    int m_drawObjects = 0;
};

class CDataBuf3DDevice : public CDraw3DDevice {
public:
    using CDraw3DDevice::CDraw3DDevice;
};
