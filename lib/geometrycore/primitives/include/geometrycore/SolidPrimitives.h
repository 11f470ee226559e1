/*
 * Declares the interfaces and operation classes for cylinder, cone, sphere, torus and polyhedron
 * bodies. A concrete class takes its shared machinery from CPrimitiveKind, bound to its parameter
 * type, identity type and kind, and adds MakePrimitiveBody for the geometry. Callers read and
 * change values through the interface. The polyhedron interface adds replacement of a whole
 * parameter set, the cone, sphere and torus interfaces add value-by-value access, and the
 * cylinder's has both.
 */
#pragma once
// The solid primitives about a centre: cylinder (type 1, faceted with
// "NumSides" 1 or more), torus (2), sphere (3), cone (4) and the regular
// polyhedron (6, a prism). The kernel makes each about the local z axis of
// a frame; the cylinder, cone and polyhedron stand on their base centre and
// extend along the chosen axis, the sphere and torus are centred on theirs.
#include "geomkernel/ConeParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geomkernel/TorusParameters.h"
#include "geometrycore/PrimitiveKind.h"

// IGeometryOperation is a virtual base, so an operation that also reaches it virtually through its
// implementation class has one shared copy and converts to it without ambiguity. The same holds
// for the other interfaces below.
class ICylinderOperation : public virtual IGeometryOperation {
public:
    virtual CCylinderParameters* GetParameters() const = 0;
    // The order is centre, radius, height, axis. The cone puts its axis before the height, so an
    // argument list can't be carried over from one to the other by position.
    virtual void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius, Value& height,
                                    int& whichAxis) const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
    // "NumSides" is kept.
    virtual bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                    const Value& radius, const Value& height, int whichAxis) = 0;
};

class IConeOperation : public virtual IGeometryOperation {
public:
    virtual void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, int& whichAxis, Value& height,
                                    Value& bottomRadius, Value& topRadius) const = 0;
    // Height and the two radii have the same type, so the compiler accepts them in the wrong
    // order.
    virtual bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, int whichAxis,
                                    const Value& height, const Value& bottomRadius, const Value& topRadius) = 0;
};

class ISphereOperation : public virtual IGeometryOperation {
public:
    // There is no axis argument, because a sphere about its centre looks the same from every
    // direction.
    virtual void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius) const = 0;
    virtual bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                    const Value& radius) = 0;
};

class ITorusOperation : public virtual IGeometryOperation {
public:
    // The axis comes last, after both radii, as in the cylinder and unlike the cone. The radii
    // share one type, so swapping them still compiles.
    virtual void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majorRadius,
                                    Value& minorRadius, int& whichAxis) const = 0;
    virtual bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                    const Value& majorRadius, const Value& minorRadius, int whichAxis) = 0;
};

// Single values have no accessors here: reads go through the typed set, and a change is passed as
// a complete set to ReplaceParameters.
class IPolyhedronOperation : public virtual IGeometryOperation {
public:
    virtual CPolyhedronParameters* GetParameters() const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
};

// The template arguments fix the parameter type, the identity type and the kind, and the
// constructors are inherited, so the class adds no data members of its own.
class CCylinderOperation
    : public CPrimitiveKind<CCylinderParameters, CCylinderOperationIdentity, IGeometryOperationKinds::kCylinder>,
      public ICylinderOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    // Lets a caller that holds just an ICylinderOperation reach the typed set. Test the pointer
    // before use, as the box operation does with its own.
    CCylinderParameters* GetParameters() const override
    {
        return ParametersAs<CCylinderParameters>("cylinderParams");
    }
    void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius, Value& height,
                            int& whichAxis) const override;
    using CPrimitiveKind::ReplaceParameters;
    // Meets the interface's pure virtual by handing on to the inherited version. The qualified
    // name matters: a plain call would come back here and recurse without end. The
    // using-declaration above keeps inherited overloads with other signatures visible, which this
    // declaration would otherwise hide.
    bool ReplaceParameters(const COperationParameter* parameters) override
    {
        return CPrimitiveKind::ReplaceParameters(parameters);
    }
    bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& radius,
                            const Value& height, int whichAxis) override;
};

class CConeOperation : public CPrimitiveKind<CConeParameters, CConeOperationIdentity, IGeometryOperationKinds::kCone>,
                       public IConeOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    // Not part of IConeOperation, so the typed set is reached through the concrete class; the
    // sphere and torus are the same in this.
    CConeParameters* GetParameters() const { return ParametersAs<CConeParameters>("coneParams"); }
    void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, int& whichAxis, Value& height,
                            Value& bottomRadius, Value& topRadius) const override;
    bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, int whichAxis,
                            const Value& height, const Value& bottomRadius, const Value& topRadius) override;
};

class CSphereOperation
    : public CPrimitiveKind<CSphereParameters, CSphereOperationIdentity, IGeometryOperationKinds::kSphere>,
      public ISphereOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CSphereParameters* GetParameters() const { return ParametersAs<CSphereParameters>("sphereParams"); }
    void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius) const override;
    bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                            const Value& radius) override;
};

class CTorusOperation
    : public CPrimitiveKind<CTorusParameters, CTorusOperationIdentity, IGeometryOperationKinds::kTorus>,
      public ITorusOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CTorusParameters* GetParameters() const { return ParametersAs<CTorusParameters>("torusParams"); }
    void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majorRadius, Value& minorRadius,
                            int& whichAxis) const override;
    bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                            const Value& majorRadius, const Value& minorRadius, int whichAxis) override;
};

class CPolyhedronOperation
    : public CPrimitiveKind<CPolyhedronParameters, CPolyhedronOperationIdentity, IGeometryOperationKinds::kPolyhedron>,
      public IPolyhedronOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CPolyhedronParameters* GetParameters() const override
    {
        return ParametersAs<CPolyhedronParameters>("polyhedronParams");
    }
    using CPrimitiveKind::ReplaceParameters;
    // Forwards with a qualified call for the same reason as in the cylinder.
    bool ReplaceParameters(const COperationParameter* parameters) override
    {
        return CPrimitiveKind::ReplaceParameters(parameters);
    }
};
