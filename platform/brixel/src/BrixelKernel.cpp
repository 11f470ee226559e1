/*
 * Runs the kernel's transactions, puts changed shapes into bodies and answers simple queries on
 * edges, faces and bodies. Transaction calls go straight to the journal, which is also handed to
 * the bodies made here. A change goes through Touch first, so the journal has the old state before
 * SetShape or SetShapeSameOrder replaces it. Face queries that need more than the interface offers
 * turn the pointer into a CBrixelFace and give up once the body has lost the face.
 */
#include "BrixelKernel.h"

#include <cmath>

#include <BRepAdaptor_Surface.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopLoc_Location.hxx>

#include "BodyChangeLog.h"
#include "BrixelEntity.h"
#include "BrixelKernelFactory.h"
#include "FaceOverlap.h"
#include "Guard.h"
#include "OccConvert.h"

namespace brixel {

CBrixelKernel::CBrixelKernel(CBrixelKernelFactory* factory, int kind)
    : m_factory(factory), m_kind(kind), m_journal(std::make_shared<KernelJournal>())
{
}

double CBrixelKernel::GetModelingTolerance() const
{
    return kModelingTolerance;
}

double CBrixelKernel::GetMaximumModelExtent() const
{
    // A double near 1e6 still resolves steps of about 1e-10, far finer than the modelling
    // tolerance of 1e-6, so the tolerance keeps its meaning out to this extent.
    return 1e6;
}

// ---- transactions ------------------------------------------------------------

void CBrixelKernel::BeginKernelOperation()
{
    m_journal->Begin();
}

int CBrixelKernel::EndKernelOperation(bool discard)
{
    return m_journal->End(discard);
}

bool CBrixelKernel::UndoKernelState()
{
    return m_journal->Undo();
}

bool CBrixelKernel::RedoKernelState()
{
    return m_journal->Redo();
}

long long CBrixelKernel::GetLatestKernelStep() const
{
    return m_journal->LatestStep();
}

void CBrixelKernel::ForgetKernelStep(long long step)
{
    m_journal->Forget(step);
}

unsigned long long CBrixelKernel::GetBodyChangeMark() const
{
    return BodyChangeLog::Next();
}

bool CBrixelKernel::CollectBodyChanges(unsigned long long& mark, std::vector<const IBody*>& bodies) const
{
    return BodyChangeLog::Collect(mark, bodies);
}

void CBrixelKernel::ReleaseKernel()
{
    // Bodies keep only a weak link to the journal; they stay usable.
    delete this;
}

// ---- helpers -----------------------------------------------------------------

CBrixelBody* CBrixelKernel::NewBody(const TopoDS_Shape& shape)
{
    return CBrixelBody::Create(m_journal, shape);
}

CBrixelBody* CBrixelKernel::NewBody(const BodyState& state)
{
    return CBrixelBody::Create(m_journal, state);
}

void CBrixelKernel::Touch(CBrixelBody* body)
{
    // Must run before the shape changes: recorded after SetShape, the journal would hold the
    // result instead of the state to go back to.
    body->Touch(m_journal.get());
    body->SetHome(m_journal);
}

void CBrixelKernel::ApplyResult(CBrixelBody* body, const TopoDS_Shape& result, const std::vector<CarrySource>& sources)
{
    TopologyPtr topology = MakeTopology(result);
    CarryResult carried = CarryAttributes(sources, *topology);
    // Successors tie the old entities to the new ones, so they are worked out while State() is
    // still the state being replaced. Existing handles rely on them to follow the body across this
    // change.
    EntitySuccessors successors = SuccessorsOf(carried, sources, body->State());
    Touch(body);
    body->SetShape(result, topology, carried.attributes, &successors);
}

void CBrixelKernel::ApplyPlacement(CBrixelBody* body, const gp_Trsf& motion)
{
    // One placement that holds the whole motion so far: moving the shape by
    // another location would chain the locations, and a body moved many
    // times would grow ever longer chains on every entity.
    const TopoDS_Shape& shape = body->Shape();
    // The product applies the existing placement first and the motion after it, and Located
    // replaces the location instead of adding one. A body placed at x = 5 and moved by 3 gets one
    // placement at 8.
    const TopoDS_Shape moved = shape.Located(TopLoc_Location(motion * shape.Location().Transformation()));
    // Every entity stays where it was in the order, with its attributes: the
    // new placement's entities are mapped only when asked for.
    auto topology = std::make_shared<const BodyTopology>(moved, body->State().topology);
    Touch(body);
    body->SetShapeSameOrder(moved, std::move(topology));
}

// ---- queries -----------------------------------------------------------------

bool CBrixelKernel::IsPointOnEdge(const CPos3D& point, IEdge* edge)
{
    return edge && edge->ClassifyPoint(point) != IEdge::kOff;
}

bool CBrixelKernel::IsPointOnFace(const CPos3D& point, IFace* face)
{
    return face && face->ClassifyPoint(point) != IFace::kOutside;
}

bool CBrixelKernel::IsPlanarFace(IFace* face)
{
    return face && face->IsPlanar();
}

bool CBrixelKernel::FaceProperties(IFace* face, double& area, CPos3D& centroid, CVec3D& normal)
{
    const CBrixelFace* f = CBrixelFace::From(face);
    // The cast gives null for a null pointer and for a face of another class, so both are refused
    // here.
    if (!f || !f->Exists())
        return false;
    return Guarded(L"FaceProperties", false, [&] {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(f->Face(), props);
        area = props.Mass();
        centroid = ToPos(props.CentreOfMass());
        return f->GetNormalAtPoint(centroid, normal);
    });
}

bool CBrixelKernel::ClosestPointOnPlanarFace(IFace* face, const CPos3D& point, CPos3D& closest, CVec3D& normal)
{
    const CBrixelFace* f = CBrixelFace::From(face);
    if (!f || !f->Exists() || !f->IsPlanar())
        return false;
    double u = 0, v = 0;
    if (!f->GetClosestPoint(point, closest, u, v))
        return false;
    CPos3D root;
    return f->GetPlane(root, normal);
}

bool CBrixelKernel::AreFacesCandidatesForAlignment(IFace* first, IFace* second)
{
    const CBrixelFace* a = CBrixelFace::From(first);
    const CBrixelFace* b = CBrixelFace::From(second);
    if (!a || !b || !a->Exists() || !b->Exists() || !a->IsPlanar() || !b->IsPlanar())
        return false;
    CPos3D rootA, rootB;
    CVec3D na, nb;
    if (!a->GetPlane(rootA, na) || !b->GetPlane(rootB, nb))
        return false;
    const double la = na.Length(), lb = nb.Length();
    if (la <= 0 || lb <= 0)
        return false;
    // The absolute value lets opposite normals count as parallel. The limit, cos 2 degrees, is
    // about 0.99939: normals 1 degree apart give 0.99985 and pass, 3 degrees apart give 0.99863
    // and fail.
    const double cosine = std::fabs(na.Dot(nb)) / (la * lb);
    if (cosine < std::cos(2.0 * M_PI / 180.0))
        return false;
    CPos3D loA, hiA, loB, hiB;
    if (!a->GetBoundingBox(loA, hiA) || !b->GetBoundingBox(loB, hiB))
        return false;
    const double size = std::min((hiA - loA).Length(), (hiB - loB).Length());
    // Distance of the second root from the first plane; dividing by la allows a normal of any
    // length. With box diagonals of 100 and 20, size is 20 and a gap up to 0.2 passes.
    const double gap = std::fabs((rootB - rootA).Dot(na)) / la;
    if (gap > 0.01 * size)
        return false;
    // With a gap of 0.1, a box ending at x = 10 and one starting at 10.05 pass on that axis; a
    // start at 10.2 fails.
    for (int k = 0; k < 3; ++k)
        if (hiA[k] + gap < loB[k] || hiB[k] + gap < loA[k])
            return false;
    return true;
}

bool CBrixelKernel::GetBodyBoundingBox(IBody* body, CPos3D& low, CPos3D& high, bool exact)
{
    return body && body->GetBoundingBox(low, high, exact);
}

bool CBrixelKernel::DoFaceOverlaping(IFace* face1, IFace* face2, double tolerance)
{
    const CBrixelFace* a = CBrixelFace::From(face1);
    const CBrixelFace* b = CBrixelFace::From(face2);
    if (!a || !b || !a->Exists() || !b->Exists())
        return false;
    return Guarded(L"DoFaceOverlaping", false, [&] { return FacesOverlap(a->Face(), b->Face(), tolerance); });
}

} // namespace brixel
