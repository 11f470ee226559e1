/*
 * Lets callers query and edit a design's model without knowing the class that does the work. A
 * caller fills a parameter record, passes it by const reference to the matching operation and gets
 * back a part, a flag or a list of new parts. Objects are named across calls by integer IDs, which
 * the look-ups turn into pointers and which the parameter records can store. Look-ups are const,
 * while editing operations are not. The interface itself holds no state, so whatever lasts between
 * calls belongs to the implementation.
 */
#pragma once
// IGeomOperationsManager: the operations manager of a design as the rest of
// the desktop calls it: the model's parts, planes, points, coordinate
// systems and entity lists, every creating and editing operation, copy and
// paste, deletion, purging, import and body edits, and names. Operations
// that change the model run between the geometry manager's start- and
// end-operation. Pointers answered are owned by the manager; a creator
// answers null (or false) when it made nothing. Every operation but the
// two part look-ups has a body that does nothing and answers none, so a
// double overrides only what it is asked.
#include <memory>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"

namespace io {
class CBlock;
class CReadError;
} // namespace io
// Declarations without definitions are enough here because the signatures name these types only
// through pointers and references. Taking one by value, or using a member in a default body, would
// need its header and would pull that header into every file that includes this one.
class CDataExchangeContext;
class VariableValues;
class IPart;
class IGeometryOperation;
class IGeometryManagerInstance;
class IPlane3DDefinition;
class IPoint3DDefinition;
class ICoordinateSystem;
class IGeometryEntityListOperation;
class ISolidraIDMap;
class CSolidraIDMap;
class CopyPartsReferences;
class ObjectAnalysisData;
class ObjectAnalysisParameters;
class MendParameters;
class DefeatureParameters;
struct CustomOperationPosition;
class CCustomGeometryOperationParameters;
class CNativeBodyParameters;
class CBoxParameters;
class CCylinderParameters;
class CPolyhedronParameters;
class CSphereParameters;
class CTorusParameters;
class CConeParameters;
class CHelixParameters;
class CCircleParameters;
class CEllipseParameters;
class CArcParameters;
class CRectangleParameters;
class CRegularPolygonParameters;
class CBondwireParameters;
class CUniteParameters;
class CSubtractParameters;
class CIntersectParameters;
class CStitchParameters;
class CImprintParameters;
class CProjectParameters;
class CTranslateParameters;
class CRotateParameters;
class CScaleParameters;
class CMirrorParameters;
class CAxisSweepParameters;
class CVectorSweepParameters;
class CPathSweepParameters;
class CFilletParameters;
class CChamferParameters;
class CPlaneParameters;
class CPointParameters;
class CRelativeCSParameters;
class CFaceCSParameters;
class CDuplicateAlongLineParameters;
class CDuplicateAroundAxisParameters;
class CDuplicateMirrorParameters;
class CPolylineParameters;
class CConnectParameters;
class COffsetParameters;
class CSheetThickenParameters;
class CSectionToParameters;
class CSplitToParameters;
class CSeparateToParameters;
class CLocalOperationParameters;
class CUncoverFacesParameters;
class CMoveFacesParameters;
class CMoveEdgesParameters;
class CDetachFacesToParameters;
class CDetachEdgesToParameters;
class CBodyFromFaceToParameters;
class CBodyFromEdgeToParameters;
class CSweepFaceAlongNormalToParameters;
class CRegionParameters;
class CUserDefinedPrimitiveParameters;
class CEquationBasedCurveParameters;
class CEquationBasedSurfaceParameters;
class CGeometryEntityListParameters;
class CDeleteOperationParameters;
class CWrapSheetParameters;

// Only GetParts and GetPart are pure, so the compiler demands just those two from an
// implementation. If a signature changes here and the implementing class does not mark its method
// override, that class still compiles and callers silently reach the empty body below. Change both
// sides together and keep override on the implementing side.
class IGeomOperationsManager {
public:
    // Virtual, so that deleting an implementation through a pointer to this interface runs the
    // implementation's destructor.
    virtual ~IGeomOperationsManager() = default;

