/*
 * Works out, for the entities of a swept body that have no ID yet, which profile and path entities
 * they came from, and writes those IDs into the annotation record. It first asks the sweep history
 * what each profile edge, profile vertex and path edge generated, then names result entities by
 * looking them up in these tables. The passes run from swept faces and edges over sections at path
 * vertices and end images to the caps. The first pass to record an entity wins, so changing their
 * order changes the record.
 */
#include "SweepAnnotator.h"

#include <map>
#include <vector>

#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include "BrixelBody.h"
#include "BrixelEntity.h"
#include "geomkernel/SweepAnnotationInfo.h"

namespace brixel {

namespace {

// These numbers are passed to the record as they stand, so they must keep matching the kinds
// listed in the header.
enum AnnotationKind { kSwept = 10, kSection = 11, kEnd = 12, kStart = 13 };

// Gate to the record for one body: it holds the rule that an entity is annotated at most once,
// whichever passes reach it.
class Annotator {
public:
    Annotator(CBrixelBody* body, SweepAnnotationInfo* info) : m_body(body), m_info(info) {}

    // Records the shape only if the body contains it, it has no ID yet and no earlier call
    // recorded it. Calling this again for a shape is therefore harmless, and callers need not
    // check for overlap between passes.
    void Add(int entityKind, const TopoDS_Shape& shape, int annotationKind, const std::vector<id::ID>& inputs)
    {
        const BodyTopology& t = m_body->Topology();
        const int j = t.IndexOf(entityKind, shape);
        if (j < 0 || m_body->EntityID(entityKind, j) != id::invalidID || m_done[entityKind].Contains(shape))
            return;
        // Invalid input IDs are dropped while the order of the rest is kept: an edge with ID 5 on
        // a path edge without ID is stored as [5].
        std::vector<int> ids;
        for (id::ID id : inputs)
            if (id != id::invalidID)
                ids.push_back(id);
        // Returning before the shape is marked as done leaves it open for a later pass that may
        // know a valid input ID.
        if (ids.empty())
            return;
        m_done[entityKind].Add(shape);
        // The handle is made on the body's own entry, not on the shape as the history reported it.
        const TopoDS_Shape& entity = t.Entity(entityKind, j);
        if (entityKind == kFaceKind)
            m_info->AddFaceAnnotation(new CBrixelFace(m_body, entity), annotationKind, ids);
        else if (entityKind == kEdgeKind)
            m_info->AddEdgeAnnotation(new CBrixelEdge(m_body, entity), annotationKind, ids);
        else
            m_info->AddVertexAnnotation(new CBrixelVertex(m_body, entity), annotationKind, ids);
    }

