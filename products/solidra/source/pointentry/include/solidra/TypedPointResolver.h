#pragma once
// CTypedPointResolver: the typed-point half of a view's snap engine. It
// classifies a point typed into the coordinate bar (which snap kind its
// marker shows: vertex, edge centre, face centre, quadrant, arc centre or
// grid node) without ever moving it, and resolves a model point into a
// CGeometryPosition attached to the vertex, edge or face centre it lies on,
// so that GUI operations can store entered points as references to the
// model. Both work on a model point: they ask the view's probe for the
// entities near it and compare with the kernel's answers on the geometry
// manager's main instance.
//
// What it needs of its view and design comes through ITypedPointContext;
// the snap engine of the view implements it (the grid snap is the
// engine's own).
#include <map>
#include <vector>

#include "geomkernel/GeometryPosition.h"
#include "halvane/Geometry3D.h"
#include "solidra/Position3D.h"

class GfxProbe;
class IGeometryManagerInstance;

class ITypedPointContext {
public:
    virtual ~ITypedPointContext() = default;
    // The GUI manager's snap flags (bits of CTypedPointResolver::SnapBit).
    virtual int GetSnapFlags() const = 0;
    // The view design's probe (null: nothing is found).
    virtual GfxProbe* GetProbe() = 0;
    // The geometry manager's main instance (null: nothing is found).
    virtual IGeometryManagerInstance* GetMainInstance() const = 0;
    // Whether the part is shown in the view.
    virtual bool IsPartShown(int partID) const = 0;
    // Every part of the model, in the operations manager's order.
    virtual void GetAllPartIDs(std::vector<int>& ids) const = 0;
    // The centres of the circular edges of a part, by edge ID.
    virtual void GetArcCentres(int partID, std::map<int, CPos3D>& centres) const = 0;
    // The engine's grid snap on the position; false when it did not apply.
    virtual bool SnapToGrid(C3DPosition& position) = 0;
};

class CTypedPointResolver {
public:
    enum SnapBit { kSnapGrid = 1, kSnapVertex = 2, kSnapEdgeCenter = 4, kSnapFaceCenter = 8, kSnapQuadrant = 16,
                   kSnapArcCenter = 32 };
    // Snap kinds of a status.
    enum SnapKind { kNone = 0, kGrid = 1, kReference = 2, kVertex = 3, kEdgeCenter = 4, kFaceCenter = 5,
                    kQuadrant = 6, kArcCenter = 7 };
    // The probe's entity kinds.
    enum ProbeKind { kProbeFaces = 0, kProbeEdges = 1, kProbeVertices = 2 };

    CTypedPointResolver(CSolidraManager* hub, ITypedPointContext& context);

    // Classifies a typed point (working coordinates when relative, else
    // global); the status position keeps the typed point whatever the kind.
    int SnapTypedPoint(const Value& x, const Value& y, const Value& z, bool relative);
    // Stores typed input: the window position and the point, as the typed
    // point and as the base of locked coordinates.
    void SetTypedInput(int x, int y, const Value& X, const Value& Y, const Value& Z, bool relative);
    // Attaches the position to the vertex, edge or face centre that the
    // global point lies on (true), else makes it absolute at the point.
    bool ResolvePoint(CGeometryPosition& position, const CPos3D& point);
    // A new position for the point (ResolvePoint without its answer).
    CGeometryPosition ToGeometryPosition(const CPos3D& point);

    bool IsEntityShown(const CGeometryPosition& position) const;
    bool IsAtVertex(const CGeometryPosition& position) const;
    bool IsAtEdgeCenter(const CGeometryPosition& position) const;
    bool IsAtFaceCenter(const CGeometryPosition& position) const;
    bool IsAtQuadrant(const CGeometryPosition& position) const;
    bool IsAtArcCenter(const CGeometryPosition& position) const;
    bool IsOnGridPoint();
    // Takes the parts shown in the view anew.
    void Reset();

    const C3DPosition& GetTypedPosition() const { return m_typedPosition; }
    const C3DPosition& GetConstraintBase() const { return m_constraintBase; }
    const C3DPosition& GetStatusPosition() const { return m_statusPosition; }
    int GetStatusKind() const { return m_statusKind; }
    int GetCursorX() const { return m_cursorX; }
    int GetCursorY() const { return m_cursorY; }
    const std::vector<int>& GetShownPartIDs() const { return m_shownPartIDs; }

private:
    bool IsListed(int partID) const;
    static void SetFrom(C3DPosition& position, const Value& x, const Value& y, const Value& z, bool relative);

    CSolidraManager* m_hub;
    ITypedPointContext& m_context;
    C3DPosition m_typedPosition;
    C3DPosition m_constraintBase;
    C3DPosition m_statusPosition;
    int m_statusKind = kNone;
    int m_cursorX = 0;
    int m_cursorY = 0;
    std::vector<int> m_shownPartIDs;
};
