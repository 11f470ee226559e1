/*
 * Answers, per editor mode, which groupings are offered, which menus, combo boxes and selection
 * mask apply, which plane is fixed, how the standard views look and whether drawings get sorted.
 * The 3D class declines the plane and direction queries by returning false. The 2D classes share
 * their menus, control IDs and sorting through a common base, and each adds its plane, view
 * directions and names. Most answers are constants, so the result depends on which class is asked
 * and not on earlier calls.
 */
#pragma once
// The editor-mode policies of the design editor (IGeometryEditorUIManager):
// the 3D editor (kind 0), the 2D XY editor (kind 1) and the 2D XZ editor
// (kind 3). They hold no data.
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "solidra/IGeometryEditorUIManager.h"

class CMenu;
class IDrawing3D;

// Free-view policy: no plane is fixed and no view direction is prescribed. It derives straight
// from the interface, so a change to the 2D base doesn't reach it.
class CGeometryEditor3DUIManager : public IGeometryEditorUIManager {
public:
    int GetEditorKind() const override { return 0; }
    bool SupportsGroupObjectsByMaterial() const override { return true; }
    bool SupportsGroupObjectsByMaterial2D() const override { return false; }
    bool SupportsGroupSheetsByAssignment() const override { return true; }
    bool GetSheetGroupMenu(CMenu& menu) const override;
    bool GetObjectGroupMenu(CMenu& menu) const override;
    // False means the reference argument was not written, so a caller must test the result before
    // it reads the plane.
    bool GetFixedDrawingPlane(int&) const override { return false; }
    // This and the ten direction queries below return false and leave both vectors as they were
    // passed in.
    bool GetDefaultViewDirection(CVec3D&, CVec3D&) const override { return false; }
    bool GetBackViewDirection(CVec3D&, CVec3D&) const override { return false; }
    bool GetFrontViewDirection(CVec3D&, CVec3D&) const override { return false; }
    bool GetTopViewDirection(CVec3D&, CVec3D&) const override { return false; }
    bool GetBottomViewDirection(CVec3D&, CVec3D&) const override { return false; }
    bool GetRightViewDirection(CVec3D&, CVec3D&) const override { return false; }
    bool GetLeftViewDirection(CVec3D&, CVec3D&) const override { return false; }
    bool GetLeftTopViewDirection(CVec3D&, CVec3D&, double) const override { return false; }
    bool GetRightTopViewDirection(CVec3D&, CVec3D&, double) const override { return false; }
    bool GetLeftBottomViewDirection(CVec3D&, CVec3D&, double) const override { return false; }
    bool GetRightBottomViewDirection(CVec3D&, CVec3D&, double) const override { return false; }
    bool GetDrawMenu(CMenu& menu) const override;
    bool GetModelerMenu(CMenu& menu) const override;
    bool GetEditContextMenu(CMenu& menu) const override;
    bool GetSelectionContextMenu(CMenu& menu) const override;
    bool GetOperationContextMenu(CMenu& menu) const override;
    bool AddEditMenuItems(CMenu& menu) const override;
    void GetMovementModeNames(std::vector<AString>& names) const override;
    void GetDrawingPlaneNames(std::vector<AString>& names) const override;
    // The five combo IDs here (47010 to 47014) share no value with those of the 2D editors, so a
    // lookup has to use the ID from the manager of the current mode.
    int GetSelectionModeComboID() const override { return 47014; }
    int GetMaterialComboID() const override { return 47010; }
    int GetMovementModeComboID() const override { return 47012; }
    int GetModelTypeComboID() const override { return 47011; }
    int GetDrawingPlaneComboID() const override { return 47013; }
    // 15 is binary 1111; the 2D editors answer 13, binary 1101, so the two masks differ only in
    // the bit of value 2.
    short GetInitialSelectionMask() const override { return 15; }
    bool RequiresDrawingSorting() const override { return false; }
    // Empty to match RequiresDrawingSorting: a call leaves the drawings in the order they came.
    void SortDrawings(std::vector<IDrawing3D*>&, const DrawingSortView&) const override {}
    // The two folder menus are overridden only here; the 2D classes keep what the interface gives.
    int GetSolidsFolderMenu() const override { return 25194; }
    int GetSheetsFolderMenu() const override { return 25203; }
};

// What the two 2D editors share.
class CGeometryEditor2DUIManager : public IGeometryEditorUIManager {
public:
    bool SupportsGroupObjectsByMaterial() const override { return false; }
    bool SupportsGroupObjectsByMaterial2D() const override { return true; }
    bool SupportsGroupSheetsByAssignment() const override { return false; }
    bool GetSheetGroupMenu(CMenu& menu) const override;
    // Declines without touching the menu, whereas the sheet group menu above is supplied by this
    // class.
    bool GetObjectGroupMenu(CMenu&) const override { return false; }
    bool GetDrawMenu(CMenu& menu) const override;
    bool GetModelerMenu(CMenu& menu) const override;
    bool GetEditContextMenu(CMenu& menu) const override;
    bool GetSelectionContextMenu(CMenu& menu) const override;
    bool GetOperationContextMenu(CMenu& menu) const override;
    bool AddEditMenuItems(CMenu& menu) const override;
    int GetSelectionModeComboID() const override { return 47397; }
    int GetMaterialComboID() const override { return 47399; }
    int GetMovementModeComboID() const override { return 47398; }
    int GetModelTypeComboID() const override { return 47401; }
    // Both derived classes fix the plane through GetFixedDrawingPlane.
    int GetDrawingPlaneComboID() const override { return 0; }
    short GetInitialSelectionMask() const override { return 13; }
    // Pairs with SortDrawings, which each derived class forwards to Sort with its own plane first.
    bool RequiresDrawingSorting() const override { return true; }

protected:
    // Sorts with the sheets of the editor's own plane (state 0 XY, 1 XZ) first.
    static void Sort(std::vector<IDrawing3D*>& drawings, const DrawingSortView& view, bool xyFirst);
    // Stores both vectors exactly as given, without normalising, and returns true so that each
    // direction query fits in one return statement.
    static bool Set(CVec3D& d, CVec3D& up, const CVec3D& direction, const CVec3D& upVector)
    {
        d = direction;
        up = upVector;
        return true;
    }
};

