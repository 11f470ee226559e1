#pragma once
// What an import does to the shapes a CAD file gives before they become
// bodies: mending, joining loose faces, dropping free sheets and refusing
// invalid shapes, each as the caller asks.
#include <vector>

#include <TopoDS_Shape.hxx>

#include "halvane/AString.h"

namespace brixel {

struct ImportTreatment {
    bool heal = false; // mend each shape (ShapeFix)
    bool check = false; // refuse shapes the checker finds invalid
    bool keepFreeSheets = true; // sheets that stay open after joining are kept
    double stitchTolerance = 0; // sheets closer than this are sewn together; 0 leaves them apart
};

// Treats the bodies in place, in the order heal, join, drop free sheets,
// check; answers the number of bodies refused as invalid. `names`, one per
// body, follow their bodies (sheets sewn together lose theirs).
int TreatImportedBodies(const ImportTreatment& treatment, std::vector<TopoDS_Shape>& bodies,
                        std::vector<AString>& names);

} // namespace brixel
