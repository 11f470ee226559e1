// The recording operations manager: record, suspend, run the plain
// operation, resume, answer its result.
#include "geometrycore/GeomOperationsManagerRecorder.h"

#include "geomkernel/ArcParameters.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/ConeParameters.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/SeparateParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/ConnectParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/EquationBasedParameters.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/HelixParameters.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PointParameters.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegionParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geomkernel/SplitParameters.h"
#include "geomkernel/SweepParameters.h"
#include "geomkernel/TorusParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "geometrycore/GeomCoreReplayRecorder.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geomkernel/ObjectAnalysisData.h"
#include "geometrycore/ReplayParameterRecords.h"
#include "halvane/TokenStream.h"

namespace {
// Writes the record through `record`, then runs the plain operation with
// the recorder suspended.
template <class Record, class Run>
auto RecordThenRun(IGeometryCoreManager* manager, Record&& record, Run&& run)
{
    // The recorder is dereferenced without a test, so every recorded operation relies on the
    // manager having one.
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(manager);
    // The record is written before the operation runs, so the recorder sees the model as the
    // operation will find it. It also means that the record exists even if the operation then
    // fails or does nothing.
    record(*recorder);
    // Scoped to this function: recording resumes when the object is destroyed, after the operation
    // has returned or if it throws. While it lives, recorded methods called from inside the
    // operation add no records of their own, so one user command gives one record.
    CReplaySuspension suspended(recorder);
    // The return type is deduced from the operation, so the same helper serves results of type
    // bool, pointers and also void, for which returning a void expression is allowed.
    return run();
}
} // namespace

// The remembered copy block belongs to this manager. CopyObjects replaces it and PasteParts
// compares against it.
CGeomOperationsManagerRecorder::CGeomOperationsManagerRecorder(IGeometryCoreManager* manager)
    : CGeomOperationsManager(manager), m_lastCopyBlock(AString())
{
}

CGeomOperationsManagerRecorder::~CGeomOperationsManagerRecorder() = default;

// The operations recorded as "Operation" of their own parameter record.
#define SOLIDRA_RECORDED_CREATION(Name, Parameters)                                                          \
    IPart* CGeomOperationsManagerRecorder::Name(const Parameters& parameters, ICoordinateSystem* cs)         \
    {                                                                                                        \
        return RecordThenRun(                                                                                \
            GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(parameters); },             \
            [&] { return CGeomOperationsManager::Name(parameters, cs); });                                   \
    }
// For operations whose single argument is their parameter object. The base call is qualified with
// the class name, which turns virtual dispatch off; an unqualified call would come back to the
// same method without end. Result and Parameters must not contain a bare comma, since the
// preprocessor would split them into two arguments.
#define SOLIDRA_RECORDED_OPERATION(Result, Name, Parameters)                                                 \
    Result CGeomOperationsManagerRecorder::Name(const Parameters& parameters)                                \
    {                                                                                                        \
        return RecordThenRun(                                                                                \
            GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(parameters); },             \
            [&] { return CGeomOperationsManager::Name(parameters); });                                       \
    }