    // No further interfaces: null for every key.
    virtual void* QueryInterface(const char* key) { return nullptr; }
    // Appends the model's top-level parts in order; with `withOperands` the
    // parts used as operands of other parts too.
    virtual void GetParts(std::vector<IPart*>& parts, bool withOperands) const = 0;
    // The history object of that ID (an operation, plane, point or
    // coordinate system), or null.
    virtual IGeometryOperation* GetOperation(int id) const { return nullptr; }
    // The top-level part of that ID (with `withOperands` also an operand part), or null.
    virtual IPart* GetPart(int partID, bool withOperands) const = 0;
    // Appends the planes (the points, the coordinate systems) in ID order.
    virtual void GetPlanes(std::vector<IPlane3DDefinition*>& planes) const {}
    // The look-up is const, yet the pointer it answers is not, so the plane can be changed through
    // it. Test for null first, since an ID may name no plane.
    virtual IPlane3DDefinition* GetPlane(int id) const { return nullptr; }

    // ---- native bodies and creators ----
    virtual bool ImportNativeBodies(const CNativeBodyParameters& parameters, std::vector<IPart*>& parts,
                                    std::vector<int>& csIDs, CSolidraIDMap* idMap, bool keepBoundingBox)
    {
        // The lists and the map are left exactly as they were passed. A caller that reuses them
        // must go by the result and not by whether they are empty.
        return false;
    }
    virtual bool ExportNativeBodies(const AString& fileName, const VariableValues* variation) { return false; }
    // The answer is a flag and not a part, so a caller that needs what was made has to look it up
    // afterwards.
    virtual bool CreateCustomGeometryOperation(const CustomOperationPosition& position,
                                               const CCustomGeometryOperationParameters& parameters) { return false; }
    // The default for cs, here and in the other creators, is chosen by the static type of the call
    // and not by the override that runs. An override that states another default would behave
    // differently through this interface than through its own class, so keep it nullptr on both
    // sides.
    virtual IPart* CreateBox(const CBoxParameters& parameters, ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual IPart* CreateCylinder(const CCylinderParameters& parameters,
                                  ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual IPart* CreateRegularPolyhedron(const CPolyhedronParameters& parameters,
                                           ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual IPart* CreateSphere(const CSphereParameters& parameters,
                                ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual IPart* CreateTorus(const CTorusParameters& parameters, ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual IPart* CreateCone(const CConeParameters& parameters, ICoordinateSystem* cs = nullptr) { return nullptr; }
    // Serves both the helix and the spiral: the record's spiral flag tells them apart, so set it
    // before the call. Unlike the neighbouring creators it takes no coordinate system and answers
    // no part, because the record names an existing profile part by ID.
    virtual bool CreateHelix(const CHelixParameters& parameters) { return false; }
    virtual IPart* CreateCircle(const CCircleParameters& parameters,
                                ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual IPart* CreateEllipse(const CEllipseParameters& parameters,
                                 ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual IPart* CreateArc(const CArcParameters& parameters, ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual IPart* CreateRectangle(const CRectangleParameters& parameters,
                                   ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual IPart* CreateRegularPolygon(const CRegularPolygonParameters& parameters,
                                        ICoordinateSystem* cs = nullptr) { return nullptr; }
    // Takes the bond wire record, whose wire type is a plain int that should be one of the
    // WireType numbers 0 to 2.
    virtual IPart* CreateBondWire(const CBondwireParameters& parameters,
                                  ICoordinateSystem* cs = nullptr) { return nullptr; }

    // ---- booleans, transforms, sweeps, deletion ----
    virtual bool Unite(const CUniteParameters& parameters) { return false; }
    // As with the other booleans, the parts concerned are named inside the record. The flag says
    // whether the operation succeeded, not why it failed.
    virtual bool Subtract(const CSubtractParameters& parameters) { return false; }
    virtual bool Intersect(const CIntersectParameters& parameters) { return false; }
    virtual bool Stitch(const CStitchParameters& parameters) { return false; }
    virtual bool Imprint(const CImprintParameters& parameters) { return false; }
    virtual bool ImprintProjection(const CProjectParameters& parameters) { return false; }
    // Takes a bare ID instead of a record, and the copy is reached through the answered pointer.
    // Null means there is no copy to go on with.
    virtual IPart* ClonePart(int partID) { return nullptr; }
    virtual bool Move(const CTranslateParameters& parameters) { return false; }
    virtual bool Rotate(const CRotateParameters& parameters) { return false; }
    virtual bool Scale(const CScaleParameters& parameters) { return false; }
    virtual bool Mirror(const CMirrorParameters& parameters) { return false; }
    virtual bool SweepAroundAxis(const CAxisSweepParameters& parameters) { return false; }
    virtual bool SweepAlongVector(const CVectorSweepParameters& parameters) { return false; }
    virtual bool SweepAlongPath(const CPathSweepParameters& parameters) { return false; }
    // The reference from IPart::GetName is valid only while the part exists, so copy a name that
    // is still needed, for a message say, before deleting.
    virtual bool DeletePart(int partID) { return false; }
    // Answers nothing, so the caller cannot learn from the call whether any history was purged.
    virtual void PurgeHistory(const std::vector<int>& partIDs) {}
    // Takes the same ID list as PurgeHistory but is const, so the text can be fetched before the
    // purge is started. The body here leaves the text alone, so pass in an empty string.
    virtual void GetPurgeHistoryMessage(AString& text, const std::vector<int>& partIDs) const {}
    virtual bool Fillet(const CFilletParameters& parameters) { return false; }
    virtual bool Chamfer(const CChamferParameters& parameters) { return false; }

    // ---- planes, points, coordinate systems ----
    virtual IPlane3DDefinition* CreatePlane(const CPlaneParameters& parameters) { return nullptr; }
    virtual bool DeletePlane(int planeID) { return false; }
    // Appends without clearing: a vector that already holds 2 pointers and a model with 3 points
    // give 5 entries. Clear the vector first when it is reused.
    virtual void GetPoints(std::vector<IPoint3DDefinition*>& points) const {}
    virtual IPoint3DDefinition* GetPoint(int id) const { return nullptr; }
    virtual IPoint3DDefinition* CreatePoint(const CPointParameters& parameters) { return nullptr; }
    virtual bool DeletePoint(int pointID) { return false; }
    virtual void GetCoordinateSystems(std::vector<ICoordinateSystem*>& systems) const {}
    virtual ICoordinateSystem* GetCoordinateSystem(int id) const { return nullptr; }
    // The system answered here or by CreateFaceCS has the type that the creators take as cs, so it
    // can be passed straight on after a null test.
    virtual ICoordinateSystem* CreateRelativeCS(const CRelativeCSParameters& parameters) { return nullptr; }
    virtual ICoordinateSystem* CreateFaceCS(const CFaceCSParameters& parameters) { return nullptr; }
    virtual bool DeleteCoordinateSystem(int csID) { return false; }

    // ---- new parts from parts, local edits ----
    virtual bool DuplicateAlongLine(const CDuplicateAlongLineParameters& parameters, std::vector<IPart*>& newParts,
                                    std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps = nullptr) { return false; }
    // Pass idMaps only when the ID maps are wanted; null skips them. The maps are held by
    // unique_ptr, so they are freed with the caller's vector, and the code that destroys that
    // vector needs the full definition of CSolidraIDMap. The pointers in newParts, by contrast,
    // must not be deleted by the caller.
    virtual bool DuplicateAroundAxis(const CDuplicateAroundAxisParameters& parameters, std::vector<IPart*>& newParts,
                                     std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps = nullptr) { return false; }
    // Mirroring answers a single part, so there is no list, and the optional map is one object
    // that the caller creates and keeps.
    virtual IPart* DuplicateMirror(const CDuplicateMirrorParameters& parameters,
                                   CSolidraIDMap* idMap = nullptr) { return nullptr; }
    virtual IPart* CreatePolyline(const CPolylineParameters& parameters,
                                  ICoordinateSystem* cs = nullptr) { return nullptr; }
    // Two bool flags follow each other, and swapping them compiles: (id, true, false) deletes the
    // wire and does not use the current coordinate system, while (id, false, true) does the
    // reverse.
    virtual IPart* ConvertWireToPolyline(int partID, bool deleteWire, bool useCurrentCS) { return nullptr; }
    // The flags come in the same order as in ConvertWireToPolyline. The map has no default
    // argument, so a caller that does not want it must pass null explicitly.
    virtual IPart* GenerateHistory(int partID, bool deleteSource, bool useCurrentCS,
                                   CSolidraIDMap* idMap) { return nullptr; }
    virtual bool Connect(const CConnectParameters& parameters) { return false; }
    virtual bool OffsetFaces(const COffsetParameters& parameters) { return false; }
    virtual bool ThickenSheet(const CSheetThickenParameters& parameters) { return false; }
    virtual IPart* Section(const CSectionToParameters& parameters) { return nullptr; }
    // There is no result value, so new parts show only in the list. Note its size before the call:
    // if it was 0 and is still 0 afterwards, no part was added.
    virtual void Split(std::vector<IPart*>& newParts, const std::vector<int>& partIDs,
                       const CSplitToParameters& parameters) {}
    // Has a flag as well as the list, so failure can be told from success without comparing sizes.
    // The list comes last here, while Split takes it first.
    virtual bool SeparateBody(const CSeparateToParameters& parameters, std::vector<IPart*>& newParts) { return false; }
    // CoverLines and CoverSurfaces take the same record type, so the choice lies in the method
    // called and the compiler cannot catch a mix-up.
    virtual bool CoverLines(const CLocalOperationParameters& parameters) { return false; }
    virtual bool CoverSurfaces(const CLocalOperationParameters& parameters) { return false; }
    virtual bool UncoverFaces(const CUncoverFacesParameters& parameters) { return false; }
    virtual bool MoveFaces(const CMoveFacesParameters& parameters) { return false; }
    virtual bool MoveEdges(const CMoveEdgesParameters& parameters) { return false; }
    virtual bool DetachFaces(const CDetachFacesToParameters& parameters,
                             std::vector<IPart*>& newParts) { return false; }
    virtual bool DetachEdges(const CDetachEdgesToParameters& parameters,
                             std::vector<IPart*>& newParts) { return false; }
    virtual bool CreateObjectFromFaces(const CBodyFromFaceToParameters& parameters,
                                       std::vector<IPart*>& newParts) { return false; }
    // The list comes before the record, the reverse of CreateObjectFromFaces. An override written
    // in the other order would be a different function and would not replace this one.
    virtual bool CreateObjectFromEdges(std::vector<IPart*>& newParts,
                                       const CBodyFromEdgeToParameters& parameters) { return false; }
    virtual bool SweepFaceAlongNormal(const CSweepFaceAlongNormalToParameters& parameters,
                                      std::vector<IPart*>& newParts) { return false; }
    // Takes no coordinate system, unlike the primitive creators. HasRegion and GetRegionPartID
    // tell afterwards what the model holds.
    virtual IPart* CreateRegion(const CRegionParameters& parameters) { return nullptr; }
    virtual IPart* CreateUserDefinedPart(const CUserDefinedPrimitiveParameters& parameters,
                                         ICoordinateSystem* cs = nullptr) { return nullptr; }

    // ---- entities by name and position ----
    virtual int GetFaceIDByName(const AString& name, int partID) const { return id::invalidID; }
    // The name is looked up together with a part ID, so the caller has to know the part first.
    // Compare the answer with id::invalidID before passing it to GetPointOnEdge or another query
    // by ID.
    virtual int GetEdgeIDByName(const AString& name, int partID) const { return id::invalidID; }
    virtual int GetVertexIDByName(const AString& name, int partID) const { return id::invalidID; }
    // Read the position only after a true answer; the body here answers false without writing to
    // it.
    virtual bool GetPointOnEdge(CPos3D& position, int edgeID, double t) const { return false; }
    virtual bool GetVertexPosition(CPos3D& position, int vertexID) const { return false; }
    virtual IPart* CreateEquationCurve(const CEquationBasedCurveParameters& parameters,
                                       ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual IPart* CreateEquationSurface(const CEquationBasedSurfaceParameters& parameters,
                                         ICoordinateSystem* cs = nullptr) { return nullptr; }
    virtual void GetAllObjectNames(std::vector<AString>& names) const {}

    // ---- copy and paste, entity lists, history deletion ----
    virtual bool CopyParts(const std::vector<int>& partIDs, io::CBlock& block,
                           CopyPartsReferences& record) { return false; }
    // Reads the block that CopyParts wrote, which is why the block is const here and not there.
    // The map is a required, changeable argument; a map of this type is what the parameter records
    // take in RemapIDs to carry their stored part IDs over to other ones.
    virtual bool PasteParts(const io::CBlock& block, ISolidraIDMap& map) { return false; }
    // Has no map argument, so the caller gets no old-to-new ID pairs from this form of pasting.
    virtual bool PasteOverParts(const io::CBlock& block) { return false; }
    virtual void GetEntityLists(std::vector<IGeometryEntityListOperation*>& lists, int kind) const {}
    virtual IGeometryEntityListOperation* GetEntityList(int id) const { return nullptr; }
    virtual IGeometryEntityListOperation* CreateEntityList(const CGeometryEntityListParameters& parameters)
    {
        // Null stands for no list made, so a caller must test it before asking for the new list's
        // ID.
        return nullptr;
    }
    virtual bool DeleteEntityList(int listID) { return false; }
    // Chooses by part: the caller gives part IDs and does not name the operations.
    // DeleteOperations takes a record for that instead.
    virtual bool DeleteLastOperation(const std::vector<int>& partIDs) { return false; }
    virtual bool DeleteOperations(const CDeleteOperationParameters& parameters) { return false; }
    virtual bool WrapSheet(const CWrapSheetParameters& parameters) { return false; }

    // ---- analysis and body edits ----
    virtual bool AnalyzeObject(ObjectAnalysisData& data, const ObjectAnalysisParameters& parameters) { return false; }
    virtual bool HealObject(int mode, const MendParameters& parameters) { return false; }
    // The three vectors have the same type, so an exchange of base and snapped faces compiles
    // unnoticed. Keep the order base, snapped, orientations in each override and call.
    virtual bool AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snappedFaceIDs,
                            const std::vector<int>& relativeOrientations) { return false; }
    // Takes a list of faces, while RemoveEdge takes one edge, so removing several edges needs one
    // call for each.
    virtual bool RemoveFaces(const std::vector<int>& faceIDs) { return false; }
    virtual bool Defeature(const DefeatureParameters& parameters) { return false; }
    virtual bool RemoveEdge(int edgeID) { return false; }

    // ---- region and names ----
    virtual bool HasRegion() const { return false; }
    virtual bool IsRegionPart(int partID) const { return false; }
    // This ID and the one from GetRegionOperationID are both plain ints but belong to different
    // look-ups: the part ID goes to GetPart, the operation ID to GetOperation. Either can be
    // id::invalidID, so test before the look-up.
    virtual int GetRegionPartID() const { return id::invalidID; }
    virtual int GetRegionOperationID() const { return id::invalidID; }
    // Whether the name may name a part; when not, `reason` says why.
    virtual bool IsNameValid(const AString& name, AString& reason) const { return false; }
    // Separate from IsNameValid and without a reason text, so a caller that needs both answers has
    // to ask both. The body here answers false, so a double that should accept new names must
    // override it.
    virtual bool IsNameUnique(const AString& name) const { return false; }
    // The first string receives the answer and the second is the input; both are AString, so check
    // the order at the call. The body here leaves the name as it was.
    virtual void GetUniqueName(AString& name, const AString& base) const {}
};
