// The layout translator's drawing file (what the layout import reads back
// from the translator program) on any text: it is read or refused with a
// reason, and what is read writes a text that reads back the same.
#include <string>

#include "FuzzSupport.h"
#include "solidra/LayoutDrawing.h"

namespace {
std::vector<fuzz::Seed> Seeds()
{
    CLayoutDrawing drawing;
    std::string error;
    drawing.Read("solidra-layout 1\nunits 0.001\nlayer 0 TOP\nlayer 1 Wire 1\n"
                 "polygon 0 4 L 0 0 L 10 0 A 12 2.5 L 10 5\nline 1 3 L 0 -5 A 2.5 -6 L 5 -5\n"
                 "circle 0 20 0 2\nend\n",
                 error);
    return {{"board", drawing.Write()}};
}
} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CLayoutDrawing drawing;
    std::string error;
    if (!drawing.Read(fuzz::Text(data, size), error)) {
        fuzz::Require(!error.empty() && drawing.GetShapes().empty() && drawing.GetLayers().empty(),
                      "a refused drawing says why and holds nothing");
        return 0;
    }
    const std::string written = drawing.Write();
    CLayoutDrawing again;
    fuzz::Require(again.Read(written, error), "what was read writes a drawing that reads");
    fuzz::Require(again.Write() == written, "and reads back the same");
    return 0;
}
