/*
 * Keeps the host's state: it completes the folder options, owns the projects, services and
 * modules, and turns main-window events into commands. Keys and commands are posted to the
 * window's queue and come back through OnMainWindowEvent, which sends them on to RunCommand. A
 * module is loaded on first need, and its editor factory is fetched and initialised once, then
 * kept beside it in m_modules. The active project and active design are bare pointers into what
 * m_projects owns, so they must be cleared before their target goes.
 */
#include "desktop/Desktop.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "halvane/Files.h"
#include "lumenta/EditorFactory.h"
#include "ventari/RegistryAccess.h"
#include "winsys/SystemDialogs.h"

// Passes events on to the desktop and drops the window argument, as the constructor attaches it to
// the main window alone. The desktop owns it, so the reference it holds stays good for its whole
// life.
class CDesktop::MainWindowProcedure : public winsys::IWindowProcedure {
public:
    explicit MainWindowProcedure(CDesktop& desktop) : m_desktop(desktop) {}
    bool OnEvent(winsys::Window&, const winsys::Event& event) override { return m_desktop.OnMainWindowEvent(event); }

private:
    CDesktop& m_desktop;
};

namespace {
// Finds the folder of the running executable through the /proc link rather than the working
// directory; when the link cannot be read, the result is ".".
AString ProgramFolder()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return AString::FromUtf8(ec ? std::string(".") : self.parent_path().string());
}

// An absolute folder named by the environment variable, or none.
std::filesystem::path AbsoluteFolderOf(const char* variable)
{
    const char* text = std::getenv(variable);
    if (!text || !*text)
        return {};
    const std::filesystem::path folder(text);
    // A relative value counts as unset, so the result does not hang on the current directory.
    return folder.is_absolute() ? folder : std::filesystem::path();
}
} // namespace

// The first source that gives a folder wins: the option, SOLIDRA_REPLAY_FOLDER, XDG_STATE_HOME,
// then HOME. With only HOME=/home/user set, the result is
// /home/user/.local/state/solidra/GCReplays/. The result is empty when none applies, and no folder
// is created here.
AString CDesktop::GetReplayDir()
{
    if (!m_options.replayDir.empty())
        return m_options.replayDir;
    std::filesystem::path folder = AbsoluteFolderOf("SOLIDRA_REPLAY_FOLDER");
    if (folder.empty()) {
        if (const std::filesystem::path state = AbsoluteFolderOf("XDG_STATE_HOME"); !state.empty())
            folder = state / "solidra" / "GCReplays";
        else if (const std::filesystem::path home = AbsoluteFolderOf("HOME"); !home.empty())
            folder = home / ".local" / "state" / "solidra" / "GCReplays";
    }
    // Joining an empty name adds the trailing separator, so a file name can be appended directly.
    // A folder from the options is returned as given, without this step.
    return folder.empty() ? AString() : AString::FromUtf8((folder / "").string());
}

// The desktop's helper of the hot-key lists: it hands out its modeller
// helper by the interface query only.
class CDesktop::DesignsHotkeyHelper : public IHotkeyHelperObject {
public:
    explicit DesignsHotkeyHelper(CDesktop& desktop) : m_modeller(desktop) {}
    void* QueryHotkeyInterface(int number) override
    {
        // The cast to ISolidraHotkeyHelper must come before the type is lost in void*, since the
        // caller can only cast the pointer back to that same interface. Other numbers give null.
        return number == kSolidraHotkeyHelperInterface ? static_cast<ISolidraHotkeyHelper*>(&m_modeller) : nullptr;
    }

private:
    class Modeller : public ISolidraHotkeyHelper {
    public:
        explicit Modeller(CDesktop& desktop) : m_desktop(desktop) {}
        // One willing design in any open project is enough. Designs that are not IEMDesign fail
        // the dynamic_cast and are passed over.
        bool OffersViewContext() override
        {
            for (const auto& project : m_desktop.GetProjects())
                for (IDesign* design : project->GetDesigns())
                    if (auto* em = dynamic_cast<IEMDesign*>(design); em && em->OffersViewContext())
                        return true;
            return false;
        }

    private:
        CDesktop& m_desktop;
    };
    // Held by value, so the interface pointer handed out lives exactly as long as this helper.
    Modeller m_modeller;
};

