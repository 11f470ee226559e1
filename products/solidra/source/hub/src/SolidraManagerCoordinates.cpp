// The hub's units, working coordinate system and face coordinate systems.
// A coordinate system's transform maps its local coordinates to global ones:
// column i of its rotation is its i-th axis in global coordinates and the
// translation column is its origin.
#include <optional>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "halvane/Variables.h"
#include "geomkernel/OperationKind.h"
#include "solidra/IHubCommands.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kFaceCSOperationType = 57;
constexpr int kPositionFaceCenter = 0;
constexpr int kPositionEdgeCenter = 1;
constexpr int kPositionOnVertex = 2;
} // namespace

// Both length conversions below take their unit from here, so they stay inverse to each other.
// Without a geometry manager that unit is the millimeter.
int CSolidraManager::GetModelLengthUnits() const
{
    return m_pGeometryManager ? m_pGeometryManager->GetModelUnits() : Units::kMillimeter;
}

// The value holds the SI amount along with its display unit: a length of 5 in a model in
// millimeters becomes 0.005 shown in millimeters.
Value CSolidraManager::LengthToValue(double length) const
{
    const int unit = GetModelLengthUnits();
    return Value(Units::ConvertToSI(length, unit), unit);
}

double CSolidraManager::ValueToLength(const Value& value) const
{
    // A typed expression's names resolve through the design's values when
    // the caller has none in force.
    const VariableValues* values = !value.IsConstant() && !VariableValuesContext::GetCurrent() && m_pGeometryManager
                                       ? m_pGeometryManager->GetMainVariableValues()
                                       : nullptr;
    // The optional keeps the context alive until the method returns, so it is in force while
    // GetValue evaluates the expression. It stays empty for constants and when the caller already
    // has a context, which is then not overridden.
    std::optional<VariableValuesContext> context;
    if (values)
        context.emplace(*values);
    return Units::ConvertFromSI(value.GetValue(), GetModelLengthUnits());
}

// Removes rounding residue: with a tolerance of 1e-6, 1e-9 becomes 0 and 0.5 is unchanged. Without
// a geometry manager the tolerance is 0 and nothing changes.
double CSolidraManager::SnapToZero(double x) const
{
    const double tolerance = m_pGeometryManager ? m_pGeometryManager->GetModelingTolerance() : 0;
    return std::abs(x) < tolerance ? 0 : x;
}

// Falls back to the global system when the current ID has none. Null remains possible, and the
// methods below then treat local and global coordinates as equal.
const CTransf3D* CSolidraManager::GetWorkingCSTransform() const
{
    if (!m_pGeometryManager)
        return nullptr;
    ICoordinateSystem* cs = m_pGeometryManager->GetCoordinateSystem(m_pGeometryManager->GetCurrentCoordSystemID());
    if (!cs)
        cs = m_pGeometryManager->GetCoordinateSystem(m_pGeometryManager->GetGlobalCoordinateSystemID());
    return cs ? cs->GetTransform() : nullptr;
}

CPos3D CSolidraManager::GetWorkingCSOrigin() const
{
    const CTransf3D* t = GetWorkingCSTransform();
    return t ? CPos3D((*t)(0, 3), (*t)(1, 3), (*t)(2, 3)) : CPos3D(0, 0, 0);
}

CUnitVector3D CSolidraManager::GetWorkingCSYAxis() const
{
    const CTransf3D* t = GetWorkingCSTransform();
    return t ? CUnitVector3D((*t)(0, 1), (*t)(1, 1), (*t)(2, 1)) : CUnitVector3D(0, 1, 0);
}

CUnitVector3D CSolidraManager::GetWorkingCSZAxis() const
{
    const CTransf3D* t = GetWorkingCSTransform();
    return t ? CUnitVector3D((*t)(0, 2), (*t)(1, 2), (*t)(2, 2)) : CUnitVector3D(0, 0, 1);
}

