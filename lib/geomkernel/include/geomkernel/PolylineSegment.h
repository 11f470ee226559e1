#pragma once
// The segments of a polyline: each refers to a run of consecutive points of
// its polyline (start index and point count) and turns them into one kernel
// curve: a straight line, an arc through three points, a spline through all
// its points, or an arc given by centre, swept angle and principal plane
// (the angular arc). Segments are stored as "PLSegment" sub-blocks of their
// polyline's "PolylineSegments" block.
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/ReadError.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/Value.h"

class CGeometryPoint3D;
class CPolylineParameters;
class IBasicGeometryManager;
class IGeometryManager;
class ICurve;

// Segment types; the words are the block names and "SegmentType" values.
enum PolylineSegmentType {
    kPolylineLineSegment = 0,
    kPolylineArcSegment = 1,
    kPolylineSplineSegment = 2,
    kPolylineAngularArcSegment = 3,
    kPolylineInvalidSegment = 4,
};
extern const AString kPolylineSegmentTypeNames[5];

class CPolylineSegment : public io::CStreamio_block_object {
public:
    ~CPolylineSegment() override = default;

    // The type's word.
    AString GetBlockName() const override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // The kernel curve of the segment (a new object the caller owns), or null.
    virtual ICurve* Evaluate(IGeometryManager* manager);
    // Checks the segment and posts messages; true when usable.
    virtual bool Validate();
    // Appends the segment's own Values.
    virtual void GetValueList(std::vector<Value*>& values);
    // A new segment of the same class with the same owner.
    virtual CPolylineSegment* Clone() const = 0;
    virtual void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor);

    int GetSegmentType() const { return m_segmentType; }
    int GetStartIndex() const { return m_iStartIndex; }
    void SetStartIndex(int index) { m_iStartIndex = index; }
    int GetNoOfPoints() const { return m_iNoOfPoints; }
    // Stores the count (reporting an assertion below 2); nothing else changes.
    void SetNoOfPoints(int n);
    const Value& GetNoOfSegments() const { return m_numSegments; }
    void SetNoOfSegments(const Value& value) { m_numSegments = value; }
    CPolylineParameters* GetPolylineParameter() const { return m_pPolylineParameter; }
    void SetPolylineParameter(CPolylineParameters* owner) { m_pPolylineParameter = owner; }

    // The owner's point at the absolute index.
    CGeometryPoint3D* GetPoint(int index) const;
    CPolylineSegment* CloneSegment() const { return Clone(); }
    // Appends the segment's curve (or its pieces when the number of segments
    // is positive) to the list; false when the curve cannot be made.
    bool BuildCurve(std::vector<ICurve*>& curves, IGeometryManager* manager);

protected:
    CPolylineSegment(int type, CPolylineParameters* owner, int units, int startIndex, int noOfPoints);
    CPolylineSegment(const CPolylineSegment& other);
    CPolylineSegment& operator=(const CPolylineSegment& other);

    // The point's position in model units; false when the point is missing.
    bool GetPosition(int index, IBasicGeometryManager* manager, CPos3D& position) const;
    // The owner's basic manager, or null.
    IBasicGeometryManager* GetBasicManager() const;
    // Base check: a negative number of segments posts message 254.
    bool ValidateBase();
    // True when X, Y and Z of the point are real numbers.
    bool IsPointReal(int index) const;

    int m_segmentType;
    int m_iStartIndex;
    int m_iNoOfPoints;
    Value m_numSegments;
    CPolylineParameters* m_pPolylineParameter;
};

class CPolylineLineSegment : public CPolylineSegment {
public:
    CPolylineLineSegment(CPolylineParameters* owner, int units, int startIndex, int noOfPoints = 2);
    ICurve* Evaluate(IGeometryManager* manager) override;
    bool Validate() override;
    CPolylineSegment* Clone() const override { return new CPolylineLineSegment(*this); }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
};

class CPolylineArcSegment : public CPolylineSegment {
public:
    CPolylineArcSegment(CPolylineParameters* owner, int units, int startIndex, int noOfPoints = 3);
    ICurve* Evaluate(IGeometryManager* manager) override;
    bool Validate() override;
    CPolylineSegment* Clone() const override { return new CPolylineArcSegment(*this); }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
};

class CPolylineSplineSegment : public CPolylineSegment {
public:
    CPolylineSplineSegment(CPolylineParameters* owner, int units, int startIndex, int noOfPoints);
    ICurve* Evaluate(IGeometryManager* manager) override;
    bool Validate() override;
    CPolylineSegment* Clone() const override { return new CPolylineSplineSegment(*this); }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
};

class CPolylineAngularArcSegment : public CPolylineSegment {
public:
    CPolylineAngularArcSegment(CPolylineParameters* owner, int units, int startIndex, int noOfPoints = 3);
    CPolylineAngularArcSegment(const CPolylineAngularArcSegment& other);
    CPolylineAngularArcSegment& operator=(const CPolylineAngularArcSegment& other);

    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    ICurve* Evaluate(IGeometryManager* manager) override;
    bool Validate() override;
    void GetValueList(std::vector<Value*>& values) override;
    CPolylineSegment* Clone() const override { return new CPolylineAngularArcSegment(*this); }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;

    void SetArcData(const Value& centerX, const Value& centerY, const Value& centerZ, const Value& angle, int plane);
    void GetArcData(Value& centerX, Value& centerY, Value& centerZ, Value& angle, int& plane) const;
    // Turns the segment's three points into centre, angle and plane; false
    // when they make no arc in a principal plane.
    bool ComputeArcDataFromPoints(IBasicGeometryManager* manager);
    // The arc's start, middle and end in model units from the first point,
    // centre, angle and plane; with `store` the middle and end replace the
    // owner's second and third points of the segment.
    bool ComputeArcPoints(IBasicGeometryManager* manager, CPos3D& start, CPos3D& middle, CPos3D& end, bool store);

private:
    Value m_centerX;
    Value m_centerY;
    Value m_centerZ;
    Value m_rAngle;
    int m_plane = -1;
};

// Makes the segment that a "PLSegment" block describes and reads it; null
// (and a failure status) for an unknown type or an unusable block.
CPolylineSegment* CreatePolylineSegmentFromBlock(CPolylineParameters* owner, io::CBlock& block,
                                                 io::CReadError& status);