    // The cap faces go to the record's face list and entity map (0 first, 1 last).
    void AddCap(const TopoDS_Shape& cap, int which)
    {
        // Unlike Add, this does not ask whether a face has an ID or was annotated already, so cap
        // faces are listed in either case. A cap of several faces gives one list entry per face,
        // all mapped to the same number.
        const BodyTopology& t = m_body->Topology();
        for (TopExp_Explorer ex(cap, TopAbs_FACE); ex.More(); ex.Next()) {
            const int j = t.IndexOf(kFaceKind, ex.Current());
            if (j < 0)
                continue;
            IEditableFace* face = new CBrixelFace(m_body, t.Entity(kFaceKind, j));
            m_info->GetFaceList().Append(face);
            // The map is keyed by the IFace pointer, so the handle is converted explicitly; the
            // key belongs to the very object appended to the list.
            m_info->GetEntityMap()[static_cast<IFace*>(face)] = which;
        }
    }

private:
    CBrixelBody* m_body;
    SweepAnnotationInfo* m_info;
    TopTools_MapOfShape m_done[kNumEntityKinds];
};

// Result shapes generated from one input entity, with the faces' edges or
// the edges' vertices.
struct Generated {
    // These maps compare shapes without regard to orientation and count from 1, so a face met
    // reversed under another input is still found.
    TopTools_IndexedMapOfShape shapes;
    TopTools_IndexedMapOfShape bounds;
};

Generated GeneratedFrom(const SweepHistory& history, const TopoDS_Shape& input, TopAbs_ShapeEnum type,
                        TopAbs_ShapeEnum boundType)
{
    Generated out;
    TopTools_ListOfShape list;
    // With no generated callback the result stays empty, and the passes built on it simply record
    // nothing.
    if (history.generated)
        history.generated(input, list);
    for (TopTools_ListIteratorOfListOfShape it(list); it.More(); it.Next()) {
        if (it.Value().ShapeType() != type)
            continue;
        out.shapes.Add(it.Value());
        TopExp::MapShapes(it.Value(), boundType, out.bounds);
    }
    return out;
}

// An index of -1 or one past the stored IDs gives invalidID, which Add later drops, so callers can
// pass a failed lookup straight in.
id::ID IDOf(const BodyState& state, int kind, int index)
{
    const auto& ids = state.entities[kind].ids;
    return index >= 0 && static_cast<size_t>(index) < ids.size() ? ids[static_cast<size_t>(index)] : id::invalidID;
}

} // namespace

void AnnotateSweep(CBrixelBody* body, SweepAnnotationInfo* info, const BodyState& profile, const BodyState* path,
                   const SweepHistory& history)
{
    if (!body || !info || !profile.topology)
        return;
    Annotator annotate(body, info);
    const BodyTopology& pt = *profile.topology;

    // What each profile edge and vertex generated along the sweep.
    std::vector<Generated> byEdge, byVertex;
    // One entry is pushed per profile entity even when nothing was generated, because later passes
    // use the same index for the table and for the profile's IDs.
    for (int i = 0; i < pt.Count(kEdgeKind); ++i)
        byEdge.push_back(GeneratedFrom(history, pt.Entity(kEdgeKind, i), TopAbs_FACE, TopAbs_EDGE));
    for (int i = 0; i < pt.Count(kVertexKind); ++i)
        byVertex.push_back(GeneratedFrom(history, pt.Entity(kVertexKind, i), TopAbs_EDGE, TopAbs_VERTEX));

    // What each path edge generated (the faces along it).
    std::vector<std::pair<id::ID, Generated>> byPathEdge;
    TopoDS_Vertex pathStart, pathEnd;
    if (path && path->topology) {
        const BodyTopology& qt = *path->topology;
        for (int i = 0; i < qt.Count(kEdgeKind); ++i)
            byPathEdge.emplace_back(IDOf(*path, kEdgeKind, i),
                                    GeneratedFrom(history, qt.Entity(kEdgeKind, i), TopAbs_FACE, TopAbs_EDGE));
        // Only the first wire supplies the path's ends. A path without a wire has known ends only
        // if it is a single edge; otherwise both stay null and the caps get no path vertex ID.
        TopExp_Explorer wires(path->shape, TopAbs_WIRE);
        if (wires.More())
            TopExp::Vertices(TopoDS::Wire(wires.Current()), pathStart, pathEnd);
        else if (qt.Count(kEdgeKind) == 1)
            TopExp::Vertices(TopoDS::Edge(qt.Entity(kEdgeKind, 0)), pathStart, pathEnd);
    }
    // A vertex can be non-null here only if the block above ran, so path->topology is set whenever
    // it is dereferenced.
    auto pathVertexID = [&](const TopoDS_Vertex& v) {
        return path && !v.IsNull() ? IDOf(*path, kVertexKind, path->topology->IndexOf(kVertexKind, v))
                                   : id::invalidID;
    };

    // Swept faces and edges.
    for (int i = 0; i < pt.Count(kEdgeKind); ++i) {
        const id::ID edgeID = IDOf(profile, kEdgeKind, i);
        for (int f = 1; f <= byEdge[static_cast<size_t>(i)].shapes.Extent(); ++f) {
            const TopoDS_Shape& face = byEdge[static_cast<size_t>(i)].shapes(f);
            std::vector<id::ID> ids{edgeID};
            // A face along a path edge is in the tables of both the profile edge and the path
            // edge. With profile edge 5 and path edge 9 the list becomes [5, 9].
            for (const auto& [pathEdgeID, along] : byPathEdge)
                if (along.shapes.Contains(face))
                    ids.push_back(pathEdgeID);
            annotate.Add(kFaceKind, face, kSwept, ids);
        }
    }
    // Faces swept from a profile vertex: the rounded corners of a draft.
    for (int i = 0; i < pt.Count(kVertexKind); ++i) {
        const Generated corners = GeneratedFrom(history, pt.Entity(kVertexKind, i), TopAbs_FACE, TopAbs_EDGE);
        for (int f = 1; f <= corners.shapes.Extent(); ++f)
            annotate.Add(kFaceKind, corners.shapes(f), kSwept, {IDOf(profile, kVertexKind, i)});
    }
    for (int i = 0; i < pt.Count(kVertexKind); ++i) {
        const id::ID vertexID = IDOf(profile, kVertexKind, i);
        for (int e = 1; e <= byVertex[static_cast<size_t>(i)].shapes.Extent(); ++e) {
            const TopoDS_Shape& edge = byVertex[static_cast<size_t>(i)].shapes(e);
            std::vector<id::ID> ids{vertexID};
            // The path edge's table holds faces, so a swept edge is looked up among the boundaries
            // of those faces. The first path edge that matches is taken.
            for (const auto& [pathEdgeID, along] : byPathEdge)
                if (along.bounds.Contains(edge)) {
                    ids.push_back(pathEdgeID);
                    break;
                }
            annotate.Add(kEdgeKind, edge, kSwept, ids);
        }
    }

    // Sections at the path's vertices: the edges and vertices of the section
    // belong to what a profile edge (vertex) generated.
    auto annotateSection = [&](const TopoDS_Shape& sectionEdge, id::ID suffix, int kind) {
        for (int i = 0; i < pt.Count(kEdgeKind); ++i)
            if (byEdge[static_cast<size_t>(i)].bounds.Contains(sectionEdge)) {
                annotate.Add(kEdgeKind, sectionEdge, kind, {IDOf(profile, kEdgeKind, i), suffix});
                break;
            }
        for (TopExp_Explorer v(sectionEdge, TopAbs_VERTEX); v.More(); v.Next())
            for (int i = 0; i < pt.Count(kVertexKind); ++i)
                if (byVertex[static_cast<size_t>(i)].bounds.Contains(v.Current())) {
                    annotate.Add(kVertexKind, v.Current(), kind, {IDOf(profile, kVertexKind, i), suffix});
                    break;
                }
    };
    if (path && path->topology) {
        const BodyTopology& qt = *path->topology;
        // This runs before the end and cap passes, so an edge the history reports for an end
        // vertex of the path is recorded as a section, not as an end.
        for (int q = 0; q < qt.Count(kVertexKind); ++q) {
            TopTools_ListOfShape section;
            if (history.generated)
                history.generated(qt.Entity(kVertexKind, q), section);
            for (TopTools_ListIteratorOfListOfShape it(section); it.More(); it.Next())
                if (it.Value().ShapeType() == TopAbs_EDGE)
                    annotateSection(it.Value(), IDOf(*path, kVertexKind, q), kSection);
        }
    }

    // The end of the sweep, entity by entity where the algorithm tells.
    if (history.last) {
        // Images found here carry the profile ID alone. The cap pass below adds a path vertex ID
        // only to entities this loop left unrecorded.
        for (int k = 0; k < kNumEntityKinds; ++k)
            for (int i = 0; i < pt.Count(k); ++i) {
                TopoDS_Shape image = history.last(pt.Entity(k, i));
                if (!image.IsNull())
                    annotate.Add(k, image, kEnd, {IDOf(profile, k, i)});
            }
    }
    // The caps as a whole: their faces from the profile's faces, their edges
    // and vertices from what touches them.
    std::vector<id::ID> faceIDs;
    for (int i = 0; i < pt.Count(kFaceKind); ++i)
        faceIDs.push_back(IDOf(profile, kFaceKind, i));
    auto annotateCap = [&](const TopoDS_Shape& cap, int kind, id::ID suffix) {
        if (cap.IsNull())
            return;
        // Each cap face gets the IDs of all profile faces, not of one matching face: profile faces
        // 3 and 4 with path vertex 8 give [3, 4, 8].
        std::vector<id::ID> ids = faceIDs;
        ids.push_back(suffix);
        // A cap that is only a wire has no faces, so just its edges and vertices are annotated.
        for (TopExp_Explorer f(cap, TopAbs_FACE); f.More(); f.Next())
            annotate.Add(kFaceKind, f.Current(), kind, ids);
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(cap, TopAbs_EDGE, edges);
        for (int e = 1; e <= edges.Extent(); ++e)
            annotateSection(edges(e), suffix, kind);
    };
    // The last cap goes first, so an entity lying on both caps is recorded as part of the end.
    annotateCap(history.lastCap, kEnd, pathVertexID(pathEnd));
    annotateCap(history.firstCap, kStart, pathVertexID(pathStart));
    if (!history.firstCap.IsNull())
        annotate.AddCap(history.firstCap, 0);
    if (!history.lastCap.IsNull())
        annotate.AddCap(history.lastCap, 1);
}

} // namespace brixel
