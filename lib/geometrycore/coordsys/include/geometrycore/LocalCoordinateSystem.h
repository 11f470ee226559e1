#pragma once
// CLocalCoordinateSystem: a coordinate system given by an origin and two
// axis positions, as kept in the coordinate-system manager's own block
// "CoordinateSystems". It carries its positions only: it has no parameter
// record and computes no transform, so its evaluation always fails.
#include "geomkernel/GeometryPosition.h"
#include "geometrycore/CoordinateSystem.h"

class CLocalCoordinateSystem : public CCoordinateSystem {
public:
    // Axis types; kDummyAxis means not set.
    enum AxisType { kXAxis = 0, kYAxis = 1, kZAxis = 2, kDummyAxis = 3 };
    static constexpr int kOperationType = 56;

    explicit CLocalCoordinateSystem(IOperationsManager* oprnsMgr);
    CLocalCoordinateSystem(IOperationsManager* oprnsMgr, long id, int, CCoordinateSystem* referenceCS);

    COperationParameter* CreateParameters() override;
    CTransf3D* ComputeTransform(COperationEvaluationContext& context) override;
    // Takes the three positions and the axis types; answers false (a local
    // system is never evaluated).
    virtual bool Define(const CGeometryPosition& origin, const CGeometryPosition& axis1, int axis1Type,
                        const CGeometryPosition& axis2, int axis2Type);
    // With `mustBeSet` both axis types must be set, without both unset.
    bool AssertValidity(bool mustBeSet) const;

    AString GetBlockName() const override { return L"LocalCoordinateSystem"; }
    using CCoordinateSystem::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

    const CGeometryPosition& GetOrigin() const { return m_origin; }
    const CGeometryPosition& GetAxis1() const { return m_axis1; }
    const CGeometryPosition& GetAxis2() const { return m_axis2; }
    int GetAxis1Type() const { return m_axis1Type; }
    int GetAxis2Type() const { return m_axis2Type; }

private:
    CGeometryPosition m_origin;
    CGeometryPosition m_axis1;
    int m_axis1Type = kDummyAxis;
    CGeometryPosition m_axis2;
    int m_axis2Type = kDummyAxis;
};
