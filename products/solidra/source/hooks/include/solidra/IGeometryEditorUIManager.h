#pragma once
// IGeometryEditorUIManager: an editor-mode policy of the design editor as
// the hub, the data manager, the history tree and the views ask it.
// Everything in the user interface that differs between the 3D editor
// (kind 0), the 2D XY editor (kind 1) and the 2D XZ editor (kind 3) is
// asked of the current one (CSolidraManager::GetCurrentEditorUIManager):
// its menus and context menus, the standard view directions of the 3D
// view, the toolbar combos of the mode, the history tree's groupings, the
// fixed drawing plane, the default selection mask and whether and how the
// view sorts its drawings. The policies themselves (GeometryEditorUIManager.h)
// hold no data.
#include <functional>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class CMenu;
class IDocumentInteraction;
class IDrawing3D;
class ISolidraGUIServices;
class IToolbarService;
namespace winsys {
class Window;
}

// The view a sort is for: its design instance, the hub, whether it
// animates and, for each drawing it animates, the frame that stands for it.
struct DrawingSortView {
    class IDesignInstance* instance = nullptr;
    class CSolidraManager* hub = nullptr;
    bool animating = false;
    // The drawing's frame while animating (state and sort value of the frame); null: not animated.
    std::function<bool(IDrawing3D*, int& state, double& sortValue)> frameOf;
};

class IGeometryEditorUIManager {
public:
    virtual ~IGeometryEditorUIManager() = default;
    // 0 3D, 1 2D XY, 3 2D XZ.
    virtual int GetEditorKind() const = 0;
    virtual bool SupportsGroupObjectsByMaterial() const = 0;
    virtual bool SupportsGroupObjectsByMaterial2D() const = 0;
    virtual bool SupportsGroupSheetsByAssignment() const = 0;
    // Loads the history tree's group menus; whether one was loaded.
    virtual bool GetSheetGroupMenu(CMenu& menu) const = 0;
    virtual bool GetObjectGroupMenu(CMenu& menu) const = 0;
    virtual bool GetViewMenu(CMenu&) const { return false; }
    virtual bool AdjustViewContextMenu(CMenu&) const { return false; }
    // Whether the editor fixes the drawing plane (0 XY, 1 YZ, 2 XZ), and which.
    virtual bool GetFixedDrawingPlane(int& plane) const = 0;
    // The standard view directions (direction of view, up vector); false:
    // the view's own. The oblique ones take the elevation parameter t.
    virtual bool GetDefaultViewDirection(CVec3D& direction, CVec3D& up) const = 0;
    virtual bool GetBackViewDirection(CVec3D& direction, CVec3D& up) const = 0;
    virtual bool GetFrontViewDirection(CVec3D& direction, CVec3D& up) const = 0;
    virtual bool GetTopViewDirection(CVec3D& direction, CVec3D& up) const = 0;
    virtual bool GetBottomViewDirection(CVec3D& direction, CVec3D& up) const = 0;
    virtual bool GetRightViewDirection(CVec3D& direction, CVec3D& up) const = 0;
    virtual bool GetLeftViewDirection(CVec3D& direction, CVec3D& up) const = 0;
    virtual bool GetLeftTopViewDirection(CVec3D& direction, CVec3D& up, double t) const = 0;
    virtual bool GetRightTopViewDirection(CVec3D& direction, CVec3D& up, double t) const = 0;
    virtual bool GetLeftBottomViewDirection(CVec3D& direction, CVec3D& up, double t) const = 0;
    virtual bool GetRightBottomViewDirection(CVec3D& direction, CVec3D& up, double t) const = 0;
    // The menus of the mode, built from the module's menu resources; true.
    virtual bool GetDrawMenu(CMenu& menu) const = 0;
    virtual bool GetModelerMenu(CMenu& menu) const = 0;
    virtual bool GetEditContextMenu(CMenu& menu) const = 0;
    virtual bool GetSelectionContextMenu(CMenu& menu) const = 0;
    virtual bool GetOperationContextMenu(CMenu& menu) const = 0;
    // Inserts the selection items behind "Next Behind"; false when the menu has no such item.
    virtual bool AddEditMenuItems(CMenu& menu) const = 0;
    virtual void GetMovementModeNames(std::vector<AString>& names) const = 0;
    virtual void GetDrawingPlaneNames(std::vector<AString>& names) const = 0;
    // The toolbar combos of the mode (null when the mode has none).
    virtual int GetSelectionModeComboID() const = 0;
    virtual int GetMaterialComboID() const = 0;
    virtual int GetMovementModeComboID() const = 0;
    virtual int GetModelTypeComboID() const = 0;
    virtual int GetDrawingPlaneComboID() const = 0;
    winsys::Window* GetSelectionModeCombo(IToolbarService* toolbars) const { return Combo(toolbars, GetSelectionModeComboID()); }
    winsys::Window* GetMaterialCombo(IToolbarService* toolbars) const { return Combo(toolbars, GetMaterialComboID()); }
    winsys::Window* GetMovementModeCombo(IToolbarService* toolbars) const { return Combo(toolbars, GetMovementModeComboID()); }
    winsys::Window* GetModelTypeCombo(IToolbarService* toolbars) const { return Combo(toolbars, GetModelTypeComboID()); }
    winsys::Window* GetDrawingPlaneCombo(IToolbarService* toolbars) const { return Combo(toolbars, GetDrawingPlaneComboID()); }
    // The multi-selection mask of the mode (15: objects, faces, edges and
    // vertices; 13 in 2D, which selects no faces) goes to the selection
    // state; in multi mode the current type follows.
    virtual short GetInitialSelectionMask() const = 0;
    void InitSelectionMode(IDocumentInteraction& state) const;
    virtual bool RequiresDrawingSorting() const = 0;
    // Reorders the view's drawings for drawing.
    virtual void SortDrawings(std::vector<IDrawing3D*>& drawings, const DrawingSortView& view) const = 0;

    // ---- what the hub and the history tree ask ----
    // Whether solid (sheet) bodies are the mode's model objects, grouped by material.
    bool DoSolidsCarryMaterials() const { return SupportsGroupObjectsByMaterial(); }
    bool DoSheetsCarryMaterials() const { return SupportsGroupObjectsByMaterial2D(); }
    bool GetPrescribedGridPlane(int& plane) const { return GetFixedDrawingPlane(plane); }
    // The menu resources of the history tree's "Solids" and "Sheets" folders (0: none).
    virtual int GetSolidsFolderMenu() const { return 0; }
    virtual int GetSheetsFolderMenu() const { return 0; }
    // The mode's last step after it became current, with the design's GUI
    // manager (none here: the modes keep no state of their own); its answer
    // is what the editor's mode change answers.
    virtual bool CompleteModeSetup(ISolidraGUIServices* gui) const { return gui != nullptr; }

private:
    static winsys::Window* Combo(IToolbarService* toolbars, int commandID);
};
