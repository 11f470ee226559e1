#pragma once
// Snapping of the cursor in one 3D view: CSnapMode holds the enabled snap
// kinds of the view (bits 1 grid, 2 vertex, 4 edge centre, 8 face centre,
// 16 quadrant, 32 arc centre) and owns the engine; CSnapEngine turns the
// cursor's model point into the point a GUI operation takes and says what
// it is (CSnappedStatusData). Entity snaps look at the snap points of the
// parts shown in the view (vertices, edge midpoints, planar face centres,
// the quarter points of edges, the centres of circular edges), gathered
// once per model change by Reset and projected to the window on each
// cursor move; the nearest within the pick tolerance wins, kinds tried in
// the fixed order vertex, edge centre, face centre, quadrant, arc centre.
// An arc centre is found from its edge: the cursor on a circular edge
// snaps to the edge's centre however far away that lies. The grid lives in
// the working coordinate system: its nodes are the multiples of the
// spacing, counted from the working origin.
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "halvane/Geometry3D.h"
#include "halvane/Value.h"

class CSolidraManager;
class CGUIOperationView;

// The snap-mode bits.
inline constexpr int kSnapGrid = 1;
inline constexpr int kSnapVertex = 2;
inline constexpr int kSnapEdgeCenter = 4;
inline constexpr int kSnapFaceCenter = 8;
inline constexpr int kSnapQuadrant = 16;
inline constexpr int kSnapArcCenter = 32;

// What a snapped point is.
enum SnapKind : int {
    kFreePoint = 0,
    kGridPoint = 1,
    kReferencePoint = 2,
    kVertex = 3,
    kEdgeCenter = 4,
    kFaceCenter = 5,
    kQuadrant = 6,
    kArcCenter = 7,
};

// A point held in global coordinates and in the working coordinate system
// of the design (numbers in model length units); setting one form works
// out the other. Its Values are lengths made by the hub.
class CSnapPosition {
public:
    explicit CSnapPosition(CSolidraManager* hub = nullptr) : m_hub(hub) {}
    void Attach(CSolidraManager* hub) { m_hub = hub; }

    void SetGlobal(const CPos3D& p);
    void SetWorking(const CPos3D& p);
    // A typed point: the Values are kept as typed (their variables and
    // expressions with them) and answer for the form they were typed in.
    void SetCartesian(const Value& x, const Value& y, const Value& z);
    void SetRelativeCartesian(const Value& x, const Value& y, const Value& z);
    const CPos3D& GetGlobal() const { return m_global; }
    const CPos3D& GetWorking() const { return m_working; }
    // The global (0) and working (1) cartesian Values: the typed ones for
    // the form they were typed in (for both while the working coordinate
    // system is the global one), else the lengths in model units.
    void GetValues0(Value& x, Value& y, Value& z) const;
    void GetValues1(Value& x, Value& y, Value& z) const;
    // Whether the point was last set through its working form.
    bool IsRelative() const { return m_relative; }
    // The form a typed point came in (C3DPosition's kinds: 0 cartesian, as
    // every snapped or clicked point; 1 cylindrical; 2 spherical) with its
    // cylindrical R, Phi and Z in the working coordinate system: for a
    // cylindrical point the Values typed, for a spherical one their lengths
    // and angle. Setting the point again makes it cartesian.
    void SetTypedForm(int kind, const Value& r, const Value& phi, const Value& z);
    int GetTypedForm() const { return m_form; }
    // False, with nothing read, for a cartesian point.
    bool GetTypedCylindrical(Value& r, Value& phi, Value& z) const;
    bool operator==(const CSnapPosition& o) const { return m_global == o.m_global && m_working == o.m_working; }

private:
    CSolidraManager* m_hub;
    CPos3D m_global{0, 0, 0};
    CPos3D m_working{0, 0, 0};
    bool m_relative = false;
    // The typed Values, until the point is set from lengths.
    std::optional<std::array<Value, 3>> m_typed;
    int m_form = 0;
    std::array<Value, 3> m_cylindrical;
    bool TypedAnswers(bool working) const;
};

