#pragma once
// The editor interfaces of the 3D view framework. The desktop holds an
// editor through IEditor (and IDesignEditor, desktop/IDesignEditor.h): it
// asks it for its interfaces by number, has it read and write its window
// data, open and close its windows and answer selection and menu questions.
// IAnimationDisplay shows animations over variations; IGfxProbe picks what
// lies under a point of a view.
#include <vector>

#include "halvane/AString.h"
#include "halvane/ReadError.h"

class CCmdTarget;
class CFrameWnd;
class CMenu;
class IDesign;
class IDesignInstance;
class IEditorFactory;
class IPropServer;
namespace io {
class CBlock;
class CBlock_func;
} // namespace io

class IEditor {
public:
    virtual ~IEditor() = default;
    // Interfaces by type name: none are offered (null).
    virtual void* QueryInterface(const char* typeName) { return nullptr; }
    // Interfaces by number (desktop/IDesignEditor.h); null for others.
    virtual void* GetInterface(int id) = 0;
    virtual AString GetEditorName() = 0;
    virtual IDesign* GetDesignOfEditor() = 0;
    // The window data of the editor's windows in the design data.
    virtual io::ReadError Read(const io::CBlock& block) = 0;
    virtual bool Write(io::CBlock& block) = 0;
    virtual AString GetEditorTypeTitle() = 0;
    // Restores the instance's windows from stored window records.
    virtual void OpenWindow(const std::vector<const io::CBlock_func*>& windows, IDesignInstance* instance) = 0;
    virtual void OpenWindow(IDesignInstance* instance) = 0;
    // Opens (or activates) a window of the instance; its frame, or null.
    virtual CFrameWnd* OpenWindow(IDesignInstance* instance, bool hidden) = 0;
    virtual bool IsWindowOpen(IDesignInstance* instance) = 0;
    virtual void CloseWindows(IDesignInstance* instance) = 0;
    virtual void CloseAllWindows() = 0;
    virtual void SetWindowText(const AString& text) = 0;
    virtual void RefreshAllViews() = 0;
    // Whether anything is selected in the editor.
    virtual bool HasSelection() = 0;
    virtual void DeselectAll() = 0;
    // The property server of the model object of that name, or null.
    virtual IPropServer* GetObjectByName(const AString& name) = 0;
    virtual AString GetFactoryTitle() = 0;
    virtual bool GetModelerTitle(AString& title) = 0;
    // The editor's menu of a type for a design instance, with its command targets.
    virtual bool GetMenu(int type, IDesignInstance* instance, CMenu*& menu, std::vector<CCmdTarget*>& targets) = 0;
    virtual IEditorFactory* GetEditorFactory() = 0;
};

class IEditor3D : public IEditor {};

class IAnimationDisplay {
public:
    virtual ~IAnimationDisplay() = default;
    virtual bool BeginAnimation() = 0;
    virtual bool CreateAllFrames() = 0;
    virtual bool RefreshAnimation() = 0;
    virtual bool OnExportAnimation() = 0;
    virtual bool EndAnimation() = 0;
};

// What lies under a point of a view: the number of entities found there.
class IGfxProbe {
public:
    virtual ~IGfxProbe() = default;
    virtual int Interrogate(int x, int y, const double point[3]) = 0;
};
