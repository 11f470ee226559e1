#pragma once
// The two markers of a view that follow a drawing mode: the reference point
// (the point relative entry and the movement constraints start from, shown
// as axis arrows that follow the movement code, with a line down to the
// grid plane when it lies off it) and the current position (the cursor's
// point after construction-plane tracking and snapping, shown with the
// marker of its snap kind, and with a line and a hollow marker at its foot
// when it lies off the grid plane). Both draw in exclusive-or mode over the
// view and erase by drawing again; each knows whether it is on the screen.
#include "halvane/Geometry3D.h"
#include "halvane/Value.h"
#include "solidra/SnapMode.h"

class CGUIOperationView;
class vgl_DrawFun;

#include <vector>

// A marker's colour, 0 to 255 per channel.
struct SnapMarkerColor {
    short red, green, blue;
};

// The marker shapes of the snap kinds, drawn facing the viewer around a
// point at a size that keeps its screen size under zoom.
class CSnapMarkers {
public:
    // The unit directions of the window's x and y at the point, in model
    // space; false when the view cannot project.
    static bool ScreenAxes(const CGUIOperationView& view, const CPos3D& point, CVec3D& right, CVec3D& up);
    // Size factor of the kind's marker (multiples of the model length of 6 pixels).
    static double SizeFactor(int kind);
    // Draws the kind's marker at the global point: filled as one polygon, else its outline.
    static void Draw(CGUIOperationView& view, vgl_DrawFun& fun, int kind, const CPos3D& point, bool filled);
    // The model length of `pixels` at the point (1 when the view cannot say).
    static double ModelLengthOfPixels(const CGUIOperationView& view, const CPos3D& point, double pixels);
};

// Saves the draw function's depth test, exclusive-or and front-buffer
// modes, sets them for an overlay and puts them back when it goes.
class CXOROverlayModes {
public:
    explicit CXOROverlayModes(vgl_DrawFun& fun);
    ~CXOROverlayModes();
    CXOROverlayModes(const CXOROverlayModes&) = delete;
    CXOROverlayModes& operator=(const CXOROverlayModes&) = delete;

private:
    vgl_DrawFun& m_fun;
    int m_xor = 0, m_depth = 0, m_front = 0;
};

class CReferencePoint {
public:
    explicit CReferencePoint(CGUIOperationView* view);
    virtual ~CReferencePoint() = default;

    void SetCartesian(const Value& x, const Value& y, const Value& z, bool relative);
    // The point by its cylindrical (R, Phi, Z) or spherical (Rho, Theta, Phi)
    // form about the grid plane's normal, in the working coordinate system
    // (relative) or the global one; lengths in model units, angles as angle
    // Values (C3DPosition).
    void SetCylindrical(const Value& r, const Value& phi, const Value& z, bool relative);
    void SetSpherical(const Value& rho, const Value& theta, const Value& phi, bool relative);
    void GetCylindrical(Value& r, Value& phi, Value& z, bool relative) const;
    void GetSpherical(Value& rho, Value& theta, Value& phi, bool relative) const;
    void SetPosition(const CSnapPosition& position);
    void Hide();
    void Redraw();
    void DrawMarker();
    // Marks it not drawn without drawing (after a repaint).
    void MarkHidden() { m_hidden = true; }
    bool IsHidden() const { return m_hidden; }
    bool IsRelative() const { return m_position.IsRelative(); }
    // The working axes (0 X, 1 Y, 2 Z) whose arrows show the point: the grid
    // plane's normal while the movement leaves the plane (codes 4 to 6), the
    // plane's two axes in the plane and along an axis (1 to 3, 7 to 9), all
    // three when free (0).
    static std::vector<int> ReferenceArrowAxes(int gridPlane, int movement);
    // X (0, 128, 0), Y (0, 0, 255), Z (255, 0, 0).
    static SnapMarkerColor ReferenceArrowColor(int axis);
    // The arrow's three segments (point pairs, global) at the point.
    static std::vector<CPos3D> ReferenceArrow(const CGUIOperationView& view, const CPos3D& at, int axis);
    const CSnapPosition& GetPositionData() const { return m_position; }
    // Working coordinates, model units.
    CPos3D GetWorkingPosition() const { return m_position.GetWorking(); }
    // Global coordinates, model units.
    CPos3D GetPosition() const { return m_position.GetGlobal(); }

private:
    template <class F>
    void Change(F&& set);
    // Sets the point from a triple of C3DPosition (its numbering).
    void SetForm(int triple, const Value& a, const Value& b, const Value& c);
    void GetForm(int triple, Value& a, Value& b, Value& c) const;

    CGUIOperationView* m_view;
    CSnapPosition m_position;
    bool m_hidden = true;
};

class CCurrentPosition {
public:
    explicit CCurrentPosition(CGUIOperationView* view) : m_view(view) {}
    virtual ~CCurrentPosition() = default;

    // The cursor moved: track on the construction plane, snap and redraw;
    // true when the marker was drawn (at a new place, or shown again).
    bool SetSnapResult(int x, int y);
    // A typed point: classify it and move the marker there.
    void SetPosition(const Value& x, const Value& y, const Value& z, bool relative);
    void DrawMarker();
    void Hide();
    void MarkHidden() { m_hidden = true; }
    bool IsHidden() const { return m_hidden; }
    const CPos3D& GetPoint() const { return m_point; }
    int GetKind() const { return m_kind; }
    // The cursor ray's point on the construction plane of the movement code
    // (global); false when the ray does not meet it.
    bool TrackCursor(int x, int y, CPos3D& point) const;

private:
    void DrawMarkerAt(int kind, const CPos3D& point);

    CGUIOperationView* m_view;
    int m_cursorX = 0;
    int m_cursorY = 0;
    CPos3D m_point{0, 0, 0};
    int m_kind = kFreePoint;
    bool m_hidden = true;
};
