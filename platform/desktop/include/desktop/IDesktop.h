#pragma once
// The host desktop as the module sees it: the application object with its
// message manager, the preference store, the desktop's folders, its services
// by number, the toolbar service, the status bar, the property manager, the
// progress display and the message-box service. The host implements them
// (platform/desktop/src); the module only calls them and never frees what
// they hand out.
#include <vector>

#include "halvane/AString.h"
#include "winsys/WinTypes.h"

class IMessageManager;
class IProject;
class IPropOwner;
class TarvexCommandContext;
class CProgressMonitor;
namespace winsys {
class Window;
}

// The application part of the desktop; its first operation gives the message manager.
class ITarvexApplication {
public:
    virtual ~ITarvexApplication() = default;
    virtual IMessageManager* GetMessageManager() = 0;
    // Whether the property window edits a material as a typed value (true)
    // or through a button that opens the host's material choice (false).
    virtual bool EditsMaterialsAsValues() { return true; }
};

// A service object of the desktop or a design, asked for by number.
class IServiceObject {
public:
    virtual ~IServiceObject() = default;
    // The service's text (52000: the engine sub-folder).
    virtual AString GetText() = 0;
    // The service's number (52002: the kernel-translator version).
    virtual int GetNumber() = 0;
};

// One entry of a toolbar's button table: {command id, image id, state, 0};
// a separator is {-1, -1, 4, 0}; the place of a combo box is
// {combo id, 289, 0, 0}; the table ends with an all-zero entry.
struct ToolBarIDs {
    int commandID = 0;
    int imageID = 0;
    int state = 0;
    int reserved = 0;
};
inline constexpr int kToolbarButtonEnabled = 4;
inline constexpr int kToolbarComboImage = 289;

// The desktop's toolbars and toolbar combo boxes.
class IToolbarService {
public:
    virtual ~IToolbarService() = default;
    // Adds the combo box of a command id (width in pixels, two layout numbers, style).
    virtual bool AddComboBox(int commandID, int width, int minimumHeight, int dropHeight, UINT style) = 0;
    // The combo box of a command id (a combo-box control model), or null.
    virtual winsys::Window* GetComboBox(int commandID) = 0;
    // Creates a toolbar of an owner's title from a button table; `resources`
    // names the module whose images the buttons show.
    virtual bool CreateToolbar(const AString& name, const ToolBarIDs* buttons, const AString& ownerTitle,
                               const void* resources, bool shownByDefault) = 0;
    // Attaches a toolbar to an owner's title under a name.
    virtual bool AttachToolbar(const AString& ownerTitle, const AString& name, const ToolBarIDs* buttons) = 0;
    // Declares the user-defined-primitive toolbar of an owner's title.
    virtual bool DeclareUserDefinedPrimitiveToolbar(const AString& ownerTitle, const AString& name) = 0;
    // The user-defined-primitive toolbar of a title under the group text:
    // made (its control bar; null when refused), removed, given a button of
    // a command id, floated with its top-left corner at a screen point.
    virtual winsys::Window* CreateUserDefinedPrimitiveToolbar(const AString& groupText, const AString& ownerTitle) = 0;
    virtual bool RemoveUserDefinedPrimitiveToolbar(const AString& groupText, const AString& ownerTitle) = 0;
    virtual bool AddUserDefinedPrimitiveButton(const AString& groupText, const AString& ownerTitle, int commandID) = 0;
    virtual bool FloatToolbar(winsys::Window* bar, int left, int top, DWORD style) = 0;
    // The image file a command's button shows, with its tool tip and status text.
    virtual bool RegisterCommandImage(int commandID, const AString& imageFile, const AString& toolTip,
                                      const AString& statusText) = 0;
};

// The desktop's status bar: the prompt text and the panes an editor adds.
class IStatusBar {
public:
    struct Pane {
        int id = 0;
        winsys::Window* control = nullptr; // the control shown in the pane, or null
        int width = 0;
        AString text;
        AString tooltip;
    };
    virtual ~IStatusBar() = default;
    virtual void SetPromptText(const AString& text) = 0;
    virtual AString GetPromptText() = 0;
    virtual void SetPanes(const std::vector<Pane>& panes) = 0;
    virtual bool SetPane(const Pane& pane) = 0;
    virtual void RemovePanes() = 0;
};