// The first line expands to a CreateBox that records the CBoxParameters and then returns what the
// base CreateBox answers. The parameter type selects the RecordOperation overload, so a new line
// needs a type the recorder accepts and a base method of the same name and signature.
SOLIDRA_RECORDED_CREATION(CreateBox, CBoxParameters)
SOLIDRA_RECORDED_CREATION(CreateCylinder, CCylinderParameters)
SOLIDRA_RECORDED_CREATION(CreateRegularPolyhedron, CPolyhedronParameters)
SOLIDRA_RECORDED_CREATION(CreateSphere, CSphereParameters)
SOLIDRA_RECORDED_CREATION(CreateTorus, CTorusParameters)
SOLIDRA_RECORDED_CREATION(CreateCone, CConeParameters)
SOLIDRA_RECORDED_CREATION(CreateCircle, CCircleParameters)
SOLIDRA_RECORDED_CREATION(CreateEllipse, CEllipseParameters)
SOLIDRA_RECORDED_CREATION(CreateArc, CArcParameters)
SOLIDRA_RECORDED_CREATION(CreateRectangle, CRectangleParameters)
SOLIDRA_RECORDED_CREATION(CreateRegularPolygon, CRegularPolygonParameters)
SOLIDRA_RECORDED_CREATION(CreatePolyline, CPolylineParameters)
SOLIDRA_RECORDED_CREATION(CreateEquationCurve, CEquationBasedCurveParameters)
SOLIDRA_RECORDED_CREATION(CreateEquationSurface, CEquationBasedSurfaceParameters)
SOLIDRA_RECORDED_CREATION(CreateBondWire, CBondwireParameters)
SOLIDRA_RECORDED_CREATION(CreateUserDefinedPart, CUserDefinedPrimitiveParameters)
SOLIDRA_RECORDED_OPERATION(IPart*, CreateRegion, CRegionParameters)
SOLIDRA_RECORDED_OPERATION(bool, Unite, CUniteParameters)
SOLIDRA_RECORDED_OPERATION(bool, Subtract, CSubtractParameters)
SOLIDRA_RECORDED_OPERATION(bool, Intersect, CIntersectParameters)
SOLIDRA_RECORDED_OPERATION(bool, Move, CTranslateParameters)
SOLIDRA_RECORDED_OPERATION(bool, Rotate, CRotateParameters)
SOLIDRA_RECORDED_OPERATION(bool, Scale, CScaleParameters)
SOLIDRA_RECORDED_OPERATION(bool, Mirror, CMirrorParameters)
SOLIDRA_RECORDED_OPERATION(bool, Fillet, CFilletParameters)
SOLIDRA_RECORDED_OPERATION(bool, Chamfer, CChamferParameters)
SOLIDRA_RECORDED_OPERATION(bool, SweepAlongVector, CVectorSweepParameters)
SOLIDRA_RECORDED_OPERATION(bool, SweepAroundAxis, CAxisSweepParameters)
SOLIDRA_RECORDED_OPERATION(bool, SweepAlongPath, CPathSweepParameters)
SOLIDRA_RECORDED_OPERATION(IPlane3DDefinition*, CreatePlane, CPlaneParameters)
SOLIDRA_RECORDED_OPERATION(IPoint3DDefinition*, CreatePoint, CPointParameters)
SOLIDRA_RECORDED_OPERATION(IGeometryEntityListOperation*, CreateEntityList, CGeometryEntityListParameters)
SOLIDRA_RECORDED_OPERATION(ICoordinateSystem*, CreateRelativeCS, CRelativeCSParameters)
SOLIDRA_RECORDED_OPERATION(ICoordinateSystem*, CreateFaceCS, CFaceCSParameters)
SOLIDRA_RECORDED_OPERATION(bool, Defeature, DefeatureParameters)
SOLIDRA_RECORDED_OPERATION(bool, Imprint, CImprintParameters)
SOLIDRA_RECORDED_OPERATION(bool, ImprintProjection, CProjectParameters)
SOLIDRA_RECORDED_OPERATION(bool, OffsetFaces, COffsetParameters)
SOLIDRA_RECORDED_OPERATION(bool, ThickenSheet, CSheetThickenParameters)
SOLIDRA_RECORDED_OPERATION(bool, DeleteOperations, CDeleteOperationParameters)
SOLIDRA_RECORDED_OPERATION(bool, UncoverFaces, CUncoverFacesParameters)
SOLIDRA_RECORDED_OPERATION(bool, MoveFaces, CMoveFacesParameters)
SOLIDRA_RECORDED_OPERATION(bool, MoveEdges, CMoveEdgesParameters)
SOLIDRA_RECORDED_OPERATION(bool, Stitch, CStitchParameters)
SOLIDRA_RECORDED_OPERATION(bool, WrapSheet, CWrapSheetParameters)
SOLIDRA_RECORDED_OPERATION(bool, CreateHelix, CHelixParameters)
SOLIDRA_RECORDED_OPERATION(bool, Connect, CConnectParameters)

