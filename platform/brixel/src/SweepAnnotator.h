#pragma once
// Fills a sweep's annotation record: for every face, edge and vertex of the
// swept body that has no ID, the IDs of the input entities that generated
// it, so that the sweep's identity can give it the same ID at every
// evaluation.
//
// What is recorded (the annotation kind, then the input IDs):
// - 10, a face swept from a profile edge [edge] (along a path edge: [edge,
//   path edge]); a face swept from a profile vertex (a rounded corner)
//   [vertex]; an edge swept from a profile vertex [vertex] (along a path
//   edge: [vertex, path edge]);
// - 11, the section of the sweep at a path vertex inside the path or at its
//   ends: an edge from a profile edge [edge, path vertex], a vertex from a
//   profile vertex [vertex, path vertex];
// - 12, the end of the sweep: a face from the profile face [face] (after a
//   path: [face, path end vertex]), an edge from a profile edge [edge], a
//   vertex from a profile vertex [vertex];
// - 13, the start of the sweep when it is not the profile itself: as 12,
//   with the path's start vertex.
// Input entities without an ID are left out of the lists, and an entity
// whose list would be empty gets no entry (the record works it out from its
// neighbours when asked).
//
// The record's face list receives a handle on the first and on the last cap
// face (when the sweep has them), and its entity map maps each of these
// handles to 0 (first) or 1 (last).
#include <functional>

#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include "BodyState.h"

class SweepAnnotationInfo;

namespace brixel {

class CBrixelBody;

struct SweepHistory {
    // The shapes of the result generated from an entity of the profile or
    // the path (nothing when none or unknown).
    std::function<void(const TopoDS_Shape&, TopTools_ListOfShape&)> generated;
    // The end-cap image of a profile entity, when the algorithm knows it.
    std::function<TopoDS_Shape(const TopoDS_Shape&)> last;
    // The first and last caps (faces or wires), when the sweep has them.
    TopoDS_Shape firstCap;
    TopoDS_Shape lastCap;
};

// `path` may be null (sweeps along a vector or around an axis).
void AnnotateSweep(CBrixelBody* body, SweepAnnotationInfo* info, const BodyState& profile, const BodyState* path,
                   const SweepHistory& history);

} // namespace brixel
