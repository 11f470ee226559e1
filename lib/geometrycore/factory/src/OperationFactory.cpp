/*
 * Turns a persisted type name into an empty history object and then lets that object read the rest
 * of its block. ReadOperationBlock supplies a context and calls ReadOperation, which takes the
 * name from the block, has CreateOperationOfType look up its number in the type table, and
 * MakeOfType picks the class for that number. Objects start out with invalid IDs and null links,
 * so they are of use only once they have been read or filled in. The caller receives a raw pointer
 * to a new object, or null, while read errors add up in the error passed in.
 */
#include "geometrycore/OperationFactory.h"

#include "geometrycore/BlendOperation.h"
#include "geometrycore/BodyFromOperations.h"
#include "geometrycore/BondwireOperation.h"
#include "geometrycore/BooleanOperation.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CloneEditOperation.h"
#include "geometrycore/CloneOperation.h"
#include "geometrycore/ConnectOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/DetachOperations.h"
#include "geometrycore/EquationPrimitives.h"
#include "geometrycore/FaceAndEdgeEditOperations.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/HelixOperation.h"
#include "geometrycore/LocalOperation.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geometrycore/OffsetAndThickenOperations.h"
#include "geometrycore/PlanarPrimitives.h"
#include "geometrycore/PolylineOperation.h"
#include "geometrycore/ReferenceOperations.h"
#include "geometrycore/RegionOperation.h"
#include "geometrycore/SectionOperation.h"
#include "geometrycore/SeparateOperations.h"
#include "geometrycore/SolidPrimitives.h"
#include "geometrycore/SplitOperation.h"
#include "geometrycore/StitchOperation.h"
#include "geometrycore/SweepOperation.h"
#include "geometrycore/TransformOperation.h"
#include "geometrycore/UserDefinedPrimitiveOperation.h"
#include "geometrycore/WrapSheetOperation.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/OperationTypeTable.h"
#include "halvane/DataExchange.h"

