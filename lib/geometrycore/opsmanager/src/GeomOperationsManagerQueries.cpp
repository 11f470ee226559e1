// Look-ups over the model: names of everything, the creating operation of a
// part and the entities its identity named, positions on edges and vertices.
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"

namespace {
// Works for the manager's different ID-keyed maps. A null entry raises the assertion with the
// given text and is then skipped, so it adds no name.
template <class Map>
void AppendNames(const Map& map, std::vector<AString>& names, const char* assertText)
{
    for (const auto& [id, object] : map) {
        TAV_ASSERT_TEXT(object, assertText);
        if (object)
            names.push_back(object->GetName());
    }
}
} // namespace

// Names are appended without clearing the list or dropping duplicates. Operand parts are included
// along with the live ones, so a name held only by a consumed part is reported as well.
void CGeomOperationsManager::GetAllObjectNames(std::vector<AString>& names) const
{
    AppendNames(m_parts, names, "part");
    AppendNames(m_operandParts, names, "part");
    AppendNames(m_planes, names, "plane");
    AppendNames(m_points, names, "point");
    AppendNames(m_coordinateSystems, names, "coordinateSystem");
    AppendNames(m_entityLists, names, "geList");
}

// Takes the front of the part's operation list as the operation that created it. The answer is
// null for an unknown part, for an empty list, and for a first entry of another type, which also
// asserts.
CGeometryOperation* CGeomOperationsManager::GetFirstGeometryOperation(int partID) const
{
    CPart* part = FindPart(partID, false);
    // The empty test must come before front(), which is undefined on an empty container.
    if (!part || part->GetOperationList().empty())
        return nullptr;
    auto* operation = dynamic_cast<CGeometryOperation*>(part->GetOperationList().front());
    TAV_ASSERT_TEXT(operation, "oper");
    return operation;
}

// A null answer covers both a missing creating operation and one without an identity, so callers
// need a single test.
COperationIdentity* CGeomOperationsManager::GetCreatingOperationIdentity(int partID) const
{
    CGeometryOperation* operation = GetFirstGeometryOperation(partID);
    return operation ? operation->GetIdentity() : nullptr;
}

// Resolves a name in two steps: the creating operation's identity gives the ID, then the main
// instance confirms that the entity still exists. Kind 0 means face, 1 means edge and any other
// value vertex. An edge named at creation but later consumed by a fillet gives the invalid ID.
int CGeomOperationsManager::GetEntityIDByName(const AString& name, int partID, int kind) const
{
    const COperationIdentity* identity = GetCreatingOperationIdentity(partID);
    IModelInstance* main = m_geomManager->GetMainInstance();
    if (!identity || !main)
        return id::invalidID;
    // Only an entity that the evaluated body still has is answered.
    switch (kind) {
    case 0: {
        const int id = static_cast<int>(identity->GetFaceIDByName(name));
        // The temporary handle gives its reference back at the end of the statement. The local
        // variable does not hide the scope in id::invalidID, because a name before :: is looked up
        // without regard to variables.
        return FaceHandle(main->FindFace(id)) ? id : id::invalidID;
    }
    case 1: {
        const int id = static_cast<int>(identity->GetEdgeIDByName(name));
        return EdgeHandle(main->FindEdge(id)) ? id : id::invalidID;
    }
    default: {
        const int id = static_cast<int>(identity->GetVertexIDByName(name));
        return VertexHandle(main->FindVertex(id)) ? id : id::invalidID;
    }
    }
}

int CGeomOperationsManager::GetFaceIDByName(const AString& name, int partID) const
{
    return GetEntityIDByName(name, partID, 0);
}

int CGeomOperationsManager::GetEdgeIDByName(const AString& name, int partID) const
{
    return GetEntityIDByName(name, partID, 1);
}

int CGeomOperationsManager::GetVertexIDByName(const AString& name, int partID) const
{
    return GetEntityIDByName(name, partID, 2);
}

// False means there is no main instance, no such edge, or a parameter the edge could not evaluate.
// The parameter is passed on without a range check, and the position should be used only after
// true.
bool CGeomOperationsManager::GetPointOnEdge(CPos3D& position, int edgeID, double t) const
{
    IModelInstance* main = m_geomManager->GetMainInstance();
    // The instance answers a new reference, given back when the handle goes.
    const EdgeHandle edge(main ? main->FindEdge(edgeID) : nullptr);
    return edge && edge->GetPointAtParameter(t, position);
}

// On failure the position is left as the caller set it, since it is written only after the vertex
// was found.
bool CGeomOperationsManager::GetVertexPosition(CPos3D& position, int vertexID) const
{
    IModelInstance* main = m_geomManager->GetMainInstance();
    const VertexHandle vertex(main ? main->FindVertex(vertexID) : nullptr);
    if (!vertex)
        return false;
    position = vertex->GetPosition();
    return true;
}
