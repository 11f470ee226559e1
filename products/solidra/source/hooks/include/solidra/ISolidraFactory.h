#pragma once
// ISolidraFactory: the module's editor factory as the design editor and the
// document see it: the defaults, accelerators and utility functions shared
// by all editors of the process, the desktop's toolbar combo boxes, the
// commands and the toolbar of the plug-in primitives, and the scripting
// objects of the editors. The factory implements it and hands it to each
// editor it makes; the editor hands it out (ISolidra::GetFactory).
#include "halvane/AString.h"
#include "winsys/WinTypes.h"

class CSolidraUtilityFunctions;
class Editor3DFactory;
class IDesignEditorInstance;
class IDesignInstance;
class IDispatch;
class ISolidra;
class IUserDefinedPrimitiveDLLManager;
namespace winsys {
class Window;
}

class ISolidraFactory {
public:
    virtual ~ISolidraFactory() = default;
    // The same factory as the 3D view library's editor factory (its title,
    // desktop and document template).
    virtual Editor3DFactory* GetEditor3DFactory() = 0;
    // The utility functions every editor's hub uses (null before the
    // factory was initialised).
    virtual CSolidraUtilityFunctions* GetUtilityFunctions() const = 0;
    // The default transparency of new parts (the modeller preferences').
    virtual double GetDefaultTransparency() = 0;
    // The merged accelerators of the modeller.
    virtual HACCEL GetAccelerators() = 0;
    // The desktop's combo box of a toolbar command id, or null.
    virtual winsys::Window* GetToolbarCombo(int commandID) const = 0;
    // The plug-in primitive of a command id (library kind 0 system, 1 user,
    // 2 personal; its name in the library); false for an id not handed out.
    virtual bool FindUDPCommand(int commandID, int& libraryKind, AString& path) const = 0;
    // The command id of the primitive: the one it has, else the next one
    // (ids are never given back); -1 once the range is used up.
    virtual int AssignUDPCommandId(int libraryKind, const AString& path) = 0;
    // Forgets the commands of primitives the manager can no longer load.
    virtual void PurgeUDPCommands(IUserDefinedPrimitiveDLLManager& manager) = 0;
    // Makes the title's toolbar again from the buttons whose primitive still
    // loads and whose image is still there, floated where it was.
    virtual void RebuildUDPToolbar(IUserDefinedPrimitiveDLLManager& manager, const AString& editorTitle) = 0;
    // Offers the primitive on the title's "User Defined Primitivies"
    // toolbar; false when the image file is missing or the title has the
    // primitive's button already.
    virtual bool AddUDPToolbarButton(const AString& imageFile, const AString& toolTip, int libraryKind,
                                     const AString& path, IDesignInstance* instance, const AString& editorTitle) = 0;

    // ---- scripting objects ----
    // A new scripting object of the editor for the instance (the caller owns
    // the reference); null when none could be made.
    virtual IDispatch* CreateScriptingObject(ISolidra* editor, IDesignEditorInstance* instance) = 0;
    // The editor goes: its scripting objects that are still alive forget it
    // and its instance.
    virtual void DetachScriptingObjects(ISolidra* editor) = 0;
};