namespace {
// The classes this build can make; rows of kinds not built yet make nothing.
CGeometryDependencyObject* MakeOfType(int type, IOperationsManager* oprnsMgr)
{
    // Each object gets id::invalidID as its own ID, and null or an invalid ID wherever its
    // constructor wants a further object or operation. A new kind needs a case here as well as a
    // row in the type table: with the row alone, the name is matched but nothing is made.
    switch (type) {
    case IGeometryOperationKinds::kBox:
        return new CBoxOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kFillet:
        return new CFilletOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kChamfer:
        return new CChamferOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kSweepAlongVector:
        return new CVectorSweepOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kSweepAroundAxis:
        return new CAxisSweepOperation(id::invalidID, oprnsMgr, nullptr);
    // Unlike the vector and axis sweeps, the path sweep takes no third argument.
    case IGeometryOperationKinds::kSweepAlongPath:
        return new CPathSweepOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kCylinder:
        return new CCylinderOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kTorus:
        return new CTorusOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kSphere:
        return new CSphereOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kCone:
        return new CConeOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kPolyhedron:
        return new CPolyhedronOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kRectangle:
        return new CRectangleOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kCircle:
        return new CCircleOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kArc:
        return new CArcOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kEllipse:
        return new CEllipseOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kRegularPolygon:
        return new CRegularPolygonOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kPolyline:
        return new CPolylineOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kBondwire:
        return new CBondwireOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kEquationBasedCurve:
        return new CEquationBasedCurveOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kEquationBasedSurface:
        return new CEquationBasedSurfaceOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kRegion:
        return new CRegionOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kUnite:
        return new CUniteOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kSubstract:
        return new CSubtractOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kIntersect:
        return new CIntersectOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kImprint:
        return new CImprintOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kImprintProjection:
        return new CProjectOperation(id::invalidID, oprnsMgr, nullptr);
    // Kind and class names don't always match: kMove makes CTranslateOperation, kImprintProjection
    // makes CProjectOperation and kOffsetFaces makes COffsetOperation. Search by the case label,
    // not by the class name.
    case IGeometryOperationKinds::kMove:
        return new CTranslateOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kRotate:
        return new CRotateOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kScale:
        return new CScaleOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kMirror:
        return new CMirrorOperation(id::invalidID, oprnsMgr, nullptr);
    // Several kinds come in pairs, a To class and a From class, and each half is stored as an
    // object of its own. The plain kind name, as in kSplit, kBodyFromFace or kSeparate, stands for
    // the To half.
    case IGeometryOperationKinds::kSplit:
        return new CSplitToOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kSplitEdit:
        return new CSplitEditOperation(id::invalidID, oprnsMgr, id::invalidID, id::invalidID);
    case IGeometryOperationKinds::kSplitFrom:
        return new CSplitFromOperation(id::invalidID, oprnsMgr, id::invalidID);
    case IGeometryOperationKinds::kBodyFromFace:
        return new CBodyFromFaceToOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kBodyFromFaceFrom:
        return new CBodyFromFaceFromOperation(id::invalidID, oprnsMgr, id::invalidID);
    case IGeometryOperationKinds::kBodyFromEdge:
        return new CBodyFromEdgeToOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kBodyFromEdgeFrom:
        return new CBodyFromEdgeFromOperation(id::invalidID, oprnsMgr, id::invalidID);
    case IGeometryOperationKinds::kSweepFaceAlongNormal:
        return new CSweepFaceAlongNormalToOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kSweepFaceAlongNormalFrom:
        return new CSweepFaceAlongNormalFromOperation(id::invalidID, oprnsMgr, id::invalidID);
    case IGeometryOperationKinds::kSectionTo:
        return new CSectionToOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kSectionFrom:
        return new CSectionFromOperation(id::invalidID, oprnsMgr, id::invalidID);
    // The clone classes are told their kind through the constructor, so the constant passed has to
    // repeat the case label; a mismatch would give the object the other kind.
    case IGeometryOperationKinds::kCloneTo:
        return new CCloneToOperation(id::invalidID, oprnsMgr, IGeometryOperationKinds::kCloneTo, nullptr);
    case IGeometryOperationKinds::kCloneFrom:
        return new CCloneFromOperation(id::invalidID, oprnsMgr, IGeometryOperationKinds::kCloneFrom, id::invalidID);
    case IGeometryOperationKinds::kDuplicateMirror:
        return new CDuplicateMirrorOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kDuplicateAlongLine:
        return new CDuplicateAlongLineOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kDuplicateAroundAxis:
        return new CDuplicateAroundAxisOperation(id::invalidID, oprnsMgr, nullptr);
    // The kDuplicateBody kinds take an invalid ID as third argument, where the kDuplicate kinds
    // above take a null pointer.
    case IGeometryOperationKinds::kDuplicateBodyMirror:
        return new CDupBodyMirrorOperation(id::invalidID, oprnsMgr, id::invalidID);
    case IGeometryOperationKinds::kDuplicateBodyAlongLine:
        return new CDupBodyAlongLineOperation(id::invalidID, oprnsMgr, id::invalidID);
    case IGeometryOperationKinds::kDuplicateBodyAroundAxis:
        return new CDupBodyAroundAxisOperation(id::invalidID, oprnsMgr, id::invalidID);
    // Only the line and axis duplicates have an edit kind here; there is none for the mirror.
    case IGeometryOperationKinds::kDuplicateAlongLineEdit:
        return new CDuplicateAlongLineEditOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kDuplicateAroundAxisEdit:
        return new CDuplicateAroundAxisEditOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kNativeBody:
        return new CNativeBodyOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kUserDefinedPrimitive:
        return new CUserDefinedPrimitiveOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kOffsetFaces:
        return new COffsetOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kSheetThicken:
        return new CSheetThickenOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kCoverLines:
        return new CCoverLineOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kCoverSurfaces:
        return new CCoverSurfaceOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kUncoverFaces:
        return new CUncoverFacesOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kMoveFaces:
        return new CMoveFacesOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kMoveEdges:
        return new CMoveEdgesOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kStitch:
        return new CStitchOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kWrapSheet:
        return new CWrapSheetOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kHelix:
        return new CHelixOperation(id::invalidID, oprnsMgr, nullptr);
    // A spiral needs its own class although it derives from CHelixOperation: that constructor's
    // type defaults to kHelix, and CSpiralOperation also overrides CreateParameters.
    case IGeometryOperationKinds::kSpiral:
        return new CSpiralOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kConnect:
        return new CConnectOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kSeparate:
        return new CSeparateToOperation(id::invalidID, oprnsMgr);
    // This From constructor takes no ID of a partner operation, unlike those of the split and
    // detach pairs.
    case IGeometryOperationKinds::kSeparateFrom:
        return new CSeparateFromOperation(id::invalidID, oprnsMgr);
    // The list of From IDs is empty at this point and comes from the block;
    // CDetachToOperation::DoDataExchange asserts that it isn't empty afterwards.
    case IGeometryOperationKinds::kDetachFaces:
        return new CDetachFacesToOperation(id::invalidID, oprnsMgr);
    // The To operation's ID isn't known yet; reading "DetachToOpnId" replaces the invalid one.
    case IGeometryOperationKinds::kDetachFacesFrom:
        return new CDetachFacesFromOperation(id::invalidID, oprnsMgr, id::invalidID);
    case IGeometryOperationKinds::kDetachEdges:
        return new CDetachEdgesToOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kDetachEdgesFrom:
        return new CDetachEdgesFromOperation(id::invalidID, oprnsMgr, id::invalidID);
    case IGeometryOperationKinds::kPlane:
        return new CPlaneOperation(id::invalidID, oprnsMgr, nullptr, 8);
    case IGeometryOperationKinds::kPoint:
        return new CPointOperation(id::invalidID, oprnsMgr, nullptr, 8);
    case IGeometryOperationKinds::kEntityList:
        return new CGeometryEntityListOperation(id::invalidID, oprnsMgr, 8);
    case IGeometryOperationKinds::kCreateRelativeCoordinateSystem:
        return new CRelativeCSOperation(id::invalidID, oprnsMgr, nullptr);
    case IGeometryOperationKinds::kCreateGlobalCoordinateSystem:
        return new CGlobalCSOperation(id::invalidID, oprnsMgr);
    case IGeometryOperationKinds::kCreateFaceCoordinateSystem:
        return new CFaceCSOperation(id::invalidID, oprnsMgr, id::invalidID);
    case IGeometryOperationKinds::kFaceCSPlaceHolder:
        return new CFaceCSHolderOperation(id::invalidID, oprnsMgr);
    // A kind without a case ends as null, which ReadOperation reports with the same error as a
    // name that isn't in the table.
    default:
        return nullptr;
    }
}
} // namespace