// Subtracts the origin and multiplies by the transposed rotation, which is its inverse as long as
// the axes are orthonormal. With the origin at (10, 0, 0) and a quarter turn about z, the point
// (10, 5, 0) gives the difference (0, 5, 0) and the local point (5, 0, 0).
CPos3D CSolidraManager::GlobalToWorkingCS(const CPos3D& p) const
{
    const CTransf3D* t = GetWorkingCSTransform();
    if (!t)
        return p;
    const double d[3] = {p.x() - (*t)(0, 3), p.y() - (*t)(1, 3), p.z() - (*t)(2, 3)};
    double q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = SnapToZero((*t)(0, i) * d[0] + (*t)(1, i) * d[1] + (*t)(2, i) * d[2]);
    return CPos3D(q[0], q[1], q[2]);
}

CPos3D CSolidraManager::WorkingCSToGlobal(const CPos3D& p) const
{
    const CTransf3D* t = GetWorkingCSTransform();
    if (!t)
        return p;
    const double l[3] = {p.x(), p.y(), p.z()};
    double q[3];
    // The reverse of GlobalToWorkingCS: (5, 0, 0) in that example turns into (0, 5, 0) and ends at
    // (10, 5, 0). Only the rotated part is snapped, before the origin is added, so a small origin
    // coordinate is not lost.
    for (int i = 0; i < 3; ++i)
        q[i] = SnapToZero((*t)(i, 0) * l[0] + (*t)(i, 1) * l[1] + (*t)(i, 2) * l[2]) + (*t)(i, 3);
    return CPos3D(q[0], q[1], q[2]);
}

// The copied transform is discarded; what counts is whether the main instance can supply one for
// this ID.
bool CSolidraManager::HasCoordinateSystemTransform(int csID) const
{
    IGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    CTransf3D transform;
    return main && main->GetCoordinateSystemTransformCopy(csID, transform);
}

int CSolidraManager::GetWorkingCS() const
{
    return m_pGeometryManager ? m_pGeometryManager->GetCurrentCoordSystemID() : id::invalidID;
}

bool CSolidraManager::SetWorkingCS(int csID, bool asCommand, bool force, IDesignInstance* instance)
{
    if (!m_pGeometryManager)
        return false;
    // Choosing the system that is already the working one also answers false, so false does not
    // mean that another system is in force. Force lifts only the block by a running GUI operation.
    if ((m_pGUIServices->IsInGUIOperation(true) && !force) || csID == GetWorkingCS() ||
        !HasCoordinateSystemTransform(csID))
        return false;
    if (asCommand) {
        // Answers whether the command ran and the system is the working one
        // now: the document and the history tree mark the new working system
        // on true, so a command that ran is not answered as refused.
        return m_hubCommands && m_hubCommands->SetWorkingCS(csID, instance) && GetWorkingCS() == csID;
    }
    return m_pGeometryManager->GetCoordinateSystem(csID) && m_pGeometryManager->SetCurrentCoordSystem(csID);
}

// A system counts as the face's own only if a face operation created it and its parameters name
// this face. Systems without an operation are passed over.
void CSolidraManager::GetFaceCoordinateSystems(int faceID, std::vector<int>& ids) const
{
    ids.clear();
    std::vector<ICoordinateSystem*> systems;
    GetAllCoordinateSystems(systems);
    for (ICoordinateSystem* cs : systems) {
        const IGeometryOperation* op = cs->GetOperationConst();
        auto* faceCS = dynamic_cast<const IFaceCSOperation*>(op);
        if (op && op->GetOperationType() == kFaceCSOperationType && faceCS && faceCS->GetParameters() &&
            faceCS->GetParameters()->GetFaceID() == faceID)
            ids.push_back(cs->GetID());
    }
}

// Looks at the first selected face only. If it has systems 4 and 7, a choice is needed while
// system 1 is the working one, but not while 4 or 7 is.
bool CSolidraManager::NeedsFaceCSChoice() const
{
    std::vector<int> faces;
    m_pDataServices->GetSelectedFaces(faces, true);
    if (faces.empty())
        return false;
    std::vector<int> systems;
    GetFaceCoordinateSystems(faces.front(), systems);
    if (systems.size() < 2)
        return false;
    return std::find(systems.begin(), systems.end(), GetWorkingCS()) == systems.end();
}

