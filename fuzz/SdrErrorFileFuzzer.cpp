// The error file reader on any text: records it cannot use are skipped, and
// the records read save a file that reads back to the same records.
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrModelRepair.h"

namespace {

std::string Saved(SdrModel& model)
{
    return fuzz::WrittenText([&](FILE* f) { model.SaveErrorsToFile(f, false); });
}

bool Read(SdrModel& model, const std::string& text)
{
    return fuzz::ReadText(text, [&](FILE* f) { return model.ReadErrorFile(f); });
}

// A model with a few kinds of records.
std::vector<fuzz::Seed> Seeds()
{
    SdrModel model;
    SdrModelMaker::ResetTolerances(1e-6, 1e-12, &model);
    SdrBody* body = SdrModelMaker::CreateBody(3, false, &model);
    SdrFace* a = SdrModelMaker::CreateFace(31, body);
    SdrFace* b = SdrModelMaker::CreateFace(32, body);
    auto* face = new SdrSelfIntersectingFace;
    face->SetFace(a);
    model.AppendError(face);
    auto* pair = new SdrIncompatibleFaceting;
    pair->SetFaces(a, b);
    model.AppendError(pair);
    auto* edge = new SdrNonManifoldEdge;
    edge->SetFace(b);
    edge->AddEdge(3, CPos3D(0, 0, 0), CPos3D(1, 0, 0));
    model.AppendError(edge);
    auto* empty = new SdrEmptyTriangulation;
    empty->mBodyId = 3;
    model.AppendError(empty);
    auto* many = new SdrTooManyIntersections;
    many->SetCount(9);
    model.AppendError(many);
    return {{"records", Saved(model)}};
}

// The model the records refer to: body 3 with faces 31 and 32.
void Prepare(SdrModel& model)
{
    SdrModelMaker::ResetTolerances(1e-6, 1e-12, &model);
    SdrBody* body = SdrModelMaker::CreateBody(3, false, &model);
    SdrModelMaker::CreateFace(31, body);
    SdrModelMaker::CreateFace(32, body);
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SdrResetModelProcessState();
    std::string saved;
    {
        SdrModel model;
        Prepare(model);
        if (!Read(model, fuzz::Text(data, size)))
            return 0;
        saved = Saved(model);
    }
    SdrModel again;
    Prepare(again);
    Read(again, saved);
    fuzz::Require(Saved(again) == saved, "the records read save a file that reads back the same");
    return 0;
}
