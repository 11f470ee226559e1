/*
 * Declares five wire-making operations, each as an interface for callers plus a class that
 * implements it. The class binds a record class, an identity class and a type number into
 * CPrimitiveKind, which supplies CreateParameters, MakeIdentity and the constructor, so what
 * remains per kind is MakePrimitiveBody and the access to its values. Edits come in through
 * SetParameterValues, ReplaceParameters or both, depending on the kind. The arc alone has a
 * preparatory step: a start point must be turned into a direction and radius before its body is
 * made.
 */
#pragma once
// The planar primitives: rectangle (type 10), circle (11), arc (12),
// ellipse (13) and regular polygon (15). Each makes a wire in a plane across
// one axis of its reference coordinate system ("WhichAxis": 0 X, 1 Y, 2 Z);
// the filled shape is the operations manager's business (a cover-lines
// operation after the creation when the record asks for it).
// Each kind's interface reads and changes its defining values with undo.
#include "geomkernel/ArcParameters.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geometrycore/PrimitiveKind.h"

class Value;

// The base is virtual so that a class reaching IGeometryOperation virtually by several paths holds
// one such subobject; a plain base would add a second and make conversions to it ambiguous. This
// interface does not expose the record itself, so callers holding it work through the six values.
class IRectangleOperation : public virtual IGeometryOperation {
public:
    // Results come back through the references, in the same order SetParameterValues takes them,
    // so a caller can read all six, change one and pass them back.
    virtual void GetParameterValues(Value& xStart, Value& yStart, Value& zStart, Value& width, Value& height,
                                    int& whichAxis) const = 0;
    virtual bool SetParameterValues(const Value& xStart, const Value& yStart, const Value& zStart,
                                    const Value& width, const Value& height, int whichAxis) = 0;
};

// Offers two ways to edit: the whole record through ReplaceParameters, or the five values through
// SetParameterValues.
class ICircleOperation : public virtual IGeometryOperation {
public:
    virtual CCircleParameters* GetParameters() const = 0;
    virtual void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius,
                                    int& whichAxis) const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
    virtual bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                    const Value& radius, int whichAxis) = 0;
};

class IEllipseOperation : public virtual IGeometryOperation {
public:
    virtual CEllipseParameters* GetParameters() const = 0;
    virtual void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majRadius, Value& ratio,
                                    int& whichAxis) const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
    virtual bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                    const Value& majRadius, const Value& ratio, int whichAxis) = 0;
};

class IArcOperation : public virtual IGeometryOperation {
public:
    virtual void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& xDir, Value& yDir,
                                    Value& zDir, Value& radius, Value& degree, int& whichAxis) const = 0;
    virtual bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                    const Value& xDir, const Value& yDir, const Value& zDir, const Value& radius,
                                    const Value& degree, int whichAxis) = 0;
};

// Has no value-by-value access, unlike the other four interfaces; a change goes through a complete
// record handed to ReplaceParameters.
class IRegularPolygonOperation : public virtual IGeometryOperation {
public:
    virtual CRegularPolygonParameters* GetParameters() const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
};

// The record class named in the template arguments is what CreateParameters makes and what
// GetParameters asks for, so the two must be changed together. The type number is fixed here too,
// which is why the inherited constructor takes only the ID, the manager and the coordinate system.
class CRectangleOperation
    : public CPrimitiveKind<CRectangleParameters, CRectangleOperationIdentity, IGeometryOperationKinds::kRectangle>,
      public IRectangleOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    // Not part of IRectangleOperation, so it is reachable only through the class.
    CRectangleParameters* GetParameters() const { return ParametersAs<CRectangleParameters>("rectangleParams"); }
    void GetParameterValues(Value& xStart, Value& yStart, Value& zStart, Value& width, Value& height,
                            int& whichAxis) const override;
    bool SetParameterValues(const Value& xStart, const Value& yStart, const Value& zStart, const Value& width,
                            const Value& height, int whichAxis) override;
};