// True says that a creation was tried, and csID can still be invalidID then. False with a valid
// csID means that the face's single system was found; false with invalidID means no face, no main
// instance or several systems to choose from.
bool CSolidraManager::GetOrCreateFaceCS(int& csID)
{
    csID = id::invalidID;
    std::vector<int> faces;
    m_pDataServices->GetSelectedFaces(faces, true);
    IGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    if (faces.empty() || !main)
        return false;
    const int face = faces.front();
    const int part = main->GetBodyIDOfFace(face);
    std::vector<int> systems;
    GetFaceCoordinateSystems(face, systems);
    if (systems.size() == 1) {
        csID = systems.front();
        return false;
    }
    if (!systems.empty())
        return false;
    csID = CreateFaceCS(face, part);
    return true;
}

// The origin is the face's center. The axis point is the middle of the first straight edge, or
// else a vertex of the first edge, as on a disc with a round rim. The origin may be set even when
// the answer is false, so callers must go by the result.
bool CSolidraManager::GetFaceCenterCSPositions(int faceID, int partID, CGeometryPosition& origin,
                                               CGeometryPosition& axis) const
{
    VariableValues values;
    GetActiveVariableValues(values);
    auto* part = dynamic_cast<CPart*>(GetPart(partID, false));
    IBody* body = part ? part->GetBody(values.Empty() ? nullptr : &values) : nullptr;
    if (!body)
        return false;
    origin.SetAttached(faceID, kPositionFaceCenter, 0, 0);
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& face : faces) {
        if (face->GetID() != faceID)
            continue;
        std::vector<EdgeHandle> edges;
        face->GetEdgeHandles(edges);
        for (const EdgeHandle& edge : edges)
            if (edge->GetKind() == IEdge::kStraight) {
                axis.SetAttached(edge->GetID(), kPositionEdgeCenter, 0, 0);
                return true;
            }
        if (!edges.empty()) {
            std::vector<IEditableVertex*> raw;
            edges.front()->GetVertices(raw);
            std::vector<VertexHandle> vertices;
            for (IEditableVertex* v : raw)
                vertices.emplace_back(v);
            if (!vertices.empty()) {
                axis.SetAttached(vertices.front()->GetID(), kPositionOnVertex, 0, 0);
                return true;
            }
        }
        return false;
    }
    // A face not of the body, or one without edges (a whole sphere), gives
    // no axis.
    return false;
}

int CSolidraManager::CreateFaceCS(int faceID, int partID)
{
    CGeometryPosition origin;
    CGeometryPosition axis;
    if (!GetFaceCenterCSPositions(faceID, partID, origin, axis))
        return id::invalidID;
    // Shared because the lambda below keeps its own hold on the parameters, which must live as
    // long as the command does and not just until this method returns.
    auto parameters = std::make_shared<CFaceCSParameters>(m_pGeometryManager, GetModelLengthUnits());
    parameters->SetFaceID(faceID);
    parameters->SetPartID(partID);
    parameters->SetOriginPosition(origin);
    parameters->SetAxisPosition(axis, 0);
    if (!parameters->Validate())
        return id::invalidID;
    // The block carries the same parameters as the command's arguments. It has to be filled before
    // it is moved into the command.
    io::CBlock arguments(parameters->GetBlockName());
    parameters->DoDataExchange(arguments, false);
    if (!m_hubCommands)
        return id::invalidID;
    // The lambda works on the hub it is given and captures no pointer to this one. It also makes
    // the new system current, which is why its ID can be read back as the working system
    // afterwards.
    RunCommand(m_hubCommands->MakeHubCommand(L"CreateFaceCS", std::move(arguments), [parameters](CSolidraManager& hub) {
        ICoordinateSystem* cs = hub.GetGeometryManager()->GetGeomOperationsManager()->CreateFaceCS(*parameters);
        return cs && hub.GetGeometryManager()->SetCurrentCoordSystem(cs->GetID());
    }));
    return GetWorkingCS();
}
