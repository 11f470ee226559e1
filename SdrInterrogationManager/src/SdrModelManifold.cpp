// SdrModel: the manifold check of a planar body's model edges with its
// non-manifold vertex records and user message, the numbering of the model
// mesh's points and elements, and the repair of element orientation.
#include <cstdio>
#include <map>
#include <string>

#include "SdrInterrogationManager/SdrModel.h"
#include "bsmmesh/bsm_basic.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"

namespace {

const wchar_t* kManifoldTag = L"SdrIM";

// Returns null for a number with no entry, which lets callers pass the -1 of an unset free end
// without a check of their own.
SdrVertex* VertexOf(const std::map<int, SdrVertex*>& points, int number)
{
    auto it = points.find(number);
    return it == points.end() ? nullptr : it->second;
}

void LogPoint(const char* what, int number, const SdrVertex* v)
{
    if (v)
        TavDebug(kManifoldTag, 2, L"   %s %d [%.8le %.8le %.8le]\n", what, number, v->x(), v->y(), v->z());
    else
        TavDebug(kManifoldTag, 2, L"   %s %d\n", what, number);
}

} // namespace

// Counts how many segment ends meet at each point and accepts a closed loop, where each point has
// two, or an open chain with one free end in the first segment and one in the last. Segments
// (1,2),(2,3) give counts 1, 2, 1, so point 1 becomes free1, point 3 becomes free2 and the result
// is true. An empty edge list returns false without adding a vertex record.
bool SdrModel::CheckManifoldChains(SdrBody* body, const std::vector<SdrModelEdgeChain>& edges,
                                   const std::map<int, SdrVertex*>& points)
{
    const int bodyId = body ? body->GetId() : -1;
    const std::string name = body ? body->GetName() : std::string();
    if (edges.empty()) {
        TavDebug(kManifoldTag, 2, L"Body %d %s has zero edges!\n", bodyId, name.c_str());
        return false;
    }
    std::map<int, int> hits; // point number -> ends of segments there, ascending
    for (const SdrModelEdgeChain& e : edges)
        for (const auto& s : e.segments) {
            // A segment whose two ends are the same point adds two hits to it.
            ++hits[s.first];
            ++hits[s.second];
        }
    const std::pair<int, int> none(-1, -1);
    const auto& firstSegments = edges.front().segments;
    const auto& lastSegments = edges.back().segments;
    // Free ends are accepted only on these two segments, so the edges must arrive in chain order.
    // With (2,3),(1,2),(3,4), point 1 has one hit but lies on neither (2,3) nor (3,4), and the
    // body is rejected.
    const std::pair<int, int> first = firstSegments.empty() ? none : firstSegments.front();
    const std::pair<int, int> last = lastSegments.empty() ? none : lastSegments.back();
    auto endOf = [](const std::pair<int, int>& s, int p) { return s.first == p || s.second == p; };

    // A negative value marks an end not found yet, so point numbers must not be negative.
    int free1 = -1, free2 = -1;
    bool ok = true;
    for (const auto& [number, count] : hits) {
        if (count == 2)
            continue;
        // The scan stops at the first branching point in ascending number. For (1,2),(2,3),(2,4),
        // point 2 is recorded with 3 hits, and points 3 and 4 are not examined.
        if (count >= 3) {
            TavDebug(kManifoldTag, 2, L"Non-manifold body %d %s. Vertex %d has %d hits.\n", bodyId, name.c_str(), number,
                     count);
            AddNonManifoldVertices(body, VertexOf(points, number), count, nullptr, -1, nullptr, -1);
            ok = false;
            break;
        }
        // With a single segment, first and last are the same pair; the lower number then takes
        // free1 and the higher falls through to free2.
        if (endOf(first, number) && free1 < 0) {
            free1 = number;
        } else if (endOf(last, number) && free2 < 0) {
            free2 = number;
        } else {
            TavDebug(kManifoldTag, 2, L"Non-manifold body %d %s. More than 2 vertices have only 1 hit.\n", bodyId,
                     name.c_str());
            // The one-hit point that fits neither slot goes third, after whichever free ends were
            // already found; an unset end is passed as null with -1 and gets no entry.
            AddNonManifoldVertices(body, VertexOf(points, free1), free1 < 0 ? -1 : 1, VertexOf(points, free2),
                                   free2 < 0 ? -1 : 1, VertexOf(points, number), 1);
            ok = false;
            break;
        }
    }
    if (ok && (free1 < 0) != (free2 < 0)) {
        TavDebug(kManifoldTag, 2, L"Non-manifold body %d %s. Open on only one side?\n", bodyId, name.c_str());
        AddNonManifoldVertices(body, VertexOf(points, free1), free1 < 0 ? -1 : 1, VertexOf(points, free2),
                               free2 < 0 ? -1 : 1, nullptr, -1);
        ok = false;
    }
    if (!ok) {
        LogPoint("free end", free1, VertexOf(points, free1));
        LogPoint("free end", free2, VertexOf(points, free2));
        for (int p : {first.first, first.second})
            LogPoint("first segment end", p, VertexOf(points, p));
        for (int p : {last.first, last.second})
            LogPoint("last segment end", p, VertexOf(points, p));
    }
    return ok;
}

