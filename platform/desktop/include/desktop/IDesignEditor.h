#pragma once
// The host's view of the editor of one design, and the reading and writing
// of the editor's block of the design data. The editor factory makes the
// editor (IEditorFactory::CreateEditorInterface); the host deletes it
// through its virtual destructor when the design closes.
#include <cstdint>
#include <set>
#include <vector>

#include "halvane/AString.h"
#include "halvane/ReadError.h"

class CDataExchangeContext;
class IDispatch;
class IDesign;
class IDesignEditorInstance;
class IDesignInstance;
class IDesignWindows;
class IEditor;
class TarvexCommand;
class Variable;
namespace io {
class CBlock;
}

// A picture of a model: `colors` holds width × height pixels, 0x00BBGGRR,
// the top row first.
struct ModelPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colors;
};

class IDesignEditor {
public:
    virtual ~IDesignEditor() = default;
    virtual IDesign* GetDesign() = 0;
    virtual IEditor* GetEditorInterface() = 0;
    // The editor's interfaces by number (the numbers below); null for others.
    virtual void* GetInterface(int id) = 0;
    // The editor's update after the design ran, undid or redid a command.
    virtual bool DoUpdate(TarvexCommand* command) = 0;
    virtual AString GetEditorTypeTitle() = 0;
    // The modeller the host's kind of design works in: 0 the 2D XY
    // modeller, 1 the 2D XZ modeller, 2 the 3D modeller (an editor starts in
    // it); other values leave the editor's modeller as it is.
    virtual void SetEditorMode(int mode) {}
    // Design instances the design adds or removes with a command (undoable).
    virtual void AddDesignInstance(IDesignEditorInstance* instance, TarvexCommand* command) = 0;
    virtual void RemoveDesignInstance(IDesignEditorInstance* instance, TarvexCommand* command) = 0;
    virtual void GetDesignInstances(std::vector<IDesignEditorInstance*>& instances) = 0;
    // Drops the instances the design no longer lists and takes the design's list.
    virtual void SyncDesignInstances() = 0;
    // Materials of kind 1 that the editor's model uses.
    virtual bool IsMaterialReferenced(int kind, const AString& name) = 0;
    virtual void GetUsedMaterials(int kind, std::set<AString>& names) = 0;
    virtual bool IsVariableUsed(const Variable& variable) = 0;
    // A new automation object of the design instance for a script engine,
    // with one reference that the caller owns; null when none can be made.
    virtual IDispatch* CreateScriptingObject(IDesignEditorInstance* instance) = 0;
    // What a window of the host shows of the editor (its design window's
    // view, history tree, coordinate bar and property window), or null for
    // an editor without windows. The editor keeps it.
    virtual IDesignWindows* GetDesignWindows() { return nullptr; }
    // A picture of the instance's model of that size as a host copies it
    // (to the clipboard, say): the model alone, without the axes, the grid
    // and the marks of the selection, fitted to the picture. False for a
    // size below one pixel or an editor without pictures.
    virtual bool CopyModelImage(IDesignInstance* instance, int width, int height, ModelPicture& picture) { return false; }
};

// The host-facing reading and writing of an editor's block of the design
// data (interface number kDesignDataInterface of IDesignEditor::GetInterface).
class IEditorDataIO {
public:
    virtual ~IEditorDataIO() = default;
    virtual io::ReadError ReadData(const io::CBlock& block, CDataExchangeContext& context) = 0;
    virtual bool WriteData(io::CBlock& block, CDataExchangeContext& context) = 0;
};

// Interface numbers of IDesignEditor::GetInterface and IEditor::GetInterface.
inline constexpr int kEditorSelfInterface = 0;
inline constexpr int kEditorInterface = 2;
inline constexpr int kDesignEditorInterface = 8;
// The module interface of the editor; its pointer is an IEditorDataIO.
inline constexpr int kDesignDataInterface = 20;
inline constexpr int kAnimationDisplayInterface = 27;
