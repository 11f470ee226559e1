// The model file reader on any text: a fresh model reads it or refuses it,
// never crashing, hanging or leaking; a model that was read saves a file
// that reads again.
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrModelRepair.h"

namespace {

// The model's text as SaveModelData writes it.
std::string Saved(SdrModel& model)
{
    return fuzz::WrittenText([&](FILE* f) { model.SaveModelData(f); });
}

bool Read(SdrModel& model, const std::string& text)
{
    return fuzz::ReadText(text, [&](FILE* f) { return model.ReadModelFile(f); });
}

// Two stitched triangles of two bodies on one model facet each.
std::vector<fuzz::Seed> Seeds()
{
    SdrModel model;
    SdrModelMaker::ResetTolerances(1e-6, 1e-12, &model);
    SdrModelMaker::SetModelExtents(-10, -10, -10, 10, 10, 10, &model);
    model.SetUnitName(L"millimetre");
    for (int b = 1; b <= 2; ++b) {
        SdrBody* body = SdrModelMaker::CreateBody(b, b == 2, &model);
        body->SetName(b == 1 ? "left part" : "right");
        SdrFace* face = SdrModelMaker::CreateFace(10 * b, body);
        SdrFacet* facet = SdrModelMaker::CreateFacet(&model, nullptr, -1);
        SdrModelMaker::CreateCofacet(face, facet, b - 1);
        SdrVertex* v[3] = {SdrModelMaker::GetGlobalVertex(b, 0, 0, &model),
                           SdrModelMaker::GetGlobalVertex(b + 1, 0, 0, &model),
                           SdrModelMaker::GetGlobalVertex(b, 1, 0, &model)};
        SdrModelMaker::IssueGlobalTriangleWithLink(v[0], v[1], v[2], facet, &model, nullptr);
    }
    return {{"two_bodies", Saved(model)}};
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SdrResetModelProcessState();
    std::string saved;
    {
        SdrModel model;
        model.SetWorkingFolder(std::filesystem::temp_directory_path().string());
        if (!Read(model, fuzz::Text(data, size)))
            return 0;
        saved = Saved(model);
    }
    SdrModel again;
    fuzz::Require(Read(again, saved), "a model that was read saves a file that reads again");
    return 0;
}
