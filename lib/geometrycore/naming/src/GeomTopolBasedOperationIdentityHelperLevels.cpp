// The level-by-level mapping of a whole body's entities to the entries of a
// translation record.
#include <algorithm>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/GeomTopolBasedOperationIdentityHelper.h"
#include "geometrycore/TolerantPointIndex.h"
#include "halvane/Diagnostics.h"

namespace {
using Helper = GeomTopolBasedOperationIdentityHelper;

// Without a kernel the fallback is 1e-6, so matching works with a null kernel too.
double LevelModelingTolerance(const INativeKernel* kernel)
{
    return kernel ? kernel->GetModelingTolerance() : 1e-6;
}

// The equal and alike levels share kMatchFactor and so differ by the test the caller picks, not by
// the factor; only the loose level takes kLooseMatchFactor.
double FactorOf(int level)
{
    return level == Helper::kLevelLoose ? Helper::kLooseMatchFactor : Helper::kMatchFactor;
}

// The first candidate that `matches` at one of the level's bits (tried in
// the order 1, 2, 4), taken out of the candidates; id::invalidID for none.
template <class Map, class Matches>
int TakeFirstMatch(Map& candidates, int level, Matches matches)
{
    // `level` is a bit mask. With 5 (1 + 4) all candidates are tried as equal first and only then
    // as loose, so an equal candidate late in the map wins over a loose one at its start.
    for (int bit : {Helper::kLevelEqual, Helper::kLevelAlike, Helper::kLevelLoose}) {
        if (!(level & bit))
            continue;
        for (auto it = candidates.begin(); it != candidates.end(); ++it) {
            if (!matches(it->second, bit))
                continue;
            // The ID is copied before the erase, which invalidates the iterator. Erasing makes the
            // mapping one-to-one: an entry given to one entity is not offered to the next.
            const int id = it->second.id;
            candidates.erase(it);
            return id;
        }
    }
    return id::invalidID;
}

// One kind's passes: every entity not mapped yet is offered to `find` at
// each level in turn while candidates are left; one that matches nothing
// takes its own ID, or waits (at the last level: mapped to id::invalidID).
template <class Handle, class Map, class Find>
bool MapKindByLevels(const std::vector<Handle>& entities, const Map& entries, Helper::PositionIDMap& out, Find find)
{
    // Works on a copy, as matches are erased from it while the record's own entries must stay
    // whole for the next body.
    Map candidates = entries;
    bool complete = true;
    // The level is the outer loop so that every entity has its strict try before any gets a looser
    // one; otherwise an early entity could take the entry that a later one equals.
    for (int level : {Helper::kLevelEqual, Helper::kLevelAlike, Helper::kLevelLoose}) {
        // Entities still open when the candidates run out get no key in `out` at all, which is not
        // the same as a key with id::invalidID, and they leave `complete` true.
        if (candidates.empty())
            break;
        for (size_t i = 0; i < entities.size(); ++i) {
            const int position = static_cast<int>(i);
            // Also skips positions that the caller had filled in before the call.
            if (out.count(position))
                continue;
            int id = find(*entities[i], level, candidates);
            // An entity with an ID of its own is settled in the first pass, by a match or by that
            // ID. The alike and loose passes therefore serve only entities without one.
            if (id == id::invalidID)
                id = entities[i]->GetID();
            if (id != id::invalidID) {
                out[position] = id;
            } else if (level == Helper::kLevelLoose) {
                out[position] = id::invalidID;
                complete = false;
            }
        }
    }
    return complete;
}
} // namespace

int GeomTopolBasedOperationIdentityHelper::FindFaceIDByLevel(const IFace& face, const INativeKernel* kernel,
                                                             int level, FaceMap& candidates)
{
    const double mtol = LevelModelingTolerance(kernel);
    const FaceGeometryTopology d(face);
    // The candidate is a recorded descriptor with no live face behind it, hence MatchesWithoutFace
    // for the looser levels.
    return TakeFirstMatch(candidates, level, [&](const FaceEntry& candidate, int bit) {
        if (bit == kLevelEqual)
            return candidate.descriptor.Equals(d, mtol, kMatchFactor);
        return candidate.descriptor.MatchesWithoutFace(d, mtol, FactorOf(bit));
    });
}

int GeomTopolBasedOperationIdentityHelper::FindEdgeIDByLevel(const IEdge& edge, const FaceIDTranslation& faceIDs,
                                                             const INativeKernel* kernel, int level,
                                                             EdgeMap& candidates)
{
    const double mtol = LevelModelingTolerance(kernel);
    const EdgeGeometryTopology d(edge, &faceIDs);
    // Here the live edge's descriptor is on the left, so that the mid point test can ask the edge
    // for its closest point. Equal needs the vertices in the same order; the other levels take
    // them in any order.
    return TakeFirstMatch(candidates, level, [&](const EdgeEntry& candidate, int bit) {
        if (bit == kLevelEqual)
            return d.MatchesOrdered(&edge, candidate.descriptor, mtol, kMatchFactor, false);
        return d.Matches(&edge, candidate.descriptor, mtol, FactorOf(bit));
    });
}

int GeomTopolBasedOperationIdentityHelper::FindVertexIDByLevel(const IVertex& vertex, const INativeKernel* kernel,
                                                               int level, VertexMap& candidates)
{
    const double mtol = LevelModelingTolerance(kernel);
    const CPos3D p = vertex.GetPosition();
    const double own = std::max(mtol, vertex.GetTolerance());
    return TakeFirstMatch(candidates, level, [&](const VertexEntry& candidate, int bit) {
        // The equal level ignores the vertex's own tolerance. With a modeling tolerance of 1e-6
        // and a vertex tolerance of 1e-4, equal reaches kMatchFactor * 1e-6 and alike kMatchFactor
        // * 1e-4.
        const double reach = bit == kLevelEqual ? kMatchFactor * mtol : FactorOf(bit) * own;
        return ArePointsCoincident(candidate.position, p, reach);
    });
}

// The map keys are positions in the body's handle lists, not IDs. Faces must be mapped before
// edges, since edge descriptors compare face IDs; vertices depend on neither.
bool GeomTopolBasedOperationIdentityHelper::BuildIDMapsByLevels(PositionIDMap& faceMap, PositionIDMap& edgeMap,
                                                                PositionIDMap& vertexMap, const IBody* body,
                                                                const INativeKernel* kernel) const
{
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return false;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    bool complete = MapKindByLevels(faces, m_newFaceIDs, faceMap, [&](const IFace& f, int level, FaceMap& c) {
        return FindFaceIDByLevel(f, kernel, level, c);
    });

    // Edges know their faces by the IDs the faces were mapped to.
    FaceIDTranslation translation;
    // Each key is used as an index into `faces`, so entries already in faceMap must be positions
    // in this same body. A face without a key is not added, and IDOf then falls back to its own
    // ID.
    for (const auto& [position, id] : faceMap)
        translation.Add(*faces[static_cast<size_t>(position)], id);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    // `&=` does not short-circuit: edges and vertices are mapped even if the faces were
    // incomplete.
    complete &= MapKindByLevels(edges, m_newEdgeIDs, edgeMap, [&](const IEdge& e, int level, EdgeMap& c) {
        return FindEdgeIDByLevel(e, translation, kernel, level, c);
    });

    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    complete &= MapKindByLevels(vertices, m_newVertexIDs, vertexMap, [&](const IVertex& v, int level, VertexMap& c) {
        return FindVertexIDByLevel(v, kernel, level, c);
    });
    return complete;
}
