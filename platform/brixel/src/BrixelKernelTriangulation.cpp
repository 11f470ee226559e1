// The kernel's conforming triangulation of several bodies: the bodies are
// split against each other by the general fuse, so that touching and
// crossing bodies share faces and edges, and the split faces are meshed once.
#include <algorithm>
#include <cmath>
#include <utility>

#include <BOPAlgo_Builder.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include "BodyFaceter.h"
#include "BrixelBody.h"
#include "BrixelKernel.h"
#include "Guard.h"

namespace brixel {

namespace {

// A body taking part: the faces of its copy paired with the IDs of its own
// faces (both walks visit the faces in the same order).
struct Participant {
    TopoDS_Shape copy;
    std::vector<std::pair<TopoDS_Face, int>> faces;
};

bool Triangulate(const std::vector<CBrixelBody*>& bodies, double surfaceTolerance, double normalTolerance,
                 int firstKey, ConformingTriangulation& result)
{
    // Copies, so that neither the split nor the mesh touches the bodies' own shapes.
    BRep_Builder bb;
    TopoDS_Compound originals;
    bb.MakeCompound(originals);
    for (const CBrixelBody* body : bodies)
        bb.Add(originals, body->Shape());
    BRepBuilderAPI_Copy copier(originals, Standard_True, Standard_False);
    if (!copier.IsDone())
        return false;
    std::vector<Participant> parts;
    TopoDS_Iterator copies(copier.Shape());
    for (const CBrixelBody* body : bodies) {
        if (!copies.More())
            return false;
        Participant part{copies.Value(), {}};
        copies.Next();
        TopExp_Explorer own(body->Shape(), TopAbs_FACE), copied(part.copy, TopAbs_FACE);
        for (; own.More() && copied.More(); own.Next(), copied.Next()) {
            const int index = body->Topology().IndexOf(kFaceKind, own.Current());
            part.faces.emplace_back(TopoDS::Face(copied.Current()), body->EntityID(kFaceKind, index));
        }
        if (own.More() || copied.More())
            return false;
        parts.push_back(std::move(part));
    }

    // The general fuse wants two arguments at least; a body alone has nothing
    // to be split against and is meshed as it stands.
    const bool alone = parts.size() == 1;
    BOPAlgo_Builder fuse;
    if (!alone) {
        for (const Participant& part : parts)
            fuse.AddArgument(part.copy);
        fuse.SetRunParallel(Standard_False);
        fuse.Perform();
        if (fuse.HasErrors())
            return false;
    }
    const TopoDS_Shape& split = alone ? parts.front().copy : fuse.Shape();

    TopTools_IndexedMapOfShape pieces;
    TopExp::MapShapes(split, TopAbs_FACE, pieces);
    for (const Participant& part : parts) {
        for (const auto& [face, id] : part.faces) {
            TopTools_ListOfShape images;
            if (!alone && fuse.IsDeleted(face))
                continue;
            if (alone || fuse.Modified(face).IsEmpty())
                images.Append(face);
            else
                images = fuse.Modified(face);
            for (const TopoDS_Shape& image : images) {
                const int index = pieces.FindIndex(image);
                if (index == 0 || image.ShapeType() != TopAbs_FACE)
                    continue;
                // The piece turned to agree with the body's face: when it then
                // runs against its surface, the triangles (in the surface's
                // order) are inward for this body.
                TopoDS_Shape agreeing = image;
                if (!image.IsSame(face) &&
                    BOPTools_AlgoTools::IsSplitToReverse(TopoDS::Face(image), face, fuse.Context()))
                    agreeing.Reverse();
                const int key = firstKey + index - 1;
                result.faceIdsOfKey[key].push_back(agreeing.Orientation() == TopAbs_REVERSED ? -id : id);
            }
        }
    }

    const double deflection = FacetingDeflection(split, surfaceTolerance);
    const double angle = FacetingAngle(normalTolerance);
    BRepMesh_IncrementalMesh mesher(split, deflection, Standard_False, angle, Standard_False);
    if (!mesher.IsDone())
        return false;
    for (int i = 1; i <= pieces.Extent(); ++i) {
        const int key = firstKey + i - 1;
        if (result.faceIdsOfKey.count(key) == 0)
            continue;
        TopLoc_Location loc;
        Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(TopoDS::Face(pieces(i)), loc);
        if (tri.IsNull())
            continue;
        const gp_Trsf trsf = loc.Transformation();
        const int nodes = tri->NbNodes();
        for (int t = 1; t <= tri->NbTriangles(); ++t) {
            int n[3];
            tri->Triangle(t).Get(n[0], n[1], n[2]);
            ConformingTriangle out;
            out.key = key;
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                if (n[k] < 1 || n[k] > nodes) {
                    valid = false;
                    break;
                }
                const gp_Pnt p = tri->Node(n[k]).Transformed(trsf);
                out.corners[k] = CPos3D(p.X(), p.Y(), p.Z());
            }
            if (valid)
                result.triangles.push_back(out);
        }
    }
    return true;
}

} // namespace

bool CBrixelKernel::GetConformingTriangulation(const std::vector<IBody*>& bodiesIn, double surfaceTolerance,
                                               double normalTolerance, int firstKey, ConformingTriangulation& result)
{
    result = ConformingTriangulation();
    std::vector<CBrixelBody*> bodies;
    for (IBody* b : bodiesIn) {
        CBrixelBody* body = CBrixelBody::LiveFrom(b);
        if (body && std::find(bodies.begin(), bodies.end(), body) != bodies.end())
            continue; // listed twice: triangulated once
        if (body && body->Topology().Kind() >= 2 && body->Topology().Count(kFaceKind) > 0)
            bodies.push_back(body);
        else if (b)
            result.skipped.push_back(b);
    }
    const bool done = bodies.empty() || Guarded(L"GetConformingTriangulation", false, [&] {
        return Triangulate(bodies, surfaceTolerance, normalTolerance, firstKey, result);
    });
    if (!done) {
        result = ConformingTriangulation();
        return false;
    }
    return true;
}

} // namespace brixel
