#pragma once
// CCommandExecutor: the command executor of one design. It runs a command
// once (PreDoIt, DoIt, PostDoIt), keeps it on the undo stack when it did its
// work and can be undone (a new command ends the redo branch), takes back a
// command whose DoIt failed (its undo records replayed backwards) and drops
// it, and undoes and redoes whole commands. After each run, undo and redo
// the design's editor gets its update (IDesignEditor::DoUpdate). Every
// command that did its work is recorded as one script line.
//
// Script lines are Python calls on the editor object:
//   oEditor.SetModelUnits(["NAME:Units Parameter", "Units:=", "mm", "Rescale:=", False])
// one list per script argument, "NAME:<block name>" first, then for each
// value "<key>:=" and the value (texts quoted, True/False, numbers with 17
// significant digits, values with units as their text, sub-blocks as lists).
#include <functional>
#include <memory>
#include <vector>

#include "halvane/AString.h"
#include "ventari/Command.h"

class IDesignEditor;

class CCommandExecutor {
public:
    // `editor` gives the editor to update (null: none yet).
    explicit CCommandExecutor(std::function<IDesignEditor*()> editor) : m_editor(std::move(editor)) {}
    ~CCommandExecutor();
    CCommandExecutor(const CCommandExecutor&) = delete;
    CCommandExecutor& operator=(const CCommandExecutor&) = delete;

    // Runs the command; true when it did its work. The executor owns it.
    bool Execute(TarvexCommand* command);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    bool Undo();
    bool Redo();
    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }
    // The command undo would take back (null: none).
    TarvexCommand* GetLastCommand() const { return m_undo.empty() ? nullptr : m_undo.back().get(); }
    // Forgets every command (newest first).
    void Clear();

    const std::vector<AString>& GetScriptLines() const { return m_script; }
    void ClearScript() { m_script.clear(); }
    // The script line of a command.
    static AString FormatScriptLine(const TarvexCommand& command);
    // Number of commands that failed.
    int GetFailureCount() const { return m_failures; }

private:
    void Update(TarvexCommand& command);

    std::function<IDesignEditor*()> m_editor;
    std::vector<std::unique_ptr<TarvexCommand>> m_undo;
    std::vector<std::unique_ptr<TarvexCommand>> m_redo;
    std::vector<AString> m_script;
    int m_failures = 0;
    bool m_running = false;
};
