#pragma once
// CMeasureData: what the measure window shows. While an interactive
// operation runs it keeps two measured positions (the cursor, and the last
// point fixed by a click in the measure mode) and describes them with their
// distances and angle; otherwise it describes the selection: lengths,
// areas and volumes of the selected parts, faces and edges, vertex
// positions, and the distance and angle of a pair of entities. Lengths are
// in the model's unit, coordinates in the working coordinate system,
// numbers written with "%.12g" and the unit right behind them.
#include <functional>
#include <vector>

#include "geomkernel/GeometryPosition.h"
#include "halvane/Geometry3D.h"

class CSolidraManager;

class CMeasureData {
public:
    explicit CMeasureData(CSolidraManager* hub) : m_pManager(hub) {}
    virtual ~CMeasureData() = default;

    // A click (final) or a cursor step of the running operation.
    void AddPosition(const CGeometryPosition& position, bool final);
    // The positions no longer count: the results describe the selection again.
    void Clear() { m_hasFirst = m_hasSecond = false; }
    void GetResults(std::vector<AString>& lines) const;

    // The reference point of the active view, global coordinates in the
    // model's unit (the origin when nobody tells).
    void SetReferencePoint(std::function<CPos3D()> reference) { m_reference = std::move(reference); }

private:
    void AddSelectionResults(std::vector<AString>& lines) const;
    void AddPairResults(std::vector<AString>& lines) const;
    void AddPositionLine(std::vector<AString>& lines, const CGeometryPosition& position, const wchar_t* label,
                         int index) const;
    void AddDistances(std::vector<AString>& lines, const CGeometryPosition& p, const CGeometryPosition& q) const;
    bool Resolve(const CGeometryPosition& position, CPos3D& point) const;
    AString Unit() const;
    double Tolerance() const;

    CGeometryPosition m_firstPosition;
    CGeometryPosition m_secondPosition;
    bool m_hasFirst = false;
    bool m_hasSecond = false;
    CSolidraManager* m_pManager;
    std::function<CPos3D()> m_reference;
};
