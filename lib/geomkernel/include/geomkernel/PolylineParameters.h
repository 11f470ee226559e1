#pragma once
// CPolylineParameters: the parameter record of the polyline primitive: an
// ordered list of points, an ordered list of segments over those points, a
// closed flag, a covered flag and an optional cross-section swept along the
// polyline. Besides the common record duties it offers the editing
// operations of the polyline tools and commands.
//
// Invariants kept by the editing operations: segment k uses the points from
// its start index through start index + number of points - 1; segment k+1
// starts at the last point of segment k; every segment's owner is this
// record; a closed polyline keeps its first and last point equal.
#include <list>
#include <vector>

#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/OperationParameter.h"
#include "geomkernel/PolylineSegment.h"

class CGeometryPoint3D;
class IGeometryManager;
class ICurve;
class VariableValues;

// One new segment carried by a polyline edit command.
class CPolylineSegmentDefinition {
public:
    CPolylineSegmentDefinition();
    CPolylineSegmentDefinition(const CPolylineSegmentDefinition& other);
    CPolylineSegmentDefinition& operator=(const CPolylineSegmentDefinition& other);
    ~CPolylineSegmentDefinition();

    // Replaces the points by copies of the given ones.
    void SetPoints(const std::vector<CGeometryPoint3D>& points);

    int m_segmentType = kPolylineLineSegment;
    int m_numberOfPoints = 0;
    std::vector<CGeometryPoint3D> m_points; // m_numberOfPoints points
    Value m_arcAngle;
    CGeometryPoint3D* m_arcCenter; // owned
    int m_arcPlane = 0;
};

class CPolylineParameters : public COperationParameter {
public:
    CPolylineParameters(IBasicGeometryManager* manager, int units);
    // For containers only (reports the assertion "0").
    CPolylineParameters();
    ~CPolylineParameters() override;

