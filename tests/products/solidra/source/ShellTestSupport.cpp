/*
 * Gives each test its own desktop with the module attached, and the helpers that change and
 * inspect designs in it. SetUp clears the process-wide state and installs the lifecycle log before
 * the desktop starts; TearDown undoes this in reverse, desktop first. The helpers that make parts
 * and coordinate systems go through RunModelCommand, which finds the hub by way of the design's
 * editor and wraps the work in a command. They pass the made object out through a captured local,
 * which stays null when the work makes nothing.
 */
#include "ShellTestSupport.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "geomkernel/BoxParameters.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraModuleEntry.h"
#include "winsys/DebugOutput.h"
#include "winsys/Events.h"
#include "winsys/Registry.h"
#include "winsys/SystemDialogs.h"

void ShellTest::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process ID, suite and test name together keep test programs that run at the same time out of
    // each other's folders.
    m_folder = std::filesystem::temp_directory_path() /
               ("shell_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(m_folder);
    winsys::EventQueue::Clear();
    winsys::SetAnswerProvider(nullptr);
    winsys::ClearDebugOutput();
    // Level and stream are set before StartDesktop, so that lines logged while the desktop comes
    // up reach m_lifecycle too.
    TavSetDebugLevel(L"SolidraLifecycle", 2);
    TavSetDebugStream([this](const std::wstring& tag, int, const std::wstring& text) {
        if (tag == L"SolidraLifecycle")
            m_lifecycle.push_back(text);
    });
    StartDesktop();
}

void ShellTest::TearDown()
{
    // The stream is still installed here, so shutdown lines are recorded as well. It has to be
    // removed before the fixture goes, because its lambda holds `this`.
    StopDesktop();
    SolidraResetModuleForTests();
    TavSetDebugStream(nullptr);
    TavSetDebugLevel(L"SolidraLifecycle", 0);
    winsys::Registry::UseFile(std::string());
    winsys::EventQueue::Clear();
    winsys::SetAnswerProvider(nullptr);
    std::error_code ec;
    // With the error code a folder that can't be deleted doesn't throw, unlike the call in SetUp.
    std::filesystem::remove_all(m_folder, ec);
}

void ShellTest::StartDesktop()
{
    m_desktop = MakeLinkedDesktop(m_folder);
    m_project = &m_desktop->NewProject(L"Project1");
}

void ShellTest::StopDesktop()
{
    // The project was obtained from the desktop as a plain pointer, so it is dropped first.
    // Calling this twice is harmless, which lets a test stop the desktop itself before TearDown.
    m_project = nullptr;
    m_desktop.reset();
}

CDesign* ShellTest::NewDesign(const AString& name, int modelUnits)
{
    AString error;
    CDesign* design = m_project->InsertDesign(name, L"Solidra", error);
    EXPECT_TRUE(design) << error.ToUtf8();
    // EXPECT_TRUE doesn't leave the function, so a failed insert gets this far with a null design,
    // which is then returned.
    if (design && modelUnits != Units::kMillimeter)
        HubOf(design).SetModelUnits(Units::GetUnitString(modelUnits), false);
    return design;
}

CSolidraEditor& ShellTest::EditorOf(CDesign* design)
{
    auto* editor = dynamic_cast<CSolidraEditor*>(
        ISolidraOfInterface(design->GetDesignEditor()->GetInterface(kDesignDataInterface)));
    EXPECT_TRUE(editor);
    return *editor;
}

CSolidraManager& ShellTest::HubOf(CDesign* design)
{
    return *EditorOf(design).GetManager();
}

bool ShellTest::RunModelCommand(CDesign* design, const AString& name, std::function<bool(CSolidraManager&)> work)
{
    CSolidraManager& hub = HubOf(design);
    return design->ExecuteCommand(new CHubCommand(&hub, name, io::CBlock(name + L" Parameters"), std::move(work)));
}

IPart* ShellTest::MakeBox(CDesign* design, const AString& name, const Value& x, const Value& y, const Value& z,
                          const Value& dx, const Value& dy, const Value& dz)
{
    IPart* made = nullptr;
    RunModelCommand(design, L"CreateBox", [&](CSolidraManager& hub) {
        CGeometryManager* manager = hub.GetGeometryManager();
        CBoxParameters box(manager, manager->GetModelUnits());
        box.SetValues(x, y, z, dx, dy, dz);
        made = manager->GetGeomOperationsManager()->CreateBox(box);
        if (auto* part = dynamic_cast<CPart*>(made))
            part->SetName(name);
        return made != nullptr;
    });
    return made;
}

void ShellTest::SetLengthVariables(CDesign* design)
{
    ASSERT_TRUE(design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    // 40mil is 1.016mm, so the two variables differ in unit as well as in size. A failing ASSERT
    // leaves only this helper, not the calling test.
    ASSERT_TRUE(design->SetVariable(L"w", Value(L"40mil", Units::kMil)));
}

IPart* ShellTest::MakeShape(CDesign* design, const AString& name, std::function<IPart*(CGeometryManager&, int)> make)
{
    IPart* made = nullptr;
    RunModelCommand(design, L"Create", [&](CSolidraManager& hub) {
        CGeometryManager* m = hub.GetGeometryManager();
        made = make(*m, m->GetModelUnits());
        if (auto* part = dynamic_cast<CPart*>(made))
            part->SetName(name);
        return made != nullptr;
    });
    return made;
}

std::string ShellTest::ReadFile(const AString& path)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    std::stringstream text;
    // A file that can't be opened gives an empty string, not an error.
    text << in.rdbuf();
    return text.str();
}

std::string ShellTest::StoredDesign(CDesign* design)
{
    io::CBlock block;
    AString error;
    EXPECT_TRUE(design->WriteDesign(block, PathOf("files"), error)) << error.ToUtf8();
    std::string text = io::BlockToText(block), out;
    size_t start = 0;
    // Copies the text line by line, newline included, except lines with "IDRange(".
    // "a\nIDRange(5)\nb" becomes "a\nb"; the last line has no newline, so its end is the text's
    // size.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.substr(start, end - start).find("IDRange(") == std::string::npos)
            out += text.substr(start, end - start);
        start = end;
    }
    return out;
}

int ShellTest::MessageCount(int catalog, int id) const
{
    return m_desktop->GetMessageWindow().Count(catalog, id);
}

ICoordinateSystem* ShellTest::MakeRelativeCS(CDesign* design, const CPos3D& origin, const CVec3D& x, const CVec3D& y)
{
    ICoordinateSystem* cs = nullptr;
    RunModelCommand(design, L"CreateRelativeCS", [&](CSolidraManager& hub) {
        CGeometryManager* manager = hub.GetGeometryManager();
        const int u = manager->GetModelUnits();
        CRelativeCSParameters p(manager, u);
        // Lengths arrive in model units but Value takes SI: 5 in a millimetre design becomes
        // 0.005. Axis components are plain numbers and must not be scaled.
        const auto len = [&](double v) { return Value(Units::ConvertToSI(v, u), u); };
        const auto num = [](double v) { return Value(v, Units::kNoUnits); };
        const Value v[9] = {len(origin.x()), len(origin.y()), len(origin.z()), num(x.x()), num(x.y()),
                            num(x.z()),      num(y.x()),      num(y.y()),      num(y.z())};
        p.SetValues(v);
        cs = manager->GetGeomOperationsManager()->CreateRelativeCS(p);
        return cs != nullptr;
    });
    return cs;
}