// Keeps one record per body: a later call for the same body appends to the record found in the
// error list. Null vertices are skipped together with their hit counts.
void SdrModel::AddNonManifoldVertices(SdrBody* body, SdrVertex* v1, int hits1, SdrVertex* v2, int hits2,
                                      SdrVertex* v3, int hits3)
{
    SdrNonManifoldVerticesOn2DBody* record = FindNonManifoldVerticesError(body);
    if (!record) {
        record = new SdrNonManifoldVerticesOn2DBody;
        AppendError(record);
    }
    record->SetBody(body);
    const std::pair<SdrVertex*, int> given[3] = {{v1, hits1}, {v2, hits2}, {v3, hits3}};
    for (const auto& [v, hits] : given)
        if (v)
            record->AddVertex(hits, CPos3D(v->x(), v->y(), v->z()));
}

// Walks the whole error list, picks out the vertex records by type and joins their lines into a
// single message argument.
void SdrModel::ReportNonManifoldVertices()
{
    constexpr size_t kLimit = 511;
    std::string text;
    int running = 0;
    for (SdrError* e = FirstError(); e; e = NextError(e)) {
        auto* record = dynamic_cast<SdrNonManifoldVerticesOn2DBody*>(e);
        if (!record)
            continue;
        SdrBody* body = record->GetBody();
        const std::string name = body ? body->GetName() : std::string();
        for (int i = 0; i < record->GetVertexCount(); ++i) {
            const CPos3D& p = record->mPositions[static_cast<size_t>(i)];
            char line[kLimit + 1];
            std::snprintf(line, sizeof line, "  #Vertex %d [%.8le %.8le %.8le] on Body %d %s Num_body_edges=%d\n",
                          ++running, p.x(), p.y(), p.z(), body ? body->GetId() : -1, name.c_str(),
                          record->mEdgeCounts[static_cast<size_t>(i)]);
            // A line is added whole or not at all, which keeps the text within 511 characters. The
            // break leaves only the current record; the outer loop goes on to the next one.
            if (text.size() + std::string(line).size() > kLimit)
                break;
            text += line;
        }
    }
    auto* reporter = new cmu_error_reporter;
    reporter->SetErrorNumber(kSdrMsgNonManifoldVertices);
    reporter->AddArg(text.c_str());
    AddPendingErrorReporter(reporter);
}

// Gives points and elements separate consecutive ids from 1 in list order. A null entry uses up no
// number, so the ids stay without gaps.
bool SdrModel::RenumberMeshEntities(bsm_mesh* mesh)
{
    int32_t n = 0;
    for (const auto& p : mesh->point_list) {
        TAV_ASSERT_TEXT(p.get() != nullptr, "pt != 0");
        if (p)
            p->id = ++n;
    }
    n = 0;
    for (const auto& e : mesh->element_list) {
        TAV_ASSERT_TEXT(e.get() != nullptr, "elem != 0");
        if (e)
            e->id = ++n;
    }
    // Look-ups by id follow the new numbers.
    mesh->pt_id_map_valid = false;
    return true;
}

// Flips each element whose normal points against the reference; one at exactly 90 degrees, with a
// dot product of 0, keeps its orientation.
bool SdrAlignElementNormals(bsm_mesh* mesh, const bsm_vec& reference)
{
    for (bsm_element* e = mesh->FirstElement(); e; e = mesh->NextElement(e))
        if (e->GetNormal().Dot(reference) < 0)
            e->FlipOrientation();
    return true;
}

// Tries to spread one seed element's orientation through neighbours first, and falls back to
// comparing normals with the seed's if that reports failure. Only the fallback ends in a mesh
// verification, whose result is returned.
bool SdrModel::FixElementOrientation(bsm_mesh* mesh)
{
    // Marks left from earlier use are cleared so that the seed is the only element marked when the
    // spreading starts.
    for (bsm_element* e = mesh->FirstElement(); e; e = mesh->NextElement(e))
        e->visit = 0;
    if (!mesh->FirstElement())
        return true;
    bsm_point* corner = mesh->FindPointAt(mesh->box[0], mesh->box[2], mesh->box[4]);
    // The first element stands in when no point is found at that box position or the point has no
    // linked element. The early return for an empty mesh guarantees that the seed is not null.
    bsm_element* seed = corner && corner->elem_link ? corner->elem_link : mesh->FirstElement();
    seed->visit = 1;
    const bool spread = bsm_basic::SetNeighbourOrders(mesh);
    for (bsm_element* e = mesh->FirstElement(); e; e = mesh->NextElement(e))
        e->visit = 0;
    if (spread)
        return true;
    // The seed's own normal is the reference, so the seed keeps its orientation and the others are
    // turned to agree with it.
    SdrAlignElementNormals(mesh, seed->GetNormal());
    return bsm_basic::VerifyMesh(mesh, true, 2);
}