// Options the caller filled in are kept; only empty ones get a default. The helpers get *this
// while the desktop is still being built, which works because their constructors merely store the
// reference.
CDesktop::CDesktop(const DesktopOptions& options)
    : m_options(options), m_mainWindow(winsys::ControlKind::kWindow, L"DesktopMainWindow"),
      m_procedure(std::make_unique<MainWindowProcedure>(*this)),
      m_designsHotkeyHelper(std::make_unique<DesignsHotkeyHelper>(*this))
{
    if (m_options.tempDir.empty())
        m_options.tempDir = TarvGetPrivateTempDirectory();
    if (m_options.installationDir.empty())
        m_options.installationDir = ProgramFolder();
    // Must follow the tempDir default, as the three library folders are derived from it: tempDir
    // /tmp/h gives /tmp/h/PersonalLib, /tmp/h/UserLib and /tmp/h/SysLib.
    const std::filesystem::path temp(m_options.tempDir.ToUtf8());
    if (m_options.personalLibraryDir.empty())
        m_options.personalLibraryDir = AString::FromUtf8((temp / "PersonalLib").string());
    if (m_options.userLibraryDir.empty())
        m_options.userLibraryDir = AString::FromUtf8((temp / "UserLib").string());
    if (m_options.systemLibraryDir.empty())
        m_options.systemLibraryDir = AString::FromUtf8((temp / "SysLib").string());
    m_services[kEngineSubFolderService] = std::make_unique<CServiceObject>(m_options.engineSubFolder, 0);
    m_mainWindow.SetText(L"Desktop");
    m_mainWindow.SetProcedure(m_procedure.get());
}

// The order matters: first the window loses its procedure, so no event reaches a half-destroyed
// desktop, then the active pointers are cleared, then the projects go, newest first, while the
// modules their designs name are still loaded. The modules come last.
CDesktop::~CDesktop()
{
    m_mainWindow.SetProcedure(nullptr);
    m_activeDesign = nullptr;
    m_activeProject = nullptr;
    while (!m_projects.empty())
        m_projects.pop_back();
    for (auto& [name, loaded] : m_modules) {
        // A factory is shut down before its module, because its code lives there. The result of
        // Unload is not looked at: the module's destructor asks once more when the map is cleared.
        if (loaded.initialised && loaded.factory)
            loaded.factory->UninitializeFactory();
        loaded.initialised = false;
        loaded.module->Unload();
    }
    m_modules.clear();
}

// The desktop's own helper comes first, then the added ones in their order. The pointers are not
// owned by the caller.
std::vector<IHotkeyHelperObject*> CDesktop::GetHotkeyHelpers()
{
    std::vector<IHotkeyHelperObject*> helpers{m_designsHotkeyHelper.get()};
    helpers.insert(helpers.end(), m_hotkeyHelpers.begin(), m_hotkeyHelpers.end());
    return helpers;
}

AString CDesktop::GetPreferenceKey(const AString& section) const
{
    return CRegistryAccessHelper(m_options.registryKey, section).GetKeyPath();
}

// Section and key alone pick the value below the registryKey option; the leading number plays no
// part in this or the other preference calls.
int CDesktop::ReadIntPreference(int, const AString& section, const AString& key, int defaultValue)
{
    return CRegistryAccessHelper(m_options.registryKey, section).ReadInt(key, defaultValue);
}

AString CDesktop::ReadStringPreference(int, const AString& section, const AString& key, const AString& defaultValue)
{
    return CRegistryAccessHelper(m_options.registryKey, section).ReadString(key, defaultValue);
}

bool CDesktop::WriteIntPreference(int, const AString& section, const AString& key, int value)
{
    return CRegistryAccessHelper(m_options.registryKey, section).WriteInt(key, value);
}

bool CDesktop::WriteStringPreference(int, const AString& section, const AString& key, const AString& value)
{
    return CRegistryAccessHelper(m_options.registryKey, section).WriteString(key, value);
}

IServiceObject* CDesktop::GetService(int number)
{
    auto it = m_services.find(number);
    return it == m_services.end() ? nullptr : it->second.get();
}

int CDesktop::MessageBox(const AString& text, UINT style, const TarvexCommandContext*)
{
    return winsys::ShowMessageBox({text, L"Desktop", style});
}

// The new project becomes the active one, while the active design stays as it was. The reference
// survives later additions, since the list holds pointers, not the projects themselves. Equal
// names are not refused.
CProject& CDesktop::NewProject(const AString& name)
{
    m_projects.push_back(std::make_unique<CProject>(*this, name));
    m_activeProject = m_projects.back().get();
    return *m_projects.back();
}

// Returns false for a project that is not in the list. If the active one is closed, the last in
// the list takes over: with A, B and C open and B active, closing B activates C, while closing A
// leaves B active.
bool CDesktop::CloseProject(CProject* project)
{
    auto it = std::find_if(m_projects.begin(), m_projects.end(), [&](const auto& p) { return p.get() == project; });
    if (it == m_projects.end())
        return false;
    // Has to run before the erase, as it asks the design for its project and both may be gone
    // afterwards.
    if (m_activeDesign && m_activeDesign->GetProject() == project)
        m_activeDesign = nullptr;
    if (m_activeProject == project)
        m_activeProject = nullptr;
    m_projects.erase(it);
    if (!m_activeProject && !m_projects.empty())
        m_activeProject = m_projects.back().get();
    return true;
}