CGeometryDependencyObject* CreateOperationOfType(IOperationsManager* oprnsMgr, const AString& typeName)
{
    // The row index is used as the kind number, so the table has to hold its rows in the order of
    // the kinds, with a row for each number below kDummyOperation. For example, "DetachFaces" is
    // found at row 37, and MakeOfType(37) then makes a CDetachFacesToOperation. A row out of place
    // would make an object of the wrong class for its name.
    for (int type = 0; type < IGeometryOperationKinds::kDummyOperation; ++type) {
        if (typeName != kOperationTypeTable[type].typeName)
            continue;
        // A matching row whose kind makes nothing doesn't end the search, so a later row with the
        // same name could still supply the object.
        if (CGeometryDependencyObject* object = MakeOfType(type, oprnsMgr))
            return object;
    }
    return nullptr;
}

CGeometryDependencyObject* ReadOperation(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                         io::CReadError& error, CDataExchangeContext& context)
{
    AString typeName;
    // A failed query doesn't return at once: its error is added, and the lookup goes ahead with
    // whatever name the query left.
    error += block.Query(L"OperationType", typeName);
    CGeometryDependencyObject* object = CreateOperationOfType(oprnsMgr, typeName);
    if (!object) {
        error += io::kUnknownWord;
        return nullptr;
    }
    // The object's own status is kept apart from the running error, which may already hold errors
    // from the query above or from the caller. Only this status decides whether the object is
    // kept.
    const io::ReadError status = object->ReadWithContext(block, context);
    error += status;
    // Only kBadValue discards the object, and it is deleted here because the caller gets just null
    // and couldn't free it. After any other error the object is still returned, so a caller has to
    // look at both the pointer and the error.
    if (status == io::kBadValue) {
        delete object;
        return nullptr;
    }
    return object;
}

CGeometryDependencyObject* ReadOperationBlock(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                              io::CReadError& error)
{
    // The context is a local one for reading, with both strings empty, and it ends with this call.
    // Callers with a context of their own, or with several objects to read under one context, use
    // ReadOperation directly.
    CDataExchangeContext context(CDataExchangeContext::ReadMethod, AString(), AString());
    return ReadOperation(oprnsMgr, block, error, context);
}
