#pragma once
// Feature removal on one mesh of a stitched model: a body mesh, or the model
// mesh that the bodies share.
//
// SdrRemoveFeatures sets the defeature length of every facet from its body's
// length (bounded by minLength and maxLength when they are positive), then
// runs the mesh library's feature remover with the model's tolerances. On the
// model mesh three callbacks make the vertex replacement aware of bodies: a
// move may not leave an edge with 1 or 7 triangles (or more than 8); a
// replacement triangle that coincides with an existing one cancels it only
// when it lies on every body of it in the opposite sense; and a coinciding
// triangle that stays is re-filed on the model facet of the combined faces
// (a face on both sides drops out).
//
// Switches (read once per process): SkipDefeaturing (nothing is changed),
// DefeatureThicknessRatio (model-mesh lengths from the bodies' thickness),
// ExportBodyToStl (a defeatured body mesh is written as "<body>.stl").
#include <vector>

class SdrMesh;
class SdrModel;
class SdrFace;
class SdrFacet;
class SdrTriangle;
class SdrVertex;
class SdrVertexReplacer;

// The feature remover's result; true when skipped.
bool SdrRemoveFeatures(SdrMesh* mesh, double minLength, double maxLength, SdrModel* model);
// Defeatures the model mesh to the model resolution length and writes the
// model to "test_aft_mrl.sdr" in the model's working folder. True.
bool SdrDefeatureForMRL(double mrl, SdrModel* model);

// ---- The model-mesh callbacks of the vertex replacement ----
bool SdrAllowVertexReplacement(SdrVertexReplacer* replacer);
bool SdrCanCancelPreexistingTriangle(SdrVertexReplacer* replacer, SdrTriangle* existing, SdrVertex* a, SdrVertex* b,
                                     SdrVertex* c, SdrFacet* facet, bool& refuse);
bool SdrCreateModelTriangle(SdrVertexReplacer* replacer, SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrFacet* facet,
                            bool& failed);
// The faces and senses of the existing facet followed by the new facet's
// (senses swapped with flip); a face on both with opposite senses drops out,
// with the same sense the call fails.
bool SdrCombineFacetFaces(SdrFacet* existing, SdrFacet* added, bool flip, SdrModel*& model,
                          std::vector<SdrFace*>& faces, std::vector<int>& senses);
// Whether the facet's cofacets are exactly the faces with the senses (then
// flipped false) or all with the opposite senses (flipped true).
bool SdrIssuedFacetMatches(SdrFacet* facet, const std::vector<SdrFace*>& faces, const std::vector<int>& senses,
                           bool& flipped);
