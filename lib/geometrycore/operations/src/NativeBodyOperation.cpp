/*
 * Implements an operation whose shape is a stored kernel body instead of one computed from
 * parameters. AdoptBody clones a given body, strips its IDs and runs the first evaluation;
 * MakeBody then hands out clones of the held body. The body exists in two forms, the live m_body
 * and the saved text m_storedBody, and HeldBody restores the first from the second on demand.
 * Writing creates the text once and reuses it until another body is adopted or read.
 */
#include "geometrycore/NativeBodyOperation.h"

#include <map>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/NativeBodyOperationIdentity.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/Diagnostics.h"
#include "halvane/Value.h"

namespace {
constexpr const wchar_t* kBodyBlock = L"NativeBody";

// Releases the body and sets the caller's pointer to null, so a second call on the same pointer
// does nothing.
void Drop(IBody*& body)
{
    if (body) {
        body->DetachBody();
        body->ReleaseBody();
    }
    body = nullptr;
}

// Resets the IDs of the body and of its faces, edges and vertices, then clears the names, so that
// an adopted clone keeps none from its source. The body must not be null.
void ClearIDs(IBody* body)
{
    body->SetID(id::invalidID);
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        f->SetID(id::invalidID);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (auto& e : edges)
        e->SetID(id::invalidID);
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (auto& v : vertices)
        v->SetID(id::invalidID);
    COperationIdentity::ClearNames(body);
}
} // namespace

CNativeBodyOperation::CNativeBodyOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CGeometryOperation(kPrimitiveKind, id, kNativeBody, oprnsMgr, referenceCS)
{
}

CNativeBodyOperation::~CNativeBodyOperation()
{
    Drop(m_body);
}

COperationParameter* CNativeBodyOperation::CreateParameters()
{
    return new CNativeBodyParameters(GetGeometryManager(), AString());
}

// A null body is allowed, as when reading or evaluating a suppressed operation; the identity is
// then left unapplied.
COperationIdentity* CNativeBodyOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CNativeBodyOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

// A live body takes precedence over the text. If restoring fails, m_body stays null and the text
// is kept, so the next call tries again.
IBody* CNativeBodyOperation::HeldBody()
{
    if (m_body || m_storedBody.empty())
        return m_body;
    CGeometryManager* mgr = GetGeometryManager();
    CGeometryManagerInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    if (!kernel)
        return nullptr;
    std::vector<IBody*> bodies;
    std::map<id::ID, IBody*> byID;
    std::vector<id::ID> ids;
    AString unitName;
    double unitsPerMeter = 0;
    // A negative status rejects the result whatever was restored. With status 0 and two bodies,
    // both are dropped and the function returns null.
    const int status = kernel->RestoreBodiesFromFile(m_storedBody, bodies, byID, ids, unitName, unitsPerMeter);
    // Exactly one body, or none is taken.
    if (status >= 0 && bodies.size() == 1)
        m_body = bodies.front();
    else
        for (IBody*& b : bodies)
            Drop(b);
    return m_body;
}

long CNativeBodyOperation::GetBodyID() const
{
    // The ID comes from the held body, not from the identity as in the base class. The cast is
    // needed because this query may have to restore the body first.
    const IBody* held = const_cast<CNativeBodyOperation*>(this)->HeldBody();
    return held ? held->GetID() : id::invalidID;
}

// Evaluation gets a clone, since the result is numbered and registered elsewhere while the held
// body must remain as the source for the next evaluation.
IBody* CNativeBodyOperation::MakeBody(COperationEvaluationContext& context)
{
    IBody* held = HeldBody();
    INativeKernel* kernel = context.GetNativeKernel();
    return held && kernel ? kernel->CloneBody(held, 0, -1) : nullptr;
}

// Works only while no live body is held. The caller keeps its own body, as only a clone is taken.
// The returned body is a further clone, made by MakeBody during the evaluation, and not m_body.
IBody* CNativeBodyOperation::AdoptBody(const CNativeBodyParameters& parameters, IBody* body, int flag)
{
    CGeometryManager* mgr = GetGeometryManager();
    CGeometryManagerInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    if (!kernel || !body || m_body)
        return nullptr;
    m_body = kernel->CloneBody(body, flag, -1);
    if (!m_body)
        return nullptr;
    ClearIDs(m_body);
    // Any earlier text describes another body. Were it kept, the next write would save it instead
    // of the adopted body, because text is produced only when none is stored.
    m_storedBody = io::CBlock();
    m_body->SetID(m_oprnsMgr->FetchNextUniqueID(0));
    return EvaluateWithParameters(&parameters);
}

io::ReadError CNativeBodyOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    if (reading) {
        // Reading only keeps the text; the kernel is not needed until HeldBody is first asked for
        // the body.
        const io::CBlock* stored = block.FindBlock(kBodyBlock);
        if (stored)
            m_storedBody = *stored;
        else
            err += io::kBadValue;
    } else {
        // The body is written once and the same text kept: the kernel's text
        // of a body may change with the queries the body has answered since.
        CGeometryManager* mgr = GetGeometryManager();
        CGeometryManagerInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
        INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
        if (m_storedBody.empty() && m_body && kernel) {
            const int units = mgr->GetModelUnits();
            io::CBlock written(kBodyBlock);
            if (kernel->SaveBodiesToFile(written, {m_body}, 0, geomfuncs::UnitNameFromCode(units),
                                         mgr->ConvertToModelUnits(Value(1.0, units))))
                m_storedBody = written;
        }
        io::CBlock& stored = block.AddBlock(kBodyBlock);
        if (m_storedBody.empty()) {
            err += io::kUnknownWord;
        } else {
            stored = m_storedBody;
            // The assignment replaces the whole block, so the name is set again for FindBlock to
            // match when reading.
            stored.SetName(kBodyBlock);
        }
    }
    // The base class has already recorded its own error; this replaces it with the total that
    // includes the body's.
    ClearReadStatus();
    RecordError(err);
    return err;
}