// A null design leaves the active project alone. Otherwise the project follows the design, and the
// cast relies on that project being a CProject.
void CDesktop::SetActiveDesign(CDesign* design)
{
    m_activeDesign = design;
    if (design)
        m_activeProject = static_cast<CProject*>(design->GetProject());
}

// A module already loaded is returned as it is, with `error` untouched. On failure the result is
// null, nothing is added to the map and `error` is left as CDesktopModule::Load set it.
CDesktopModule* CDesktop::LoadModule(const AString& name, AString& error)
{
    if (CDesktopModule* found = FindModule(name))
        return found;
    std::unique_ptr<CDesktopModule> module = CDesktopModule::Load(name, error);
    if (!module)
        return nullptr;
    CDesktopModule* raw = module.get();
    m_modules[name].module = std::move(module);
    return raw;
}

// When the name is already taken by a loaded module, that one is returned and `entries` is
// ignored, so its attach function is not called a second time.
CDesktopModule* CDesktop::AddLinkedModule(const AString& name, const ModuleEntryPoints& entries)
{
    if (CDesktopModule* found = FindModule(name))
        return found;
    m_modules[name].module = CDesktopModule::FromEntryPoints(name, entries);
    return m_modules[name].module.get();
}

CDesktopModule* CDesktop::FindModule(const AString& name) const
{
    auto it = m_modules.find(name);
    // A module that has been unloaded counts as absent even while its entry is still in the map.
    return it == m_modules.end() || it->second.module->IsUnloaded() ? nullptr : it->second.module.get();
}

IEditor3DFactory* CDesktop::GetEditorFactory(const AString& moduleName, AString& error)
{
    CDesktopModule* module = LoadModule(moduleName, error);
    if (!module)
        return nullptr;
    LoadedModule& loaded = m_modules[moduleName];
    if (!loaded.factory)
        loaded.factory = module->GetEditorFactory();
    if (!loaded.factory) {
        error = L"The module " + moduleName + L" gives no editor factory";
        return nullptr;
    }
    // The flag is kept apart from the pointer because UnloadModule may shut the factory down and
    // then be refused; the next call here initialises the kept factory again.
    if (!loaded.initialised) {
        loaded.factory->InitializeFactory(this);
        loaded.initialised = true;
    }
    return loaded.factory;
}

// The factory is shut down before the module is asked to unload, while its code is still there.
// False means either an unknown name or a refusal; after a refusal the entry stays and can be used
// again.
bool CDesktop::UnloadModule(const AString& name)
{
    auto it = m_modules.find(name);
    if (it == m_modules.end())
        return false;
    LoadedModule& loaded = it->second;
    if (loaded.initialised && loaded.factory) {
        loaded.factory->UninitializeFactory();
        loaded.initialised = false;
    }
    if (!loaded.module->Unload())
        return false;
    m_modules.erase(it);
    return true;
}

void CDesktop::PostKey(int key, unsigned modifiers)
{
    winsys::EventQueue::Post(winsys::Event::Key(&m_mainWindow, key, modifiers, true));
}

void CDesktop::PostCommand(int id)
{
    winsys::EventQueue::Post(winsys::Event::Command(&m_mainWindow, id));
}

// Commands run directly; a key goes through the accelerator table of the active design's module
// first. A key without an active design, factory, table or matching entry is reported as not
// handled.
bool CDesktop::OnMainWindowEvent(const winsys::Event& event)
{
    if (event.kind == winsys::EventKind::kCommand)
        return RunCommand(event.id);
    if (event.kind != winsys::EventKind::kKeyDown)
        return false;
    IEditor3DFactory* factory = nullptr;
    if (m_activeDesign) {
        AString error;
        // FindModule is asked first so that a key press never loads a module; GetEditorFactory
        // alone would do so.
        factory = FindModule(m_activeDesign->GetModuleName()) ? GetEditorFactory(m_activeDesign->GetModuleName(), error)
                                                              : nullptr;
    }
    const int command =
        factory && factory->GetAccelerators() ? factory->GetAccelerators()->Translate(event.key, event.modifiers) : -1;
    // Only negative values mean no match, so 0 is still a valid command.
    if (command < 0)
        return false;
    return RunCommand(command);
}

// Undo and redo need an active design; without one they are recorded in m_unhandledCommands like
// unknown commands, and the result is false.
bool CDesktop::RunCommand(int id)
{
    if (id == kDesktopUndoCommand && m_activeDesign)
        return m_activeDesign->Undo();
    if (id == kDesktopRedoCommand && m_activeDesign)
        return m_activeDesign->Redo();
    m_unhandledCommands.push_back(id);
    return false;
}
