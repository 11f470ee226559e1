#pragma once
// CSolidraClipPlaneManager: the clip planes of one 3D view, one handle
// drawing per plane in the order they were added or read. It makes planes
// (with an id from the model's ID range 0 and a name "ClipPlane<n>" unique
// among its planes), removes, resets and flips them, lists them, stores them
// in the view's data block ("ClipPlanes") and tells the host design of every
// change (codes 16 added, 4 changed, 8 removed). It owns the view's
// clip-plane options. The view manager makes it with the view's other
// per-view objects.
//
// While clipping is in force (the clip-plane dialog is shown) the view
// context holds a copy of every enabled plane, kept in step with each
// change; otherwise it holds none.
#include <functional>
#include <memory>
#include <vector>

#include "halvane/NameServer.h"
#include "solidra/ClipPlane3DDefinition.h"

class CClipPlaneDrawing;
class CSolidraClipPlaneOptions;
class IClipPlaneView;
class IDraw3DDevice;
class IFace;
class ILumentaContext;
namespace io {
class CBlock;
}

class CSolidraClipPlaneManager : public TarvexNameServer {
public:
    static constexpr int kPlaneChanged = 4;
    static constexpr int kPlaneRemoved = 8;
    static constexpr int kPlaneAdded = 16;

    explicit CSolidraClipPlaneManager(IClipPlaneView* viewManager);
    ~CSolidraClipPlaneManager() override;
    CSolidraClipPlaneManager(const CSolidraClipPlaneManager&) = delete;
    CSolidraClipPlaneManager& operator=(const CSolidraClipPlaneManager&) = delete;

    // Adds a plane at the definition's position, enabled, with cap and
    // handle shown; the caller keeps its definition. Null (nothing added)
    // without the model's ID server.
    CClipPlaneDrawing* AddClipPlane(CClipPlane3DDefinition& definition);
    // One plane per planar selected face (through a point of the face that
    // the view shows, facing into the body) and per selected plane (its
    // normal reversed); the number added.
    int AddClipPlaneAtSelection();
    // Whether AddClipPlaneAtSelection has something to add: planes
    // selected, or faces selected that are all planar.
    bool SelectionGivesClipPlanes() const;
    bool PickPlanePointOnFace(const IFace& face, CPos3D& point) const;
    void RemovePlanes(const std::vector<int>& ids);
    void ResetPlanes(const std::vector<int>& ids);
    void FlipPlanes(const std::vector<int>& ids);
    void RemoveAllPlanes();

    void SetActiveDrawing(CClipPlaneDrawing* drawing);
    CClipPlaneDrawing* GetActiveDrawing() const { return m_activeDrawing; }
    CClipPlane3DDefinition* GetDefinition(int planeID) const;
    CClipPlaneDrawing* GetDrawing(int planeID) const;
    int GetAllDefinitions(std::vector<CClipPlane3DDefinition*>& out) const;
    int GetEnabledDefinitions(std::vector<CClipPlane3DDefinition*>& out) const;
    int GetEnabledDrawings(std::vector<CClipPlaneDrawing*>& out) const;
    int GetPlaneCount() const { return int(m_drawings.size()); }
    IClipPlaneView* GetViewManager() const { return m_viewManager; }
    CSolidraClipPlaneOptions* GetOptions() const { return m_options.get(); }

    // ---- clipping in force ----
    void SetClippingInForce(bool on);
    bool IsClippingInForce() const { return m_clippingInForce; }
    // Gives the view context the enabled planes as they stand now (none
    // while clipping is not in force).
    void UpdateViewContext() const;
    // A plane changed (by a drag, or by the dialog): the view context
    // follows and the design hears of it with code 4.
    void OnPlaneChanged(CClipPlaneDrawing* drawing, bool interim);

    // ---- the view's mouse and paint ----
    // Window coordinates with y from the bottom. A pointer move over the
    // handle of an enabled plane (while clipping is in force) makes it the
    // active drawing; moves, button down and up on the hovered active
    // drawing follow and drag its handle, and the design hears of every
    // change (interim while the button is held). True when the handles took
    // the event (the view repaints and does nothing else with it).
    bool OnViewMouseMove(unsigned flags, int x, int y);
    bool OnViewLButtonDown(unsigned flags, int x, int y);
    bool OnViewLButtonUp(unsigned flags, int x, int y);
    // Draws the handles of the enabled planes (while clipping is in force).
    void DrawHandles(IDraw3DDevice* device, ILumentaContext* context);

    // ---- the name server ----
    void CollectNames(std::vector<AString>& names) const override;

    // "ClipPlanes" in the view's data block. Reading appends the stored
    // planes; a stored id that is missing, not handed out by the model's ID
    // server yet, or already used by another plane of the view gets a new
    // id, and a name that is not valid or already used gets a new one.
    void ReadBlock(const io::CBlock& viewData);
    void WriteBlock(io::CBlock& viewData) const;

private:
    // Calls `planar` with each selected face that is planar; whether faces
    // are selected and every one of them is planar.
    bool ForEachSelectedPlanarFace(const std::function<void(const IFace& face)>& planar) const;
    void NotifyDesign(const IClipPlane3DDefinition* definition, int code, bool interim = false) const;
    void DeleteDrawing(CClipPlaneDrawing* drawing);

    std::vector<CClipPlaneDrawing*> m_drawings;
    CClipPlaneDrawing* m_activeDrawing = nullptr;
    IClipPlaneView* m_viewManager;
    std::unique_ptr<CSolidraClipPlaneOptions> m_options;
    bool m_clippingInForce = false;
};
