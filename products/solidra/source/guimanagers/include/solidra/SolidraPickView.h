#pragma once
// What picking needs of a 3D view, from the GUI manager's side: the view's
// draw device (its transforms and viewport place the cursor in the model),
// its view context (the design instance it shows and its enabled clip
// planes), which parts it shows, and where the pre-selection goes.
//
// CSolidraPickView is the plain form a view (or a test) gives: a device, a
// context and the design's hub; a part counts as visible when it has a
// drawing that is visible; the pre-selection goes to the view's highlight
// (CViewHighlight) when the preference "DynamicHighlighting" is on and no
// clip plane is enabled. CSolidraViewHighlightHost answers the highlight's
// questions from the hub and its data manager.
#include <memory>

#include "solidra/ViewHighlight.h"

class CEntityIDList;
class CSolidraManager;
class IDraw3DDevice;
class ISolidraViewContext;

class ISolidraPickView {
public:
    virtual ~ISolidraPickView() = default;
    virtual IDraw3DDevice* GetDrawDevice() = 0;
    virtual ISolidraViewContext* GetViewContext() = 0;
    virtual bool IsPartVisible(int partID) = 0;
    // The pre-selected entities changed (an empty list: none).
    virtual void SetHighlight(const CEntityIDList& entities) = 0;
};

class CSolidraViewHighlightHost : public IViewHighlightHost {
public:
    CSolidraViewHighlightHost(CSolidraManager* hub, ISolidraPickView* view) : m_hub(hub), m_view(view) {}

    IDraw3DDevice* GetDrawDevice() override;
    IDesignInstance* GetViewDesign() override;
    ILumentaContext* GetViewContext() override;
    bool IsPartShown(int partID) override;
    void GetPartOutline(int partID, IDesignInstance* design, CPolylinelist& lines) override;
    void GetFaceOutline(int faceID, IDesignInstance* design, CPolylinelist& lines) override;
    void GetEdgePolyline(int edgeID, CPolyline& line) override;
    bool GetVertexPosition(int vertexID, CPos3D& position) override;
    int GetBodyIDOf(int entityType, int entityID) override;
    void GetHighlightXorColor(int partID, float color[3]) override;

private:
    CSolidraManager* m_hub;
    ISolidraPickView* m_view;
};

class CSolidraPickView : public ISolidraPickView {
public:
    CSolidraPickView(CSolidraManager* hub, IDraw3DDevice* device, ISolidraViewContext* context);

    IDraw3DDevice* GetDrawDevice() override { return m_device; }
    ISolidraViewContext* GetViewContext() override { return m_context; }
    bool IsPartVisible(int partID) override;
    void SetHighlight(const CEntityIDList& entities) override;
    CViewHighlight& GetViewHighlight() { return m_highlight; }

private:
    CSolidraManager* m_hub;
    IDraw3DDevice* m_device;
    ISolidraViewContext* m_context;
    CSolidraViewHighlightHost m_host;
    CViewHighlight m_highlight;
};
