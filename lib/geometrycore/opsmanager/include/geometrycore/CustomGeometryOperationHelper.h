#pragma once
// CustomGeometryOperationHelper: one run of a custom geometry operation, an
// operation the kernel carries out as a whole on chosen parts, faces, edges
// and vertices (CCustomGeometryOperationParameters). The result is not
// history: each part the operation edits becomes a native-body part (its
// history purged first) whose kept body is replaced by the edited copy with
// undo, each body it makes becomes a new native-body part named from
// "CustomGeomOpPart" in the global coordinate system, and each part it
// reports for deletion is deleted.
//
// The kernel is asked twice: a preview that tells which parts will be edited
// and consumed, then the real run. The real run works on copies of the
// bodies of both the edited and the consumed parts, so that a refused run
// leaves every part with its own, unchanged body; the copies are dropped.
// Must run inside an open operation bracket; everything it changes is a step
// of that bracket.
#include <map>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class CGeomOperationsManager;
class CCustomGeometryOperationParameters;
class IModelInstance;
class INativeKernel;

// The named position handed to the kernel's real run; the command passes an empty one.
struct CustomOperationPosition {
    AString name;
    CPos3D point;
};

class CustomGeometryOperationHelper {
public:
    explicit CustomGeometryOperationHelper(CGeomOperationsManager* oprnsMgr) : m_oprnsMgr(oprnsMgr) {}
    CustomGeometryOperationHelper(const CustomGeometryOperationHelper&) = delete;
    CustomGeometryOperationHelper& operator=(const CustomGeometryOperationHelper&) = delete;
    ~CustomGeometryOperationHelper();

    // True when the kernel ran the operation and the model took its result;
    // false when the preview or the run was refused, an edited part cannot
    // become a native-body part, or an entity is missing from a copy.
    bool Run(const CustomOperationPosition& position, const CCustomGeometryOperationParameters* parameters);

private:
    // The record's parts, faces, edges and vertices from the main instance.
    void CollectEntities(const CCustomGeometryOperationParameters& parameters);
    // A copy (IDs kept) of each part's body, entered under its part ID.
    bool CopyBodiesOfParts(const std::vector<id::ID>& partIDs);
    // The collected bodies and entities of copied parts looked up in the copies.
    bool RemapEntitiesToClones();
    bool RunOnClones(const CustomOperationPosition& position, const CCustomGeometryOperationParameters& parameters,
                     std::vector<IBody*>& newBodies, std::vector<id::ID>& deletedPartIDs);
    // In each copy of an edited part, every face and edge ID that occurs more
    // than once is cleared on each of them (vertex IDs stay).
    void ClearDuplicateIDs();
    void CreatePartsFromBodies(const std::vector<IBody*>& newBodies);
    void ReplaceEditedBodies();
    void DeleteParts(const std::vector<id::ID>& partIDs);
    void ReleaseCollected();
    void DropCopies();

    CGeomOperationsManager* m_oprnsMgr;
    IModelInstance* m_main = nullptr;
    INativeKernel* m_kernel = nullptr;
    std::map<int, IBody*> m_partBodies;
    std::map<int, FaceHandle> m_faces;
    std::map<int, EdgeHandle> m_edges;
    std::map<int, VertexHandle> m_vertices;
    std::map<int, IBody*> m_copies;  // owned until they replace kept bodies
    std::vector<id::ID> m_editedPartIDs;
};