class CCircleOperation
    : public CPrimitiveKind<CCircleParameters, CCircleOperationIdentity, IGeometryOperationKinds::kCircle>,
      public ICircleOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    // The method is const but the record it returns is not; writing through the pointer goes
    // through neither ReplaceParameters nor SetParameterValues.
    CCircleParameters* GetParameters() const override { return ParametersAs<CCircleParameters>("circleParams"); }
    void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius,
                            int& whichAxis) const override;
    using CPrimitiveKind::ReplaceParameters;
    // The template's method of this signature comes from a different base than ICircleOperation
    // and does not implement the interface's pure virtual, so without this forwarder the class
    // would stay abstract. A null record gives false.
    bool ReplaceParameters(const COperationParameter* parameters) override
    {
        // The qualification matters: an unqualified call would select this same override and
        // recurse without end.
        return CPrimitiveKind::ReplaceParameters(parameters);
    }
    bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& radius,
                            int whichAxis) override;
};

class CEllipseOperation
    : public CPrimitiveKind<CEllipseParameters, CEllipseOperationIdentity, IGeometryOperationKinds::kEllipse>,
      public IEllipseOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CEllipseParameters* GetParameters() const override { return ParametersAs<CEllipseParameters>("ellipseParams"); }
    void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majRadius, Value& ratio,
                            int& whichAxis) const override;
    using CPrimitiveKind::ReplaceParameters;
    // Declaring this name hides the inherited overloads; the using-declaration above keeps the one
    // that takes the record by reference callable on the class.
    bool ReplaceParameters(const COperationParameter* parameters) override
    {
        return CPrimitiveKind::ReplaceParameters(parameters);
    }
    bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& majRadius,
                            const Value& ratio, int whichAxis) override;
};

// The record has two forms that share the direction keys: a start point as given by the caller,
// and a unit direction with "Radius" as evaluated. With centre (1, 2, 0) and start point (4, 6, 0)
// the offset is (3, 4, 0), so the direction becomes (0.6, 0.8, 0) and the radius 5. The conversion
// must run once per record: applied again, it would take (0.6, 0.8, 0) for a point and give a
// radius of about 1.26.
class CArcOperation : public CPrimitiveKind<CArcParameters, CArcOperationIdentity, IGeometryOperationKinds::kArc>,
                      public IArcOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    // The caller's record gives a point of the arc (its start) in the
    // direction keys; a copy with the unit direction from the centre to it
    // and that distance as "Radius" is evaluated.
    IBody* EvaluateWithParameters(const COperationParameter* parameters);
    // The arc from the start direction through "Degree" (signed) about the
    // axis, at the radius; a full turn or more gives the whole circle.
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CArcParameters* GetParameters() const { return ParametersAs<CArcParameters>("arcParams"); }
    // Direction and radius are separate values here, so the start point has to be computed as
    // centre plus radius times unit direction.
    void GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& xDir, Value& yDir, Value& zDir,
                            Value& radius, Value& degree, int& whichAxis) const override;
    // The sign of degree matters: 90 and -90 from one start direction give different quarter arcs,
    // while 360 and 450 both give the full circle.
    bool SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& xDir,
                            const Value& yDir, const Value& zDir, const Value& radius, const Value& degree,
                            int whichAxis) override;
    // Start point to unit direction and radius (plain Values).
    static void DirectionFromStartPoint(CArcParameters& parameters);
};

class CRegularPolygonOperation
    : public CPrimitiveKind<CRegularPolygonParameters, CRegularPolygonOperationIdentity,
                            IGeometryOperationKinds::kRegularPolygon>,
      public IRegularPolygonOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CRegularPolygonParameters* GetParameters() const override
    {
        return ParametersAs<CRegularPolygonParameters>("regPolyParams");
    }
    using CPrimitiveKind::ReplaceParameters;
    // Implements the interface's only editing method; null is refused with false before the record
    // is dereferenced.
    bool ReplaceParameters(const COperationParameter* parameters) override
    {
        return CPrimitiveKind::ReplaceParameters(parameters);
    }
};
