// A design file opened by the host desktop with the module: any text is read
// as a design (its variables, the module it names and the editor's data:
// the editor's settings, the geometry core's model on the real kernel, the
// last user inputs). What opens without a warning saves as the design its
// file holds; what opens is saved, reopened and saved again to the same
// bytes, then closed; what does not open is refused with a reason.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "FuzzSupport.h"
#include "desktop/Desktop.h"
#include "geomkernel/BoxParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "solidra/ISolidra.h"
#include "solidra/LinkedSolidraModule.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraViews.h"
#include "solidra/ClipPlaneDrawing.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraViewManager.h"

namespace {

namespace fs = std::filesystem;

struct Session {
    fs::path folder;
    std::unique_ptr<CDesktop> desktop;
    CProject* project = nullptr;
};

// One desktop for the process, in a folder of its own (kept to the end).
Session& TheSession()
{
    static Session* session = [] {
        auto* s = new Session;
        s->folder = fs::temp_directory_path() / ("design_file_fuzzer_" + std::to_string(::getpid()));
        s->desktop = MakeLinkedDesktop(s->folder);
        s->project = &s->desktop->NewProject(L"Project1");
        return s;
    }();
    return *session;
}

AString PathIn(const char* name)
{
    return AString::FromUtf8((TheSession().folder / name).string());
}

std::string ReadAll(const AString& path)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A window of the design's first instance: its 3D view reads the stored
// view data and draws the model.
void OpenViews(CDesign* design)
{
    auto* editor = dynamic_cast<CSolidraEditor*>(
        ISolidraOfInterface(design->GetDesignEditor()->GetInterface(kDesignDataInterface)));
    const std::vector<IDesignInstance*> instances = design->GetDesignInstances();
    if (!editor || instances.empty())
        return;
    if (auto* frame = dynamic_cast<CSolidraChildFrame*>(editor->OpenWindow(instances.front(), false)))
        frame->Get3DView()->GetPicture();
}

// A box of the given sizes (texts with units or variables), made by a command.
void AddBox(CDesign* design, const AString& name, const AString& size, int units)
{
    auto* editor = dynamic_cast<CSolidraEditor*>(
        ISolidraOfInterface(design->GetDesignEditor()->GetInterface(kDesignDataInterface)));
    if (!editor)
        return;
    design->ExecuteCommand(
        new CHubCommand(editor->GetManager(), L"CreateBox", io::CBlock(L"CreateBox Parameters"), [&](CSolidraManager& hub) {
            CGeometryManager* manager = hub.GetGeometryManager();
            CBoxParameters box(manager, units);
            const Value zero(0.0, units);
            box.SetValues(zero, zero, zero, Value(size, units), Value(size, units), Value(L"h", units));
            auto* part = dynamic_cast<CPart*>(manager->GetGeomOperationsManager()->CreateBox(box));
            if (part)
                part->SetName(name);
            return part != nullptr;
        }));
}

// A window whose view keeps two clip planes, one of them moved and flipped.
void AddClipPlanes(CDesign* design)
{
    auto* editor = dynamic_cast<CSolidraEditor*>(
        ISolidraOfInterface(design->GetDesignEditor()->GetInterface(kDesignDataInterface)));
    const std::vector<IDesignInstance*> instances = design->GetDesignInstances();
    auto* frame = editor && !instances.empty()
                      ? dynamic_cast<CSolidraChildFrame*>(editor->OpenWindow(instances.front(), false))
                      : nullptr;
    CSolidraClipPlaneManager* clips = frame ? frame->Get3DView()->GetViewManager()->GetClipPlaneManager() : nullptr;
    if (!clips)
        return;
    CClipPlane3DDefinition first(CPos3D(20, 20, 1), CVec3D(0, 0, -1));
    CClipPlane3DDefinition second(CPos3D(10, 0, 0), CVec3D(1, 0, 0));
    clips->AddClipPlane(first);
    if (CClipPlaneDrawing* moved = clips->AddClipPlane(second)) {
        const double plane[6] = {12, 0, 0, 1, 1, 0};
        moved->SetPlaneFromActor(plane);
        moved->Flip();
    }
}

std::vector<fuzz::Seed> Seeds()
{
    std::vector<fuzz::Seed> seeds;
    Session& session = TheSession();
    for (int units : {Units::kMillimeter, Units::kInch}) {
        AString error;
        CDesign* design = session.project->InsertDesign(L"Design1", L"Solidra", error);
        if (!design)
            continue;
        design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter));
        AddBox(design, L"Plate", units == Units::kInch ? L"1in" : L"40mm", units);
        if (units == Units::kMillimeter)
            AddClipPlanes(design);
        const AString path = PathIn("seed.design");
        if (session.project->SaveDesign(*design, path, error))
            seeds.emplace_back(units == Units::kInch ? "inch" : "mm", ReadAll(path));
        session.project->CloseDesign(design);
    }
    return seeds;
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session& session = TheSession();
    const AString input = PathIn("input.design");
    std::ofstream(input.ToUtf8(), std::ios::binary | std::ios::trunc) << fuzz::Text(data, size);
    AString error;
    io::ReadError status = io::kNoError;
    std::vector<AString> dropped;
    CDesign* design = session.project->OpenDesign(input, error, &status, &dropped);
    if (!design) {
        fuzz::Require(!error.empty(), "a design that does not open says why");
        return 0;
    }
    const AString first = PathIn("first.design");
    const AString second = PathIn("second.design");
    const bool saved = session.project->SaveDesign(*design, first, error);
    if (saved && dropped.empty()) {
        // Opened without a loss told: the design is the one the file holds.
        io::CBlock read, written;
        AString why;
        fuzz::Require(io::ReadBlockFromFile(input, read, why) && io::ReadBlockFromFile(first, written, why) &&
                          read == written,
                      "a design that opens without a warning is the design of its file");
    }
    fuzz::Require(saved, "a design that opened is saved");
    OpenViews(design);
    fuzz::Require(session.project->SaveDesign(*design, first, error), "a design with its views is saved");
    session.project->CloseDesign(design);
    CDesign* reopened = session.project->OpenDesign(first, error);
    fuzz::Require(reopened != nullptr, "a saved design opens again");
    OpenViews(reopened);
    fuzz::Require(session.project->SaveDesign(*reopened, second, error), "a reopened design is saved");
    session.project->CloseDesign(reopened);
    fuzz::Require(ReadAll(first) == ReadAll(second), "a saved design reads back to the same bytes");
    return 0;
}