// The operations that also hand back the new parts they made.
#define SOLIDRA_RECORDED_SPLITTING(Name, Parameters)                                                         \
    bool CGeomOperationsManagerRecorder::Name(const Parameters& parameters, std::vector<IPart*>& newParts)    \
    {                                                                                                        \
        return RecordThenRun(                                                                                \
            GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(parameters); },             \
            [&] { return CGeomOperationsManager::Name(parameters, newParts); });                             \
    }
SOLIDRA_RECORDED_SPLITTING(SeparateBody, CSeparateToParameters)
SOLIDRA_RECORDED_SPLITTING(DetachFaces, CDetachFacesToParameters)
SOLIDRA_RECORDED_SPLITTING(DetachEdges, CDetachEdgesToParameters)
SOLIDRA_RECORDED_SPLITTING(CreateObjectFromFaces, CBodyFromFaceToParameters)
SOLIDRA_RECORDED_SPLITTING(SweepFaceAlongNormal, CSweepFaceAlongNormalToParameters)
SOLIDRA_RECORDED_OPERATION(CPart*, Section, CSectionToParameters)

bool CGeomOperationsManagerRecorder::CreateObjectFromEdges(std::vector<IPart*>& newParts,
                                                           const CBodyFromEdgeToParameters& parameters)
{
    // Written out by hand because the new parts come first in this signature, while the macro
    // above expects the parameters first.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(parameters); },
        [&] { return CGeomOperationsManager::CreateObjectFromEdges(newParts, parameters); });
}

#undef SOLIDRA_RECORDED_CREATION
#undef SOLIDRA_RECORDED_OPERATION
#undef SOLIDRA_RECORDED_SPLITTING

bool CGeomOperationsManagerRecorder::ImportNativeBodies(const CNativeBodyParameters& parameters,
                                                        std::vector<IPart*>& parts, std::vector<int>& csIDs,
                                                        CSolidraIDMap* idMap, bool keepBoundingBox)
{
    // Both lambdas capture by reference, which holds because RecordThenRun calls them before it
    // returns. The output containers are therefore the caller's own, filled directly by the base
    // method.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(parameters); },
        [&] { return CGeomOperationsManager::ImportNativeBodies(parameters, parts, csIDs, idMap, keepBoundingBox); });
}

CPart* CGeomOperationsManagerRecorder::DuplicateMirror(const CDuplicateMirrorParameters& parameters,
                                                       CSolidraIDMap* idMap)
{
    // Only the parameters go to the recorder. The ID map pointer is handed to the base method as
    // it came, null included.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(parameters); },
        [&] { return CGeomOperationsManager::DuplicateMirror(parameters, idMap); });
}

bool CGeomOperationsManagerRecorder::DuplicateAlongLine(const CDuplicateAlongLineParameters& parameters,
                                                        std::vector<IPart*>& newParts,
                                                        std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps)
{
    // The new parts and the ID maps are for the caller and take no part in the record. The
    // optional map list is passed on untested, so the base method decides what a null pointer
    // means.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(parameters); },
        [&] { return CGeomOperationsManager::DuplicateAlongLine(parameters, newParts, idMaps); });
}

bool CGeomOperationsManagerRecorder::DuplicateAroundAxis(const CDuplicateAroundAxisParameters& parameters,
                                                         std::vector<IPart*>& newParts,
                                                         std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps)
{
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(parameters); },
        [&] { return CGeomOperationsManager::DuplicateAroundAxis(parameters, newParts, idMaps); });
}

