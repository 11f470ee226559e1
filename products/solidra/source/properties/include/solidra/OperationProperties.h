#pragma once
// The operation servers of the "Command" tab, one class per operation kind,
// each a row table over its parameter record (RecordOperationProperty.h).
//
// | class                              | types   | rows after the common ones                               |
// | CBoxOperationProperty              | 0       | Position, XSize, YSize, ZSize                              |
// | CCylOperationProperty              | 1       | Center Position, Axis, Radius, Height, Number of Segments |
// | CTorusOperationProperty            | 2       | Center Position, Axis, Minor Radius, Major Radius         |
// | CSphereOperationProperty           | 3       | Center Position, Radius                                   |
// | CConeOperationProperty             | 4       | Center Position, Axis, Upper Radius, Lower Radius, Height |
// | CHelixOperationProperty            | 5, 14   | Center Position, Direction, Radius Change (spiral) or Pitch and Radius Change Per Turn (helix), Number of turns, Right hand |
// | CPolyhedronOperationProperty       | 6       | Center Position, Start Position, Axis, Height, Number of Segments |
// | CRectOperationProperty             | 10      | Position, Axis, two sizes named by the axis (evaluated: the two of XSize, YSize, ZSize across the axis; create: Width and Length) |
// | CCircleOperationProperty           | 11      | Center Position, Axis, Radius, Number of Segments         |
// | CEllipseOperationProperty          | 13      | Center Position, Axis, Major Radius, Ratio, Number of Segments |
// | CRegularPolygonOperationProperty   | 15      | Center Position, Start Position, Axis, Number of Segments |
// | CMirrorOperationProperty           | 21      | Base Position, Normal Position, Suppress Command          |
// | CScaleOperationProperty            | 22      | Scale of X, Scale of Y, Scale of Z, Suppress Command      |
// | CMoveOperationProperty             | 23      | Move Vector, Suppress Command                             |
// | CRotateOperationProperty           | 24      | Axis, Angle, Suppress Command                             |
// | CSweepVectorOperationProperty      | 31      | Vector, Draft angle, Draft type, Suppress Command          |
// | CMoveFacesOperationProperty        | 41      | Offset (moving along the normal) or Vector, Suppress Command |
// | CMoveEdgesOperationProperty        | 42      | as move faces                                             |
// | CDupLineOperationProperty          | 64, 65  | Vector, Total Number, Attach To Original Object           |
// | CDupAxisOperationProperty          | 66, 67  | Axis, Angle, Total Number, Attach To Original Object      |
// | CDupMirrorOperationProperty        | 68      | Base Position, Normal Position                            |
// | CSweepPathOperationProperty      | 32      | Twist Angle, Draft angle, Draft type, Suppress Command    |
// | CSweepAxisOperationProperty      | 30      | Axis, Angle, Draft angle, Draft type, Number of Segments, Suppress Command |
// | CSweepFacesAlongNormalOperationProperty | 81 | Length of sweep                                      |
// | CSheetThickenOperationProperty   | 80      | Thickness, Both Sides, Suppress Command                   |
// | CChamferOperationProperty        | 54      | Chamfer Value, Suppress Command                           |
// | CFilletOperationProperty         | 53      | Radius, Setback Distance (with edges only), Suppress Command |
// | COffsetOperationProperty         | 52      | Offset, Suppress Command                                  |
// | CSectionOperationProperty        | 63      | Plane                                                     |
// | CSplitOperationProperty          | 45      | Plane, Keep side (Positive or Negative; read-only Both), Suppress Command |
// | CStitchOperationProperty         | 48      | MaxTolerance (read-only)                                  |
// | CBooleanOperationProperty        | 25-28   | Keep Original (read-only), Suppress Command               |
// | CNativeBodyOperationProperty     | 17      | Source File (read-only)                                   |
// | CProjectOperationProperty        | 29      | Keep Original (read-only), Normal Projection, Distance, Direction, Suppress Command |
// | CPolylineOperationProperty       | 9       | Number of points, Number of curves (read-only), Cross Section, Type, then by type Orientation, Width/Diameter, Height, Number of Segments, Bend Type |
// | CEquationCurveOperationProperty  | 77      | X(_t), Y(_t), Z(_t), Start _t, End _t, Number of Points  |
// | CEquationSurfaceOperationProperty | 78     | X(_u,_v), Y(_u,_v), Z(_u,_v), Start _u, End _u, Start _v, End _v |
// | CBondwireOperationProperty       | 16      | Type (read-only), Pad position, Direction, Distance, H1, H2, Alpha and Beta (5-point and low wires), Diameter, Number of Facets, Axis (read-only) |
// | CLocalOperationProperty          | 34-37, 39, 50, 72, 74 | Suppress Command (covers, detaches, separate, bodies from faces or edges) |
// | CConnectOperationProperty        | 47      | Suppress Command                                          |
// | CWrapSheetOperationProperty      | 83      | Suppress Command                                          |
//
// "Total Number" is read-only for copies made as new objects; "Attach To
// Original Object" is editable only while a duplicate along a line is
// prepared. The rotate, scale and duplicate-around-axis servers, and those
// of sweeps, thickened sheets, blends, offsets, sections, splits, stitches,
// native bodies and projections, show no row at all (not even "Command")
// over an operation of another kind. Only a projection can be prepared as a
// command among these.
#include <memory>