    // ---- record ----
    COperationParameter* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120037; }
    AString GetBlockName() const override { return L"PolylineParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // ---- points ----
    int GetNumPoints() const { return static_cast<int>(m_vPoints.size()); }
    // On a closed polyline the index equal to the number of points gives point 0.
    CGeometryPoint3D* GetPoint(int index) const;
    // Assigns X, Y, Z; on a closed polyline point 0 and the last point move together.
    void SetPoint(int index, const CGeometryPoint3D& point);
    // Appends a copy; answers its index.
    int AddPoint(const CGeometryPoint3D& point);
    void AddPoints(const std::vector<CGeometryPoint3D*>& points);
    void AddPoints(const std::list<CGeometryPoint3D*>& points);
    // Deletes the last point; answers the number of points before (0 for an empty list).
    int RemoveLastPoint();
    bool ContainsPoint(const CGeometryPoint3D* point) const;
    void ClearPoints();
    const std::vector<CGeometryPoint3D*>& GetPoints() const { return m_vPoints; }

    // ---- segments ----
    int GetNumSegments() const { return static_cast<int>(m_vSegments.size()); }
    const std::vector<CPolylineSegment*>& GetSegments() const { return m_vSegments; }
    CPolylineSegment* GetSegment(int index) const;
    // Appends the segment and takes ownership.
    void AddSegment(CPolylineSegment* segment);
    CPolylineLineSegment* AddLineSegment(int startIndex, int numPoints);
    CPolylineArcSegment* AddArcSegment(int startIndex, int numPoints, int numSegments);
    CPolylineSplineSegment* AddSplineSegment(int startIndex, int numPoints, int numSegments);
    CPolylineAngularArcSegment* AddAngularArcSegment(int startIndex, const Value& centerX, const Value& centerY,
                                                     const Value& centerZ, const Value& angle, int plane);
    // Type 0 line, 1 arc, 2 spline; other types report the assertion "0".
    void AddSegment(int type, int startIndex, int numPoints);
    bool ContainsSegment(const CPolylineSegment* segment) const;
    void ClearSegments();
    // Changes the type of segment k; false (message 80 where the change is
    // not supported) when nothing changed.
    bool ChangeSegment(int index, int newType, IGeometryManager* manager);
    // The middle point of an arc over segment k's end points tangent to the
    // neighbouring segment (a new point the caller owns), or null.
    CGeometryPoint3D* ComputeTangentArcMidPoint(int index, IGeometryManager* manager);

    // ---- whole polyline ----
    // Builds every segment's curve (in the given variation) into the list.
    void EvaluateSegments(std::vector<ICurve*>& curves, IGeometryManager* manager, const VariableValues* values);
    // Whether the points lie in one plane; `direction` receives the plane's
    // normal when `normalFound`.
    bool IsPlanar(CVec3D& direction, bool& normalFound) const;
    bool IsPlanar() const;
    // Fills `record` from positions (in `units`), (type, start) pairs and
    // optional counts of pieces per segment.
    static bool CreateFromPoints(CPolylineParameters& record, int units, const std::vector<CPos3D>& positions,
                                 const std::vector<std::pair<int, int>>& segments,
                                 const std::vector<int>* counts = nullptr);
    // `out` receives this polyline with the new segment inserted at one end of segment k.
    bool CopyWithInsertedSegment(CPolylineParameters& out, int index, bool atStart,
                                 const CPolylineSegmentDefinition& definition) const;
    // `out` receives this polyline without segment k and the points it holds alone.
    bool CopyWithoutSegment(CPolylineParameters& out, int index, bool atStart) const;
    bool DeleteEndSegment(int index);
    // Inserts a copy of the point into segment k at the position; true when inserted.
    bool InsertPointIntoSegment(int index, int position, const CGeometryPoint3D& point);

    bool IsClosed() const { return m_bClosed; }
    void SetClosed(bool closed) { m_bClosed = closed; }
    bool IsCovered() const { return m_bCovered; }
    void SetCovered(bool covered) { m_bCovered = covered; }
    int GetUnits() const { return m_units; }

    int GetXSectionType() const { return m_xSectionType; }
    void SetXSectionType(int type) { m_xSectionType = type; }
    int GetXSectionOrient() const { return m_xSectionOrient; }
    void SetXSectionOrient(int orient) { m_xSectionOrient = orient; }
    int GetXSectionBendType() const { return m_xSectionBendType; }
    void SetXSectionBendType(int type) { m_xSectionBendType = type; }
    const Value& GetXSectionWidth() const { return m_xSectionWidth; }
    void SetXSectionWidth(const Value& v) { m_xSectionWidth = v; }
    const Value& GetXSectionHeight() const { return m_xSectionHeight; }
    void SetXSectionHeight(const Value& v) { m_xSectionHeight = v; }
    const Value& GetXSectionNumSegments() const { return m_xSectionNumSegments; }
    void SetXSectionNumSegments(const Value& v) { m_xSectionNumSegments = v; }

private:
    // Copies unit code, flags and cross-section from this record to `out`.
    void CopySettingsTo(CPolylineParameters& out) const;
    // Shifts the start index of every segment from list position `from` on.
    void ShiftStartIndices(size_t from, int delta);

    int m_xSectionType = 0;
    int m_xSectionOrient = 0;
    int m_xSectionBendType = 0;
    Value m_xSectionWidth;
    Value m_xSectionHeight;
    Value m_xSectionNumSegments;
    std::vector<CGeometryPoint3D*> m_vPoints;
    std::vector<CPolylineSegment*> m_vSegments;
    bool m_bClosed = false;
    bool m_bCovered = false;
    int m_units;
};

// Exchange of a segment definition inside a command-data block.
void WritePolylineSegmentDefinition(io::CReadError& status, const CPolylineSegmentDefinition& definition,
                                    io::CBlock& block);
void ReadPolylineSegmentDefinition(io::CReadError& status, CPolylineSegmentDefinition& definition,
                                   io::CBlock& block);