bool CGeomOperationsManagerRecorder::HealObject(int mode, const MendParameters& parameters)
{
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(parameters); },
        [&] { return CGeomOperationsManager::HealObject(mode, parameters); });
}

bool CGeomOperationsManagerRecorder::AnalyzeObject(ObjectAnalysisData& data, const ObjectAnalysisParameters& parameters)
{
    // An analysis is recorded like the other operations, and its findings reach the caller through
    // the data argument that the base method receives.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(parameters); },
        [&] { return CGeomOperationsManager::AnalyzeObject(data, parameters); });
}

// ---- records built from the arguments ----

bool CGeomOperationsManagerRecorder::CoverLines(const CLocalOperationParameters& parameters)
{
    // CoverLines and CoverSurfaces take the same parameter class, so recording it directly would
    // choose the same overload for both. The separate record types keep the two operations apart
    // in the recording.
    const GeomCoreReplay::CCoverLineParametersReplay record(parameters);
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(record); },
        [&] { return CGeomOperationsManager::CoverLines(parameters); });
}

bool CGeomOperationsManagerRecorder::CoverSurfaces(const CLocalOperationParameters& parameters)
{
    // The surface counterpart of the record in CoverLines. Exchanging the two types would still
    // compile, but would record the other operation.
    const GeomCoreReplay::CCoverSurfaceParametersReplay record(parameters);
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(record); },
        [&] { return CGeomOperationsManager::CoverSurfaces(parameters); });
}

// The parts to split arrive beside the parameters, not inside them, so a joint record is needed to
// keep both. Recording the parameters alone would lose which parts were cut.
void CGeomOperationsManagerRecorder::Split(std::vector<IPart*>& newParts, const std::vector<int>& partIDs,
                                           const CSplitToParameters& parameters)
{
    const GeomCoreReplay::CSplitToParametersReplay record(parameters, partIDs);
    // The base method returns nothing, so the helper's deduced type is void here and there is no
    // result to pass on.
    RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(record); },
        [&] { CGeomOperationsManager::Split(newParts, partIDs, parameters); });
}

bool CGeomOperationsManagerRecorder::AlignFaces(const std::vector<int>& baseFaceIDs,
                                                const std::vector<int>& snappedFaceIDs,
                                                const std::vector<int>& relativeOrientations)
{
    // The record wants flags, so the integers are converted one by one: 0 becomes false and any
    // other value true. For example {0, 1, 2} is recorded as {false, true, true}, while the base
    // method still receives the original integers.
    const std::vector<bool> orientations(relativeOrientations.begin(), relativeOrientations.end());
    // Plain ID lists carry no link to a model, so the manager is passed to the record explicitly,
    // as in the other records built from bare IDs below.
    const GeomCoreReplay::CAlignFacesParametersReplay record(GetGeometryManager(), baseFaceIDs, snappedFaceIDs,
                                                             orientations);
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(record); },
        [&] { return CGeomOperationsManager::AlignFaces(baseFaceIDs, snappedFaceIDs, relativeOrientations); });
}

bool CGeomOperationsManagerRecorder::RemoveFaces(const std::vector<int>& faceIDs)
{
    // Constructed ahead of the removal, while the listed faces are still in the model that the
    // manager gives access to.
    const GeomCoreReplay::CRemoveFacesParametersReplay record(GetGeometryManager(), faceIDs);
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(record); },
        [&] { return CGeomOperationsManager::RemoveFaces(faceIDs); });
}

CPart* CGeomOperationsManagerRecorder::ClonePart(int partID)
{
    // Cloning has an ordinary parameter class, so no special replay record is needed. The object
    // is made here for the recorder only, and the base method works from the bare part ID.
    const CCloneToParameters record(GetGeometryManager(), partID);
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(record); },
        [&] { return CGeomOperationsManager::ClonePart(partID); });
}