// Here d is the direction of sight and up the upward direction on the screen: the default d
// (0,0,-1) with up (0,1,0) gives d x up = (1,0,0), so X runs to the right and Y upwards.
class CGeometryEditor2DXYUIManager : public CGeometryEditor2DUIManager {
public:
    int GetEditorKind() const override { return 1; }
    bool GetFixedDrawingPlane(int& plane) const override
    {
        plane = 0;
        return true;
    }
    // Same vectors as the front view; a change to one has to be made in the other if they are to
    // stay equal.
    bool GetDefaultViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {0, 0, -1}, {0, 1, 0}); }
    bool GetBackViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {0, 0, 1}, {0, 1, 0}); }
    bool GetFrontViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {0, 0, -1}, {0, 1, 0}); }
    // Sight runs along Y here, so up can't be Y as in the other views; -Z keeps X to the right.
    bool GetTopViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {0, -1, 0}, {0, 0, -1}); }
    bool GetBottomViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {0, 1, 0}, {0, 0, 1}); }
    bool GetRightViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {-1, 0, 0}, {0, 1, 0}); }
    bool GetLeftViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {1, 0, 0}, {0, 1, 0}); }
    // In the four corner views t is the share of sight along -Z: t = 1 gives (1,-1,-1), t = 0 a
    // direction lying in the XY plane, and a large t comes close to the default view. The vector
    // isn't of unit length, and up isn't perpendicular to it; the X part of 1 or -1 keeps the two
    // from being parallel for any t.
    bool GetLeftTopViewDirection(CVec3D& d, CVec3D& up, double t) const override { return Set(d, up, {1, -1, -t}, {0, 1, 0}); }
    bool GetRightTopViewDirection(CVec3D& d, CVec3D& up, double t) const override { return Set(d, up, {-1, -1, -t}, {0, 1, 0}); }
    bool GetLeftBottomViewDirection(CVec3D& d, CVec3D& up, double t) const override { return Set(d, up, {1, 1, -t}, {0, 1, 0}); }
    bool GetRightBottomViewDirection(CVec3D& d, CVec3D& up, double t) const override { return Set(d, up, {-1, 1, -t}, {0, 1, 0}); }
    void GetMovementModeNames(std::vector<AString>& names) const override;
    void GetDrawingPlaneNames(std::vector<AString>& names) const override;
    void SortDrawings(std::vector<IDrawing3D*>& drawings, const DrawingSortView& view) const override
    {
        Sort(drawings, view, true);
    }
};

// The default d (0,1,0) with up (0,0,1) gives d x up = (1,0,0): X runs to the right and Z upwards.
class CGeometryEditor2DXZUIManager : public CGeometryEditor2DUIManager {
public:
    int GetEditorKind() const override { return 3; }
    bool GetFixedDrawingPlane(int& plane) const override
    {
        // Plane 2 belongs to editor kind 3, while the drawing sort counts XZ sheets as state 1;
        // the three numberings must not be mixed.
        plane = 2;
        return true;
    }
    bool GetDefaultViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {0, 1, 0}, {0, 0, 1}); }
    bool GetBackViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {0, -1, 0}, {0, 0, 1}); }
    bool GetFrontViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {0, 1, 0}, {0, 0, 1}); }
    bool GetTopViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {0, 0, -1}, {0, 1, 0}); }
    // Up is -Y, not Y: with sight along +Z this keeps X to the right, as in the top view.
    bool GetBottomViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {0, 0, 1}, {0, -1, 0}); }
    bool GetRightViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {-1, 0, 0}, {0, 0, 1}); }
    bool GetLeftViewDirection(CVec3D& d, CVec3D& up) const override { return Set(d, up, {1, 0, 0}, {0, 0, 1}); }
    // The corner views follow the XY editor's pattern, with t now along +Y, this editor's default
    // sight: t = 1 gives (1,1,-1).
    bool GetLeftTopViewDirection(CVec3D& d, CVec3D& up, double t) const override { return Set(d, up, {1, t, -1}, {0, 0, 1}); }
    bool GetRightTopViewDirection(CVec3D& d, CVec3D& up, double t) const override { return Set(d, up, {-1, t, -1}, {0, 0, 1}); }
    bool GetLeftBottomViewDirection(CVec3D& d, CVec3D& up, double t) const override { return Set(d, up, {1, t, 1}, {0, 0, 1}); }
    bool GetRightBottomViewDirection(CVec3D& d, CVec3D& up, double t) const override { return Set(d, up, {-1, t, 1}, {0, 0, 1}); }
    void GetMovementModeNames(std::vector<AString>& names) const override;
    void GetDrawingPlaneNames(std::vector<AString>& names) const override;
    void SortDrawings(std::vector<IDrawing3D*>& drawings, const DrawingSortView& view) const override
    {
        // False puts the XZ sheets first.
        Sort(drawings, view, false);
    }
};