#include "geomkernel/BlendParameters.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/ConnectParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/EquationBasedParameters.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/SplitParameters.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/ConeParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/HelixParameters.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geomkernel/SweepParameters.h"
#include "geomkernel/TorusParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "solidra/RecordOperationProperty.h"

// Each member: the evaluated-mode constructor, and the create-mode one for
// the kinds a command can be prepared for.
#define SOLIDRA_OPERATION_PROPERTY(Class, Record)                                                                  \
    class Class : public CRecordOperationProperty<Record> {                                                        \
    public:                                                                                                         \
        Class(IGeometryOperation* operation, CSolidraManager* owner);                                              \
        Class(CGeometryData* data, CSolidraManager* owner);                                                         \
    };
SOLIDRA_OPERATION_PROPERTY(CBoxOperationProperty, CBoxParameters)
SOLIDRA_OPERATION_PROPERTY(CCylOperationProperty, CCylinderParameters)
SOLIDRA_OPERATION_PROPERTY(CTorusOperationProperty, CTorusParameters)
SOLIDRA_OPERATION_PROPERTY(CSphereOperationProperty, CSphereParameters)
SOLIDRA_OPERATION_PROPERTY(CConeOperationProperty, CConeParameters)
SOLIDRA_OPERATION_PROPERTY(CPolyhedronOperationProperty, CPolyhedronParameters)
SOLIDRA_OPERATION_PROPERTY(CHelixOperationProperty, CHelixParameters)
SOLIDRA_OPERATION_PROPERTY(CCircleOperationProperty, CCircleParameters)
SOLIDRA_OPERATION_PROPERTY(CEllipseOperationProperty, CEllipseParameters)
SOLIDRA_OPERATION_PROPERTY(CMirrorOperationProperty, CMirrorParameters)
SOLIDRA_OPERATION_PROPERTY(CScaleOperationProperty, CScaleParameters)
SOLIDRA_OPERATION_PROPERTY(CRotateOperationProperty, CRotateParameters)
SOLIDRA_OPERATION_PROPERTY(CDupLineOperationProperty, CDuplicateAlongLineParameters)
SOLIDRA_OPERATION_PROPERTY(CDupAxisOperationProperty, CDuplicateAroundAxisParameters)
SOLIDRA_OPERATION_PROPERTY(CDupMirrorOperationProperty, CDuplicateMirrorParameters)
SOLIDRA_OPERATION_PROPERTY(CSweepPathOperationProperty, CPathSweepParameters)
SOLIDRA_OPERATION_PROPERTY(CSweepAxisOperationProperty, CAxisSweepParameters)
SOLIDRA_OPERATION_PROPERTY(CSweepFacesAlongNormalOperationProperty, CSweepFaceAlongNormalToParameters)
SOLIDRA_OPERATION_PROPERTY(CSheetThickenOperationProperty, CSheetThickenParameters)
SOLIDRA_OPERATION_PROPERTY(CLocalOperationProperty, COperationParameter)
SOLIDRA_OPERATION_PROPERTY(CConnectOperationProperty, COperationParameter)
SOLIDRA_OPERATION_PROPERTY(CWrapSheetOperationProperty, COperationParameter)
SOLIDRA_OPERATION_PROPERTY(CChamferOperationProperty, CChamferParameters)
SOLIDRA_OPERATION_PROPERTY(CFilletOperationProperty, CFilletParameters)
SOLIDRA_OPERATION_PROPERTY(COffsetOperationProperty, COffsetParameters)
SOLIDRA_OPERATION_PROPERTY(CSectionOperationProperty, CSectionToParameters)
SOLIDRA_OPERATION_PROPERTY(CStitchOperationProperty, CStitchParameters)
SOLIDRA_OPERATION_PROPERTY(CBooleanOperationProperty, CBooleanParameters)
SOLIDRA_OPERATION_PROPERTY(CNativeBodyOperationProperty, CNativeBodyParameters)
SOLIDRA_OPERATION_PROPERTY(CProjectOperationProperty, CProjectParameters)
SOLIDRA_OPERATION_PROPERTY(CEquationCurveOperationProperty, CEquationBasedCurveParameters)
SOLIDRA_OPERATION_PROPERTY(CEquationSurfaceOperationProperty, CEquationBasedSurfaceParameters)
SOLIDRA_OPERATION_PROPERTY(CBondwireOperationProperty, CBondwireParameters)