CPart* CGeomOperationsManagerRecorder::ConvertWireToPolyline(int partID, bool deleteWire, bool useCurrentCS)
{
    // Both flags belong in the record, since they change the outcome: whether the wire survives
    // and which system the polyline is made in. The record is complete before the base method can
    // delete the wire.
    const GeomCoreReplay::CConvertWireToPolylineParametersReplay record(GetGeometryManager(), partID, deleteWire,
                                                                        useCurrentCS);
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(record); },
        [&] { return CGeomOperationsManager::ConvertWireToPolyline(partID, deleteWire, useCurrentCS); });
}

CPart* CGeomOperationsManagerRecorder::GenerateHistory(int partID, bool deleteSource, bool useCurrentCS,
                                                       CSolidraIDMap* idMap)
{
    // The part ID and the two flags describe the command and are recorded. The ID map is passed to
    // the base method only. As the source may be deleted, the record has to be built first.
    const GeomCoreReplay::CGenerateHistoryParametersReplay record(GetGeometryManager(), partID, deleteSource,
                                                                  useCurrentCS);
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(record); },
        [&] { return CGeomOperationsManager::GenerateHistory(partID, deleteSource, useCurrentCS, idMap); });
}

bool CGeomOperationsManagerRecorder::RemoveEdge(int edgeID)
{
    // The edge ID is captured before the edge goes, in the same way as in RemoveFaces.
    const GeomCoreReplay::CRemoveEdgeParametersReplay record(GetGeometryManager(), edgeID);
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperation(record); },
        [&] { return CGeomOperationsManager::RemoveEdge(edgeID); });
}

// ---- records of their own ----

bool CGeomOperationsManagerRecorder::DeletePart(int partID)
{
    // RecordDelete takes five ID lists in a fixed order: entity lists, parts, coordinate systems,
    // points, planes. Deleting part 7 is recorded as ({}, {7}, {}, {}, {}). The lists are told
    // apart by position alone, so an ID put in the wrong place would still compile and would
    // record the deletion of another kind of object.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordDelete({}, {partID}, {}, {}, {}); },
        [&] { return CGeomOperationsManager::DeletePart(partID); });
}

bool CGeomOperationsManagerRecorder::DeleteCoordinateSystem(int csID)
{
    // The coordinate system uses the third position. Objects that the base method deletes along
    // with it are not recorded separately, because the recorder is suspended by then.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordDelete({}, {}, {csID}, {}, {}); },
        [&] { return CGeomOperationsManager::DeleteCoordinateSystem(csID); });
}

bool CGeomOperationsManagerRecorder::DeleteEntityList(int listID)
{
    // Entity lists come first in the record, ahead of the parts.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordDelete({listID}, {}, {}, {}, {}); },
        [&] { return CGeomOperationsManager::DeleteEntityList(listID); });
}

bool CGeomOperationsManagerRecorder::DeletePoint(int pointID)
{
    // Points take the fourth position, directly before the planes, so these two are easy to swap
    // by mistake.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordDelete({}, {}, {}, {pointID}, {}); },
        [&] { return CGeomOperationsManager::DeletePoint(pointID); });
}

bool CGeomOperationsManagerRecorder::DeletePlane(int planeID)
{
    // Planes take the fifth and last position.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordDelete({}, {}, {}, {}, {planeID}); },
        [&] { return CGeomOperationsManager::DeletePlane(planeID); });
}

bool CGeomOperationsManagerRecorder::DeleteLastOperation(const std::vector<int>& partIDs)
{
    // The whole list is one record, so deleting the last operation of three parts is replayed as
    // one command and not as three.
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordDeleteLastOperation(partIDs); },
        [&] { return CGeomOperationsManager::DeleteLastOperation(partIDs); });
}

