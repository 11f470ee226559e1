#pragma once
// The module linked into the test program and driven through the host
// desktop: each test gets a desktop of its own (with its folder, registry
// file and answer provider), the module attached as the desktop's module
// "Solidra", and everything reset afterwards.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/Desktop.h"
#include "halvane/Geometry3D.h"
#include "halvane/Value.h"
#include "solidra/LinkedSolidraModule.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraManager.h"

class CGeometryManager;
class IPart;
class ICoordinateSystem;


class ShellTest : public ::testing::Test {
public:
    static CSolidraEditor& EditorOf(CDesign* design);
    static CSolidraManager& HubOf(CDesign* design);
    // Runs the work as one undoable command of the design.
    static bool RunModelCommand(CDesign* design, const AString& name, std::function<bool(CSolidraManager&)> work);
    // A box made by a command, named `name`; its sizes are Values (with units or variables).
    static IPart* MakeBox(CDesign* design, const AString& name, const Value& x, const Value& y, const Value& z,
                          const Value& dx, const Value& dy, const Value& dz);
    // A relative coordinate system (origin and two axes in model units), made by a command.
    static ICoordinateSystem* MakeRelativeCS(CDesign* design, const CPos3D& origin, const CVec3D& x, const CVec3D& y);
    // The design variables the command tests size their parts by: h = 3mm, w = 40mil.
    static void SetLengthVariables(CDesign* design);
    // A part made by one command of the design, named `name`.
    static IPart* MakeShape(CDesign* design, const AString& name, std::function<IPart*(CGeometryManager&, int)> make);
    static Value Mm(double v) { return Value(Units::ConvertToSI(v, Units::kMillimeter), Units::kMillimeter); }

protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the desktop again (after the test destroyed it), with the module.
    void StartDesktop();
    void StopDesktop();
    CDesktop& Desktop() { return *m_desktop; }
    CProject& Project() { return *m_project; }
    // A new design of the module; the model unit set when given (a command).
    CDesign* NewDesign(const AString& name, int modelUnits = Units::kMillimeter);
    AString PathOf(const std::string& name) const { return AString::FromUtf8((m_folder / name).string()); }
    static std::string ReadFile(const AString& path);
    // The design as stored, without the ID server's next free ID: IDs once
    // handed out are not handed out again in the session, also after an undo.
    std::string StoredDesign(CDesign* design);
    // The lifecycle lines logged since the test began ("+hub", "-editor", ...).
    const std::vector<std::wstring>& Lifecycle() const { return m_lifecycle; }
    int MessageCount(int catalog, int id) const;

    std::filesystem::path m_folder;
    std::unique_ptr<CDesktop> m_desktop;
    CProject* m_project = nullptr;
    std::vector<std::wstring> m_lifecycle;
};
