#pragma once
// Wires a boolean made again, given back their originals.
//
// A boolean builds every face it changes anew, with new copies of all the
// face's wires, also of those it left as they were (a plate with n holes
// drilled once more gets 2n new wires). The journal keeps the body's state
// before each change, so each kept state would hold its own copies of the
// same wires: memory that grows with the square of the number of steps and
// slows the allocator and the caches for all later work. Where a new face's
// wire repeats, edge for edge, a wire of the inputs, the face takes that
// wire instead, so that consecutive states share it.
#include <initializer_list>

#include <TopoDS_Shape.hxx>

namespace brixel {

// Puts the inputs' own wires into the faces of `result` that are not faces
// of `inputs` (so only faces the operation made, which nothing else holds),
// where a wire of such a face has the same edges, in the same order, with the
// same orientations, locations and flags as a wire of `inputs`. The shapes
// describe exactly what they described before: entity order and every
// stored byte stay the same.
void ShareInputWires(std::initializer_list<TopoDS_Shape> inputs, const TopoDS_Shape& result);

} // namespace brixel
