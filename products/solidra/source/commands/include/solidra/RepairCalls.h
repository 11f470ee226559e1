#pragma once
// The repairs of parts that the healing and defeature commands run inside
// their geometry operation, with what they do to the analysis results kept
// for the parts and to the selection. Each answers whether the model
// changed.
//   HealObject: the part of the record healed with its options.
//   RemoveBadFaces: the faces the main instance still finds, in one removal.
//   RemoveBadEdges: each edge it still finds, one removal each.
//   RemoveBadVertices: a vertex is no body entity one can remove on its own;
//     nothing changes.
//   AlignFaces: each snap face aligned to the base face of the same place.
//   Defeature: the record's features removed from its part.
//   DropGoneFromSelection: the faces, edges and vertices the main instance
//     no longer finds leave the selection.
#include <vector>

class CSolidraManager;
class DefeatureParameters;
class IGeomOperationsManager;
class MendParameters;

struct RepairCalls {
    static bool HealObject(CSolidraManager& hub, IGeomOperationsManager& operations, const MendParameters& record);
    static bool RemoveBadFaces(CSolidraManager& hub, IGeomOperationsManager& operations, const std::vector<int>& faces);
    static bool RemoveBadEdges(CSolidraManager& hub, IGeomOperationsManager& operations, const std::vector<int>& edges);
    static bool RemoveBadVertices(CSolidraManager& hub, const std::vector<int>& vertices);
    static bool AlignFaces(CSolidraManager& hub, IGeomOperationsManager& operations, const std::vector<int>& baseFaces,
                           const std::vector<int>& snapFaces, const std::vector<int>& orientations);
    static bool Defeature(CSolidraManager& hub, IGeomOperationsManager& operations, const DefeatureParameters& record);
    static void DropGoneFromSelection(CSolidraManager& hub);
};
