#pragma once
// Helpers shared by the kernel's local edits.
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include "AttributeCarrier.h"

namespace brixel {

class CBrixelBody;
class CBrixelKernel;

// The body without the faces: a sheet of the faces that remain, with their
// IDs. False, with the body unchanged, when no face would remain.
bool SheetWithoutFaces(CBrixelKernel& kernel, CBrixelBody* body, const TopTools_MapOfShape& removed);

// The sheet replaced by the wires of its boundary (every face uncovered).
// False, with the body unchanged, when it has none.
bool SheetBoundaryWires(CBrixelKernel& kernel, CBrixelBody* body);

// An offset reports the faces it made from the input faces as generated
// from them; what it only modified comes as modified.
ImageFunction OffsetImages(BRepOffsetAPI_MakeOffsetShape& offset);

// Whether an offset result of a body of that kind (IBody::Kind) is one:
// valid, and for a solid of positive volume; a solid's result that came
// back as a shell is made a solid again.
bool KeepOffsetResult(int kind, TopoDS_Shape& result);

} // namespace brixel
