#pragma once
// The defeature length: the length below which mesh edges count as small
// details that the feature remover may collapse. Every facet carries its own
// (with its square); these functions set the facets' lengths from the bodies
// that use them, one length per body (a stored length, or a fraction of the
// body's thickness in thickness mode), bounded by a caller's minimum and
// maximum. Messages go to the debug log ("SdrIM", level 2).

class SdrModel;
class SdrBody;
class SdrEdge;

// The model's defeature length when it has one (> -1); else the environment
// variable DefeatureLength (read once per process) when it is a positive
// number; else 1e-4.
double SdrGetDefeatureLength(SdrModel* model);

// Puts every body of the model in thickness mode with the ratio read from the
// text ("%le"; 0.4 when it is not a number). A ratio that is not positive is
// stored as it is and replaced by 0.4 when the lengths are set. Always true.
bool SdrSetDefeatureLengthByThickness(SdrModel* model, const char* ratioText);

// The body's own defeature length: its model resolution length, or in
// thickness mode that ratio (0.4 when not positive) times the body's
// thickness; -1 when there is none (no length set, or no thickness known).
double SdrBodyDefeatureLength(SdrBody* body);

// Sets the defeature length of every facet of the body's faces: a facet keeps
// the smallest length of the bodies that use it, then minLength and maxLength
// (when positive) bound it, the maximum applied last. A sheet body marks its
// facets as sheet facets. A body whose length is below minLength takes
// minLength; a body left without a length (negative; in thickness mode also
// one without stored volume and area) leaves the facets' lengths as they are,
// apart from the bounds. Answers 1.
int SdrSetFeatureLengthOfBody(SdrBody* body, double minLength, double maxLength);

// The largest maximum deviation of the facets of the edge's triangles; -1
// when the edge has no triangle.
double SdrMaxFacetDeviationAtEdge(SdrEdge* edge);