// The desktop's property window and who fills it.
class IPropertyManager {
public:
    virtual ~IPropertyManager() = default;
    virtual void RegisterPropOwner(IPropOwner* owner) = 0;
    virtual void UnregisterPropOwner(IPropOwner* owner) = 0;
    virtual bool IsCurrentOwner(IPropOwner* owner) = 0;
    // Whether the current owner's tabs are shown (the second query of a document).
    virtual bool AreTabsShown() = 0;
};

// The desktop's progress window: a progress monitor tells it where it is.
class IProgressDisplay {
public:
    virtual ~IProgressDisplay() = default;
    virtual void OnMonitorOpened(CProgressMonitor& monitor, const AString& title) = 0;
    virtual void OnMonitorChanged(CProgressMonitor& monitor) = 0;
    virtual void OnMonitorClosed(CProgressMonitor& monitor) = 0;
    // Whether the user asked the monitor's operation to stop.
    virtual bool IsAbortRequested(CProgressMonitor& monitor) = 0;
};

// An object the desktop keeps for the hot-key lists of its modules (the
// lists from which the user gives commands their keys): it answers the
// helper interfaces it has by number, null for the others.
class IHotkeyHelperObject {
public:
    virtual ~IHotkeyHelperObject() = default;
    virtual void* QueryHotkeyInterface(int number) = 0;
};

// What the modeller's hot-key lists ask of a helper: whether the host's
// designs have view contexts, so that the View list offers "View Context".
class ISolidraHotkeyHelper {
public:
    virtual ~ISolidraHotkeyHelper() = default;
    virtual bool OffersViewContext() = 0;
};
inline constexpr int kSolidraHotkeyHelperInterface = 1;

class IDesktop {
public:
    virtual ~IDesktop() = default;
    virtual ITarvexApplication* GetTarvexApplication() = 0;
    // The text of the desktop's registry key (given to the application object).
    virtual AString GetRegistryKeyText() = 0;

    // The preference store, by scope (0), section and key; an absent key gives the default.
    virtual int ReadIntPreference(int scope, const AString& section, const AString& key, int defaultValue) = 0;
    virtual AString ReadStringPreference(int scope, const AString& section, const AString& key,
                                         const AString& defaultValue) = 0;
    virtual bool WriteIntPreference(int scope, const AString& section, const AString& key, int value) = 0;
    virtual bool WriteStringPreference(int scope, const AString& section, const AString& key,
                                       const AString& value) = 0;

    virtual AString GetTempDir() = 0;
    virtual AString GetInstallationDir() = 0;
    virtual AString GetPersonalLibraryDir() = 0;
    virtual AString GetUserLibraryDir() = 0;
    virtual AString GetSystemLibraryDir() = 0;
    // A service by number (52000: the engine sub-folder), or null.
    virtual IServiceObject* GetService(int number) = 0;

    virtual IToolbarService* GetToolbarService() = 0;
    virtual IStatusBar* GetStatusBar() = 0;
    virtual IPropertyManager* GetPropertyManager() = 0;
    virtual IProgressDisplay* GetProgressDisplay() = 0;
    // A message box with the system's styles for a command's design (null: none); the button pressed.
    virtual int MessageBox(const AString& text, UINT style, const TarvexCommandContext* context) = 0;
    // Whether the design's further variables take part in evaluations.
    virtual bool IsVariableCheckOn() = 0;
    virtual IProject* GetActiveProject() = 0;
    // Where replay files of recorded geometry calls are kept beyond the
    // process; empty: in the temporary folder.
    virtual AString GetReplayDir() { return AString(); }
    // The helper objects of the hot-key lists, in the desktop's order (none: empty).
    virtual std::vector<IHotkeyHelperObject*> GetHotkeyHelpers() { return {}; }
};

// Service numbers.
inline constexpr int kEngineSubFolderService = 52000;
inline constexpr int kKernelTranslatorService = 52002;
