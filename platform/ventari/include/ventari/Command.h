#pragma once
// The host's command framework: every change a user makes is a command that
// the host's design runs once (DoIt), keeps on its undo stack and undoes and
// redoes by replaying the undo records that DoIt gathered: delta states
// (each undone in reverse order, redone in order) and snapshots of
// undoable objects (swapped with the object's state). A command also keeps
// information records by key, which the module's editor reads after the
// command ran (key 10: what the geometry changed), the selection before and
// after it, and its script command and arguments, which the design's script
// recorder records.
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "halvane/AString.h"
#include "ventari/ScriptArgInfo.h"

class IProject;
class IEditor;
class IDesignEditorInstance;
class MUndoableObject;
class TarvexCommandInfo;
class TarvexDeltaState;
class UndoableSnapshot;
namespace io {
class CScriptLineWriter;
}

// The design a command acts on.
class TarvexCommandContext {
public:
    TarvexCommandContext(IProject* project, IEditor* editor, IDesignEditorInstance* instance,
                         const AString& text = AString())
        : m_project(project), m_editor(editor), m_instance(instance), m_text(text)
    {
    }
    IProject* GetProject() const { return m_project; }
    IEditor* GetEditor() const { return m_editor; }
    IDesignEditorInstance* GetDesignEditorInstance() const { return m_instance; }
    const AString& GetText() const { return m_text; }

private:
    IProject* m_project;
    IEditor* m_editor;
    IDesignEditorInstance* m_instance;
    AString m_text;
};

class TarvexCommand {
public:
    enum class Phase { kNotRun, kDo, kUndo, kRedo };

    TarvexCommand(IProject* project, IDesignEditorInstance* instance, IEditor* editor);
    virtual ~TarvexCommand();
    TarvexCommand(const TarvexCommand&) = delete;
    TarvexCommand& operator=(const TarvexCommand&) = delete;

    // What the host is doing with the command (set by the design's executor).
    virtual bool IsDo() const { return m_phase == Phase::kDo; }
    virtual bool IsUndo() const { return m_phase == Phase::kUndo; }
    virtual bool IsRedo() const { return m_phase == Phase::kRedo; }
    void SetPhase(Phase phase) { m_phase = phase; }

    // Keeps the object's state before the command (once per object).
    virtual bool AddObjectToUndo(MUndoableObject* object);
    // Takes a delta state that is already applied.
    virtual void AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState);
    // Takes it only when no equivalent one is kept; answers whether it was taken.
    virtual bool AddDeltaStateIfUnique(std::unique_ptr<TarvexDeltaState> deltaState);
    // Takes the record under the key, merged into the one kept there.
    virtual void AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info);
    virtual TarvexCommandInfo* GetInfo(int key) const;
    virtual std::vector<int> GetAllInfo() const;
    // The same keys, ascending, in place of what `keys` held (its storage kept).
    void GetAllInfo(std::vector<int>& keys) const;
    // Records for one design instance of the command.
    virtual void AddInfoForDesignInstance(IDesignEditorInstance* instance, int key,
                                          std::unique_ptr<TarvexCommandInfo> info);
    virtual TarvexCommandInfo* GetInfoForDesignInstance(IDesignEditorInstance* instance, int key) const;

    // Before the first try (PreDoIt, DoIt); after a try that failed, once
    // its undo records were replayed, so that a command can take back what
    // no record holds.
    virtual void BeginAttempt() {}
    virtual void AbandonAttempt() {}
    virtual bool PreDoIt() { return true; }
    // True when the command did its work.
    virtual bool DoIt() = 0;
    virtual void PostDoIt() {}
    // Replays the undo records backwards; RedoIt forwards.
    virtual void UndoIt();
    virtual void RedoIt();
    // The text of the undo menu item.
    virtual AString GetUndoString() const { return GetScriptCommand(); }
    // The recorded command's name.
    virtual AString GetScriptCommand() const = 0;
    // The same name where the command keeps it as a fixed text, read without
    // a copy; empty, the default, where GetScriptCommand makes it. A command
    // that answers it answers GetScriptCommand with the same text.
    virtual std::wstring_view GetFixedScriptCommand() const { return {}; }
    virtual void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const {}
    // Writes the arguments GetScriptArguments gives straight into the
    // command's script line, the same text to the character. False, the
    // default, when the command's records cannot write themselves: the line
    // is then written from GetScriptArguments (what was written is dropped).
    virtual bool WriteScriptArguments(io::CScriptLineWriter& writer) const { return false; }
    // Whether the script line calls the design object rather than its
    // editor's (true for the design's own commands alone).
    virtual bool CallsDesignObject() const { return false; }
    // Whether the command enters the undo stack.
    virtual bool IsUndoable() const { return true; }

    // The selection of an editor before and after the command: entity
    // objects (the command takes them; null records an empty selection).
    void AddOldSelection(IEditor* editor, MUndoableObject* entity);
    void AddNewSelection(IEditor* editor, MUndoableObject* entity);
    // The entities recorded for the editor (empty when none).
    std::vector<const MUndoableObject*> GetOldSelection(IEditor* editor) const;
    std::vector<const MUndoableObject*> GetNewSelection(IEditor* editor) const;
    bool HasSelectionRecord(IEditor* editor) const;
    // Whether the command recorded a selection after it for the editor (an
    // empty one counts); a command that recorded only the one before leaves
    // the selection to its editor.
    bool HasNewSelectionRecord(IEditor* editor) const;

    IProject* GetProject() const { return m_project; }
    IDesignEditorInstance* GetDesignEditorInstance() const { return m_instance; }
    // The same instance under the name the modules' interfaces use.
    IDesignEditorInstance* GetIDesignEditorInstance() const { return m_instance; }
    IEditor* GetEditor() const { return m_editor; }
    // Number of undo records kept.
    size_t GetRecordCount() const { return m_records.size(); }

private:
    struct Record {
        std::unique_ptr<TarvexDeltaState> delta;
        MUndoableObject* object = nullptr;
        std::unique_ptr<UndoableSnapshot> snapshot;
    };
    struct Selection {
        std::vector<std::unique_ptr<MUndoableObject>> before;
        std::vector<std::unique_ptr<MUndoableObject>> after;
        bool afterRecorded = false;
    };
    static void Swap(Record& record);
    void AddRecord(Record&& record);
    static constexpr size_t kRecordRoom = 8;

    IProject* m_project;
    IDesignEditorInstance* m_instance;
    IEditor* m_editor;
    Phase m_phase = Phase::kNotRun;
    std::vector<Record> m_records;
    std::map<int, std::unique_ptr<TarvexCommandInfo>> m_infos;
    std::map<std::pair<IDesignEditorInstance*, int>, std::unique_ptr<TarvexCommandInfo>> m_instanceInfos;
    std::map<IEditor*, Selection> m_selections;
};

// A command that never enters the undo stack.
class NonUndoableCommand : public TarvexCommand {
public:
    using TarvexCommand::TarvexCommand;
    bool IsUndoable() const override { return false; }
};
