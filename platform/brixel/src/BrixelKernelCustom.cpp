// The custom geometry operations the kernel offers by name. A preview tells
// which parts an operation will edit (and consume: none of these does); the
// run edits the bodies it is given (the caller's copies of the edited parts)
// in place and hands back the bodies it makes.
//
// The operations and what they read:
// - "UncoverFaces": removes the selected faces from their bodies, which
//   become sheets of the remaining faces.
// - "ProjectAlongDirection": projects the outlines of the tool bodies onto
//   the target along the direction from the position "First point for
//   direction" to "Second point for direction", for the value "Distance"
//   (0 or less: right across the target), and imprints them on it.
// - "Project": the same along the target's face normals.
// - "EmbedWiresInBodyFaces": imprints wire tools that lie on the target's
//   faces into those faces.
//   For these three the target is the body of the first selected face, or
//   else the first selected body; the other selected bodies are the tools,
//   which stay as they are.
// - "MakeBodyFacesSpline": turns every curve and surface of the selected
//   bodies into a spline.
// - "SimplifyGeometry": replaces the splines of the selected bodies by the
//   lines, arcs and elementary surfaces within the value "Tolerance".
// - "Box": a new block with a corner at the position "box position" and the
//   values "Length", "Width" and "Height" along x, y and z.
// - "UniteBodies": unites the other selected bodies into the first; the
//   others are consumed (their parts are to be deleted). Bodies that would
//   stay apart (more than one lump) are refused.
// Any other name, or an operation without what it needs, is refused.
#include <algorithm>
#include <cmath>
#include <set>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>

#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "GeometrySimplifier.h"
#include "LocalEdits.h"
#include "Guard.h"
#include "OccConvert.h"
#include "geomkernel/CustomGeometryOperationData.h"

