#pragma once
// CViewHighlight: the pre-selection of one 3D view (the parts, faces, edges
// and vertices under the mouse) drawn as thick lines and large points in
// the highlight colour straight over the view's picture, in exclusive-or
// mode: drawing the same lines and points again takes them off and leaves
// the picture as it was, without redrawing the scene.
//
// The view's manager owns one per view and answers what it needs through
// IViewHighlightHost: its draw device and design instance, which parts it
// shows and the transforms it shows them with, the outlines and positions
// of entities, the part of an entity and
// the colour that, combined by exclusive or with a part's wire colour,
// shows the highlight colour.
#include <map>
#include <memory>
#include <vector>

#include "geomkernel/PolylineList.h"
#include "halvane/Geometry3D.h"

class CEntityIDList;
class IDesignInstance;
class IDraw3DDevice;
class ILumentaContext;

class IViewHighlightHost {
public:
    virtual ~IViewHighlightHost() = default;
    virtual IDraw3DDevice* GetDrawDevice() = 0;
    virtual IDesignInstance* GetViewDesign() = 0;
    // The view's context: it gives the transforms with which the view shows
    // parts, and the highlight follows them (null: none).
    virtual ILumentaContext* GetViewContext() { return nullptr; }
    virtual bool IsPartShown(int partID) = 0;
    virtual void GetPartOutline(int partID, IDesignInstance* design, CPolylinelist& lines) = 0;
    virtual void GetFaceOutline(int faceID, IDesignInstance* design, CPolylinelist& lines) = 0;
    virtual void GetEdgePolyline(int edgeID, CPolyline& line) = 0;
    virtual bool GetVertexPosition(int vertexID, CPos3D& position) = 0;
    // The part of a face, edge or vertex (entity type 2, 3, 4).
    virtual int GetBodyIDOf(int entityType, int entityID) = 0;
    // The colour to draw a part's highlight with (three floats 0 to 1).
    virtual void GetHighlightXorColor(int partID, float color[3]) = 0;
};

class CViewHighlight {
public:
    explicit CViewHighlight(IViewHighlightHost* host) : m_host(host) {}
    virtual ~CViewHighlight() = default;
    CViewHighlight(const CViewHighlight&) = delete;
    CViewHighlight& operator=(const CViewHighlight&) = delete;

    // Takes the shown overlay off, then shows the list's entities.
    void SetHighlighted(const CEntityIDList& entities);
    // Takes the overlay off; nothing when it is not shown.
    void Hide();
    // The view was redrawn: the overlay is gone without being erased.
    void MarkHidden() { m_hidden = true; }
    void Show();
    void Erase();
    bool IsHidden() const { return m_hidden; }

private:
    void Rebuild(const CEntityIDList& entities);
    void AddPolylines(int partID, std::unique_ptr<CPolylinelist> lines);
    void DrawContents();

    IViewHighlightHost* m_host;
    std::map<int, std::unique_ptr<CPolylinelist>> m_partPolylines;
    std::map<int, std::vector<CPos3D>> m_partPoints;
    bool m_hidden = true;
};