class CSnappedStatusData {
public:
    explicit CSnappedStatusData(CSolidraManager* hub) : m_position(hub) {}
    virtual ~CSnappedStatusData() = default;
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    CSnapPosition& GetPosition() { return m_position; }
    const CSnapPosition& GetPosition() const { return m_position; }

private:
    int m_kind = kFreePoint;
    CSnapPosition m_position;
};

// One snap point of a shown part.
struct SnapCandidate {
    CPos3D point;
    int kind;   // kVertex, kEdgeCenter, kFaceCenter, kQuadrant or kArcCenter
    int partID;
    int edge = -1; // quadrants and arc centres: the index of their edge's outline
};

class CSnapEngine {
public:
    explicit CSnapEngine(CGUIOperationView* view);
    virtual ~CSnapEngine() = default;
    CSnapEngine(const CSnapEngine&) = delete;
    CSnapEngine& operator=(const CSnapEngine&) = delete;

    // Gathers the snap points of the parts shown in the view again.
    void Reset();
    // Fills the status from the cursor (window pixels, y from the bottom)
    // and its model point (global, model units).
    void SnapCursor(int bits, int x, int y, const CPos3D& point);
    // A typed point is classified, never moved: the kind of the point where
    // it coincides with a grid node, the reference point or a snap point.
    int SnapTypedPoint(const Value& x, const Value& y, const Value& z, bool relative);
    CSnappedStatusData& GetStatus() { return m_status; }

    // 10 pixels; unlimited when the edge centre is the only kind enabled.
    static double GetPickTolerance(int bits);
    // Window distance in pixels of the projected model point from (x, y);
    // the largest double when the view cannot project it.
    double PixelDistance(const CPos3D& point, int x, int y) const;
    bool SnapToReferencePoint(int bits);
    bool SnapToGrid();
    bool SnapToRectangularGrid();
    bool SnapToPolarGrid();
    // The nearest snap point of the kind within the tolerance of the bits.
    bool SnapToEntity(int kind, int bits, CPos3D& found) const;
    // A quarter point (parameter 0.25 or 0.75) of an edge: the nearest
    // within the tolerance; with Quadrant the only kind enabled, the
    // nearest of those of the edges under the cursor, however far.
    bool SnapToQuadrant(int bits, CPos3D& found) const;
    // The centre of the circular edge nearest under the cursor.
    bool SnapToArcCenter(CPos3D& found) const;
    // Window distance in pixels of the cursor from the edge's projected
    // outline; the largest double when it cannot be projected.
    double EdgePixelDistance(int edge) const;
    // Moves the status onto the entity's point, keeping the coordinates the
    // movement code locks at the reference point's.
    void ApplyEntitySnap(const CPos3D& global);
    const std::vector<SnapCandidate>& GetCandidates() const { return m_candidates; }

private:
    CGUIOperationView* m_view;
    std::vector<SnapCandidate> m_candidates;
    // The outlines of the edges that carry quadrant and arc-centre points.
    std::vector<std::vector<CPos3D>> m_edgeOutlines;
    int m_cursorX = 0;
    int m_cursorY = 0;
    CSnapPosition m_constraintBase;
    CSnappedStatusData m_status;
};

class CSnapMode {
public:
    CSnapMode(CGUIOperationView* view, int bits) : m_modeBits(bits), m_engine(view) {}
    virtual ~CSnapMode() = default;

    CSnappedStatusData& Snap(int x, int y, const CPos3D& point)
    {
        m_engine.SnapCursor(m_modeBits, x, y, point);
        return m_engine.GetStatus();
    }
    int SnapTypedPoint(const Value& x, const Value& y, const Value& z, bool relative)
    {
        return m_engine.SnapTypedPoint(x, y, z, relative);
    }
    CSnappedStatusData& GetSnappedPosition() { return m_engine.GetStatus(); }
    void ResetSnap() { m_engine.Reset(); }
    int GetSnapFlags() const { return m_modeBits; }
    void SetSnapFlags(int bits) { m_modeBits = bits; }
    CSnapEngine& GetEngine() { return m_engine; }

private:
    int m_modeBits;
    CSnapEngine m_engine;
};
