// The kernel's checker on one body: each face, edge and vertex that fails a
// geometric or topological check, then the body's own failures.
#include <algorithm>
#include <sstream>
#include <string>

#include <BRepCheck.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <TopExp_Explorer.hxx>

#include "BrixelBody.h"
#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "Guard.h"

namespace brixel {

namespace {
// Turns a status into the library's own printed name for it. Print writes to a stream, so the text
// is collected there and trailing line breaks and spaces are cut off before conversion.
AString StatusText(BRepCheck_Status status)
{
    std::ostringstream out;
    BRepCheck::Print(status, out);
    std::string text = out.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return AString::FromUtf8(text);
}

// The checks the analyser found the shape failing, on its own and in each
// shape it lies in; each once.
std::vector<BRepCheck_Status> FailedChecks(const BRepCheck_Analyzer& analyzer, const TopoDS_Shape& shape)
{
    std::vector<BRepCheck_Status> failed;
    const Handle(BRepCheck_Result)& result = analyzer.Result(shape);
    if (result.IsNull())
        return failed;
    // Skips the no-error status, which the library lists for a shape that passes, and any status
    // already held, so an edge that fails the same check in two faces yields one entry.
    auto add = [&failed](const BRepCheck_ListOfStatus& list) {
        for (BRepCheck_ListIteratorOfListOfStatus it(list); it.More(); it.Next())
            if (it.Value() != BRepCheck_NoError &&
                std::find(failed.begin(), failed.end(), it.Value()) == failed.end())
                failed.push_back(it.Value());
    };
    // The shape's own statuses come first, then those for each shape it lies in. An edge can be
    // sound by itself and still fail against one of its faces, which shows only in the second
    // pass.
    add(result->Status());
    for (result->InitContextIterator(); result->MoreShapeInContext(); result->NextShapeInContext())
        add(result->StatusOnShape());
    return failed;
}

// Adds one problem per failed check, so an entity with two failures appears twice under the same
// ID. Handles that don't lead to an existing entity are skipped and do not fail the check.
template <class Brixel, class Handle>
void CheckEntities(const BRepCheck_Analyzer& analyzer, const std::vector<Handle>& entities, int kind,
                   std::vector<BodyCheckProblem>& problems)
{
    for (const Handle& entity : entities) {
        const Brixel* own = Brixel::From(entity.get());
        if (!own || !own->Exists())
            continue;
        for (BRepCheck_Status status : FailedChecks(analyzer, own->Shape()))
            problems.push_back(BodyCheckProblem{kind, entity->GetID(), StatusText(status)});
    }
}
} // namespace

// Returns whether the check ran, not whether the body is sound: a faulty body gives true and a
// filled list. False means there was no live body with a shape, or is the fallback handed to
// Guarded.
bool CBrixelKernel::CheckBody(IBody* bodyIn, std::vector<BodyCheckProblem>& problems)
{
    // Cleared before the early return, so a refused body doesn't leave the caller with an earlier
    // body's problems.
    problems.clear();
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    if (!body || body->Shape().IsNull())
        return false;
    return Guarded(L"CheckBody", false, [&] {
        const TopoDS_Shape& shape = body->Shape();
        // One analyser covers the whole body, and every later lookup uses it, so faces, edges and
        // vertices are judged in the context of the shapes around them.
        BRepCheck_Analyzer analyzer(shape);
        std::vector<FaceHandle> faces;
        std::vector<EdgeHandle> edges;
        std::vector<VertexHandle> vertices;
        body->GetFaceHandles(faces);
        body->GetEdgeHandles(edges);
        body->GetVertexHandles(vertices);
        CheckEntities<CBrixelFace>(analyzer, faces, BodyCheckProblem::kFaceProblem, problems);
        CheckEntities<CBrixelEdge>(analyzer, edges, BodyCheckProblem::kEdgeProblem, problems);
        CheckEntities<CBrixelVertex>(analyzer, vertices, BodyCheckProblem::kVertexProblem, problems);
        // The body's own failures and those of its solids, shells and wires.
        std::vector<BRepCheck_Status> own = FailedChecks(analyzer, shape);
        // Failures of these shapes are reported under the body's ID. They merge into one list, so
        // two wires failing the same check give a single body problem.
        for (TopAbs_ShapeEnum kind : {TopAbs_SOLID, TopAbs_SHELL, TopAbs_WIRE})
            for (TopExp_Explorer ex(shape, kind); ex.More(); ex.Next())
                for (BRepCheck_Status status : FailedChecks(analyzer, ex.Current()))
                    if (std::find(own.begin(), own.end(), status) == own.end())
                        own.push_back(status);
        for (BRepCheck_Status status : own)
            problems.push_back(BodyCheckProblem{BodyCheckProblem::kBodyProblem, bodyIn->GetID(), StatusText(status)});
        // Covers a shape the analyser rejects although no status was collected. An empty list with
        // a true return therefore means that the analyser found the body valid.
        if (problems.empty() && !analyzer.IsValid())
            problems.push_back(BodyCheckProblem{BodyCheckProblem::kBodyProblem, bodyIn->GetID(), L"Invalid shape"});
        return true;
    });
}

} // namespace brixel