namespace brixel {

namespace {

enum class CustomOperation { kUnknown, kUncoverFaces, kProjectAlongDirection, kProject, kEmbedWires, kSplines,
                             kSimplify, kBox, kUnite };

CustomOperation OperationNamed(const AString& name)
{
    static const struct {
        const wchar_t* name;
        CustomOperation operation;
    } kOperations[] = {
        {L"UncoverFaces", CustomOperation::kUncoverFaces},
        {L"ProjectAlongDirection", CustomOperation::kProjectAlongDirection},
        {L"Project", CustomOperation::kProject},
        {L"EmbedWiresInBodyFaces", CustomOperation::kEmbedWires},
        {L"MakeBodyFacesSpline", CustomOperation::kSplines},
        {L"SimplifyGeometry", CustomOperation::kSimplify},
        {L"Box", CustomOperation::kBox},
        {L"UniteBodies", CustomOperation::kUnite},
    };
    for (const auto& o : kOperations)
        if (name == o.name)
            return o.operation;
    return CustomOperation::kUnknown;
}

// The bodies an operation changes, in the order given, each once.
struct Plan {
    CustomOperation operation = CustomOperation::kUnknown;
    std::vector<CBrixelBody*> edited;
    std::vector<CBrixelBody*> tools; // read only
    std::vector<CBrixelBody*> consumed;
};

bool MakePlan(const CustomGeometryOperationData& data, const std::vector<IBody*>& bodies,
              const std::vector<IFace*>& faces, Plan& plan)
{
    plan.operation = OperationNamed(data.GetOperationName());
    auto addOnce = [](std::vector<CBrixelBody*>& list, CBrixelBody* b) {
        if (b && std::find(list.begin(), list.end(), b) == list.end())
            list.push_back(b);
    };
    switch (plan.operation) {
    case CustomOperation::kUnknown:
        return false;
    case CustomOperation::kUncoverFaces:
        for (IFace* f : faces) {
            const CBrixelFace* face = CBrixelFace::From(f);
            if (!face || !face->Exists() || !CBrixelBody::LiveFrom(face->Body()))
                return false;
            addOnce(plan.edited, face->Body());
        }
        return !plan.edited.empty();
    case CustomOperation::kProjectAlongDirection:
    case CustomOperation::kProject:
    case CustomOperation::kEmbedWires: {
        CBrixelBody* target = nullptr;
        if (!faces.empty()) {
            const CBrixelFace* face = CBrixelFace::From(faces.front());
            if (face && face->Exists())
                target = CBrixelBody::LiveFrom(face->Body());
        }
        for (IBody* b : bodies) {
            CBrixelBody* body = CBrixelBody::LiveFrom(b);
            if (!body)
                return false;
            if (!target)
                target = body;
            else if (body != target)
                addOnce(plan.tools, body);
        }
        if (!target || plan.tools.empty())
            return false;
        plan.edited.push_back(target);
        return true;
    }
    case CustomOperation::kSplines:
    case CustomOperation::kSimplify:
        for (IBody* b : bodies) {
            CBrixelBody* body = CBrixelBody::LiveFrom(b);
            if (!body)
                return false;
            addOnce(plan.edited, body);
        }
        return !plan.edited.empty();
    case CustomOperation::kBox:
        return true;
    case CustomOperation::kUnite:
        for (IBody* b : bodies) {
            CBrixelBody* body = CBrixelBody::LiveFrom(b);
            if (!body)
                return false;
            if (plan.edited.empty())
                plan.edited.push_back(body);
            else if (body != plan.edited.front())
                addOnce(plan.consumed, body);
        }
        return !plan.consumed.empty();
    }
    return false;
}

} // namespace

bool SheetWithoutFaces(CBrixelKernel& kernel, CBrixelBody* body, const TopTools_MapOfShape& removed)
{
    BodyState before = body->State();
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    int kept = 0;
    TopTools_MapOfShape seen;
    for (TopExp_Explorer ex(before.shape, TopAbs_FACE); ex.More(); ex.Next()) {
        if (removed.Contains(ex.Current()) || !seen.Add(ex.Current()))
            continue;
        builder.Add(shell, ex.Current());
        ++kept;
    }
    if (kept == 0)
        return false;
    kernel.ApplyResult(body, shell, {CarrySource{&before, UnchangedImages()}});
    return true;
}

bool CBrixelKernel::PreviewCustomGeometryOperation(std::vector<id::ID>& editedPartIDs,
                                                   std::vector<id::ID>& consumedPartIDs, int& value,
                                                   const std::vector<IBody*>& bodies,
                                                   const std::vector<IFace*>& faces, const std::vector<IEdge*>&,
                                                   const std::vector<IVertex*>&,
                                                   const CustomGeometryOperationData* parameters)
{
    value = 0;
    if (!parameters)
        return false;
    return Guarded(L"PreviewCustomGeometryOperation", false, [&] {
        Plan plan;
        if (!MakePlan(*parameters, bodies, faces, plan))
            return false;
        for (CBrixelBody* b : plan.edited)
            editedPartIDs.push_back(b->GetID());
        for (CBrixelBody* b : plan.consumed)
            consumedPartIDs.push_back(b->GetID());
        return true;
    });
}

bool CBrixelKernel::RunCustomGeometryOperation(const CPos3D&, std::vector<IBody*>& newBodies,
                                               std::vector<id::ID>& editedPartIDs,
                                               std::vector<id::ID>& deletedPartIDs,
                                               const std::vector<IBody*>& bodies, const std::vector<IFace*>& faces,
                                               const std::vector<IEdge*>&, const std::vector<IVertex*>&,
                                               const CustomGeometryOperationData* parameters)
{
    if (!parameters)
        return false;
    return Guarded(L"RunCustomGeometryOperation", false, [&] {
        Plan plan;
        if (!MakePlan(*parameters, bodies, faces, plan))
            return false;
        const CustomGeometryOperationData& data = *parameters;
        switch (plan.operation) {
        case CustomOperation::kUncoverFaces: {
            for (CBrixelBody* body : plan.edited) {
                TopTools_MapOfShape removed;
                for (IFace* f : faces) {
                    const CBrixelFace* face = CBrixelFace::From(f);
                    if (face && face->Body() == body)
                        removed.Add(face->Shape());
                }
                if (!SheetWithoutFaces(*this, body, removed))
                    return false;
            }
            break;
        }
        case CustomOperation::kProjectAlongDirection:
        case CustomOperation::kProject:
        case CustomOperation::kEmbedWires: {
            CBrixelBody* target = plan.edited.front();
            CVec3D direction(0, 0, 0);
            double distance = 0;
            if (plan.operation == CustomOperation::kProjectAlongDirection) {
                CPos3D first, second;
                if (!data.GetPosition(L"First point for direction", first) ||
                    !data.GetPosition(L"Second point for direction", second))
                    return false;
                direction = second - first;
                data.GetParameterValue(L"Distance", distance);
                if (!(direction.Length() > kModelingTolerance))
                    return false;
            }
            for (CBrixelBody* tool : plan.tools) {
                // The tools stay: each works through a copy that the imprint consumes.
                IBody* copy = CloneBody(tool, 1, -1);
                if (!copy)
                    return false;
                bool done = false;
                if (plan.operation == CustomOperation::kEmbedWires)
                    done = ImprintBodies(copy, target, nullptr, nullptr, -1) != nullptr;
                else
                    done = ImprintProjection(copy, target, plan.operation == CustomOperation::kProject, direction,
                                             distance, -1);
                copy->DetachBody();
                copy->ReleaseBody();
                if (!done)
                    return false;
            }
            break;
        }
        case CustomOperation::kSplines:
        case CustomOperation::kSimplify: {
            double tolerance = kModelingTolerance;
            data.GetParameterValue(L"Tolerance", tolerance);
            if (plan.operation == CustomOperation::kSimplify && !(tolerance > 0))
                return false;
            for (CBrixelBody* body : plan.edited) {
                BodyState before = body->State();
                SimplifiedShape changed = plan.operation == CustomOperation::kSplines
                                              ? ConvertToSplines(before.shape)
                                              : SimplifyGeometry(before.shape, tolerance, -1, true, true);
                if (changed.result.IsNull())
                    return false;
                if (changed.curves + changed.surfaces > 0)
                    ApplyResult(body, changed.result, {CarrySource{&before, changed.images}});
            }
            break;
        }
        case CustomOperation::kBox: {
            CPos3D corner(0, 0, 0);
            double length = 1, width = 1, height = 1;
            data.GetPosition(L"box position", corner);
            data.GetParameterValue(L"Length", length);
            data.GetParameterValue(L"Width", width);
            data.GetParameterValue(L"Height", height);
            if (!(length > kModelingTolerance) || !(width > kModelingTolerance) || !(height > kModelingTolerance) ||
                !std::isfinite(length + width + height))
                return false;
            newBodies.push_back(NewBody(BRepPrimAPI_MakeBox(ToPnt(corner), length, width, height).Solid()));
            break;
        }
        case CustomOperation::kUnite: {
            CBrixelBody* target = plan.edited.front();
            std::vector<id::ID> consumed;
            for (CBrixelBody* tool : plan.consumed) {
                const id::ID toolID = tool->GetID();
                if (!UniteBodies(tool, target, nullptr, nullptr, -1))
                    return false;
                consumed.push_back(toolID);
            }
            if (target->GetNumLumps() != 1)
                return false;
            deletedPartIDs.insert(deletedPartIDs.end(), consumed.begin(), consumed.end());
            break;
        }
        case CustomOperation::kUnknown:
            return false;
        }
        for (CBrixelBody* b : plan.edited)
            editedPartIDs.push_back(b->GetID());
        return true;
    });
}

} // namespace brixel