// Members that hand over a new record (its other fields a new record's).
#define SOLIDRA_FRESH_RECORD_PROPERTY(Class, Record)                                                               \
    class Class : public CRecordOperationProperty<Record> {                                                        \
    public:                                                                                                         \
        Class(IGeometryOperation* operation, CSolidraManager* owner);                                              \
        Class(CGeometryData* data, CSolidraManager* owner);                                                         \
                                                                                                                    \
    protected:                                                                                                      \
        std::unique_ptr<Record> FreshRecord(const Record& current) const override;                                 \
    };
// The move, move faces and edges, and sweep along a vector carry their
// part (with its faces or edges) and shown values; the regular polygon its
// centre, start, axis and number of sides (a new record is covered).
SOLIDRA_FRESH_RECORD_PROPERTY(CMoveOperationProperty, CTranslateParameters)
SOLIDRA_FRESH_RECORD_PROPERTY(CMoveFacesOperationProperty, CMoveFacesParameters)
SOLIDRA_FRESH_RECORD_PROPERTY(CMoveEdgesOperationProperty, CMoveEdgesParameters)
SOLIDRA_FRESH_RECORD_PROPERTY(CSweepVectorOperationProperty, CVectorSweepParameters)
SOLIDRA_FRESH_RECORD_PROPERTY(CRegularPolygonOperationProperty, CRegularPolygonParameters)
#undef SOLIDRA_FRESH_RECORD_PROPERTY
#undef SOLIDRA_OPERATION_PROPERTY

// An edit reads its size rows under the axis in force where they stand in
// the edit: a size row after an "Axis" row goes by the new axis, and the
// size across the axis is ignored.
class CRectOperationProperty : public CRecordOperationProperty<CRectangleParameters> {
public:
    CRectOperationProperty(IGeometryOperation* operation, CSolidraManager* owner);
    CRectOperationProperty(CGeometryData* data, CSolidraManager* owner);

protected:
    bool AppliesInListOrder() const override { return true; }
};

// A split edit shows and edits the record of its split.
class CSplitOperationProperty : public CRecordOperationProperty<CSplitToParameters> {
public:
    CSplitOperationProperty(IGeometryOperation* operation, CSolidraManager* owner);
    CSplitOperationProperty(CGeometryData* data, CSolidraManager* owner);

    CGeometryDependencyObject* RecordNode() const override;
};

// After an edit, an oriented line or rectangle cross-section bends at corners.
class CPolylineOperationProperty : public CRecordOperationProperty<CPolylineParameters> {
public:
    CPolylineOperationProperty(IGeometryOperation* operation, CSolidraManager* owner);
    CPolylineOperationProperty(CGeometryData* data, CSolidraManager* owner);

protected:
    void AfterRows(CPolylineParameters& record) const override;
};

// The server of an evaluated operation by its type (null for a type without one).
std::unique_ptr<COperationProperty> CreateOperationProperty(IGeometryOperation* operation, CSolidraManager* owner);
// The server of a command being prepared, by its record's operation type (null without one).
std::unique_ptr<COperationProperty> CreateOperationPropertyForData(CGeometryData* data, CSolidraManager* owner);