void CGeomOperationsManagerRecorder::PurgeHistory(const std::vector<int>& partIDs)
{
    // The record names only the requested parts. The further parts, systems, points and planes
    // that go with them are worked out again from the model whenever the purge runs. A purge that
    // stops early, for lack of IDs or of a kernel, has been recorded all the same.
    RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordPurgeHistory(partIDs); },
        [&] { CGeomOperationsManager::PurgeHistory(partIDs); });
}

void CGeomOperationsManagerRecorder::OperationEdit(CGeometryDependencyObject* edited, bool regenerate)
{
    // The recorder receives the edited object before the base method acts on it, so it reads the
    // edit and not the state after a regeneration.
    RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordOperationEdit(edited, regenerate); },
        [&] { CGeomOperationsManager::OperationEdit(edited, regenerate); });
}

void CGeomOperationsManagerRecorder::UpdateAllDerivedData(IGeometryManagerInstance* instance, bool withUndo)
{
    // The recorder names the instance by whether it is the main one.
    RecordThenRun(
        GetGeometryManager(),
        [&](auto& recorder) {
            // The cast gives null when the instance is not a model instance, and the recorder has
            // to accept that. The base method gets the original pointer, so the cast affects the
            // record alone.
            recorder.RecordUpdateAllDerivedData(dynamic_cast<IModelInstance*>(instance), withUndo);
        },
        [&] { CGeomOperationsManager::UpdateAllDerivedData(instance, withUndo); });
}

bool CGeomOperationsManagerRecorder::CopyParts(const std::vector<int>& partIDs, io::CBlock& block,
                                               CopyPartsReferences& record)
{
    // Goes through this class's CopyObjects with no planes and no points, so the copy is recorded
    // once and the block is remembered there. Wrapping this call in RecordThenRun as well would
    // suspend the recorder before CopyObjects reached it.
    return CopyObjects(partIDs, {}, {}, block, record);
}

bool CGeomOperationsManagerRecorder::CopyObjects(const std::vector<int>& partIDs, const std::vector<int>& planeIDs,
                                                 const std::vector<int>& pointIDs, io::CBlock& block,
                                                 CopyPartsReferences& record)
{
    // The result is kept in a variable instead of being returned at once, because the block is
    // filled by this call and must be remembered afterwards.
    const bool copied = RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordCopyParts(partIDs); },
        [&] { return CGeomOperationsManager::CopyObjects(partIDs, planeIDs, pointIDs, block, record); });
    // Done whether or not the copy succeeded, so the remembered block is the one left by the
    // latest attempt. PasteParts depends on this assignment to recognise its input.
    m_lastCopyBlock = block;
    return copied;
}

// Blocks are compared by their text, so a block that was stored and read back still matches if its
// text is the same. Only the latest copy counts: after copying A and then B, a paste of A is
// recorded with its content.
bool CGeomOperationsManagerRecorder::PasteParts(const io::CBlock& block, ISolidraIDMap& map)
{
    // The replay makes the same copy before it pastes: a paste of exactly
    // that block needs no content. Any other block is recorded whole, so the
    // replay pastes what was pasted here.
    const bool sameAsCopy = io::BlockToText(block) == io::BlockToText(m_lastCopyBlock);
    // The choice concerns the record only. The base method is given the caller's block in both
    // cases, so the paste itself does not depend on the comparison.
    return RecordThenRun(
        GetGeometryManager(),
        [&](auto& recorder) { recorder.RecordPasteParts(sameAsCopy ? io::CBlock(AString()) : block); },
        [&] { return CGeomOperationsManager::PasteParts(block, map); });
}

// Unlike PasteParts, this records the full block without comparing it to the last copy, so its
// replay does not depend on an earlier copy. The remembered block is neither read nor changed
// here.
bool CGeomOperationsManagerRecorder::PasteOverParts(const io::CBlock& block)
{
    return RecordThenRun(
        GetGeometryManager(), [&](auto& recorder) { recorder.RecordPasteOverParts(block); },
        [&] { return CGeomOperationsManager::PasteOverParts(block); });
}
