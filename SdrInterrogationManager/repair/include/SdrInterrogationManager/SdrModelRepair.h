#pragma once
// SdrModelRepair: the repair of the errors that model analysis found, in a
// fixed order (SdrInterrogationManager::FixModelAnalysisErrors drives it):
// 1. incompatibly faceted face pairs of different bodies: their bodies are
//    refaceted with a tighter aspect ratio on the offending faces (unless
//    UseTASRepair is set), then each pair is stitched by the incompatible-
//    faceting fixer (by the face-pair stitcher with UseTASRepair);
// 2. self-intersecting bodies (only with DoSelfIntersectingBody);
// 3. self-intersecting faces (unless SkipSelfIntersectingFace).
// Records are not removed from the error list; a failed record makes the
// step's result false and the walk goes on.
//
// Refaceting replaces a body's whole body mesh by the kernel's new faceting of
// its host body and then swaps away interior edges that contain a third point.
#include <vector>

class IBody;
class SdrBody;
class SdrEdge;
class SdrFace;
class SdrFacet;
class SdrInterrogationManager;

class SdrModelRepair {
public:
    static bool FixBodiesWithIncompatibleFaceting(SdrInterrogationManager& manager, const std::vector<IBody*>& bodies);
    static bool FixSelfIntersectingBodies(SdrInterrogationManager& manager);
    static bool FixSelfIntersectingFaces(SdrInterrogationManager& manager);

    // ---- Refaceting (always true; failures are logged) ----
    static bool RefacetIncompatiblyFacetedBodies(SdrInterrogationManager& manager, const std::vector<IBody*>& bodies);
    static void CollectBodiesToRefacet(SdrInterrogationManager& manager, std::vector<SdrBody*>& list);
    // Face-level settings from the face, body or model level (first set one),
    // with the aspect ratio limited to (0, 3].
    static void TightenFaceFaceting(SdrFace* face, SdrBody* body, SdrInterrogationManager& manager);
    static void ClearBodyMeshes(SdrInterrogationManager& manager, const std::vector<SdrBody*>& list);
    static void RefacetBodies(SdrInterrogationManager& manager, const std::vector<SdrBody*>& list,
                              const std::vector<IBody*>& bodies);
    static bool FixEdgesContainingThirdPoints(const std::vector<SdrBody*>& list, SdrInterrogationManager& manager);
    static bool EdgeContainsThirdPoint(SdrEdge* edge, double tolSqr);
    static bool CanSwapBodyEdge(SdrEdge* edge, double tolSqr);
    static bool SwapBodyEdge(SdrEdge* edge, bool verbose, SdrFacet* facetA, SdrFacet* facetB);
};

// The process-wide state of the model library (the core, the maker, the front
// end and repair) and of the mesh libraries below it back to its start values
// (no model may be alive).
void SdrResetModelProcessState();
