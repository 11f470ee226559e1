#pragma once
// CCommandExecutor: the command executor of one design. It runs a command
// once (PreDoIt, DoIt, PostDoIt), keeps it on the undo stack when it did its
// work and can be undone (a new command ends the redo branch), takes back a
// command whose DoIt failed (its undo records replayed backwards) and drops
// it, and undoes and redoes whole commands. After each run, undo and redo
// the design's editor gets its update (IDesignEditor::DoUpdate). Every
// command that did its work and has a script name is recorded as one script
// line, and so is every undo and redo, so that the recorded lines, run again
// on a fresh design, give the same design.
//
// Script lines are Python calls on the editor object (the commands of the
// module) or on the design object (the host's own commands):
//   oEditor.SetModelUnits(["NAME:Units Parameter", "Units:=", "mm", "Rescale:=", False])
//   oDesign.ChangeProperty(["NAME:AllTabs", "Name:=", "h", "Value:=", "3mm"])
//   oDesign.Undo()
// one list per script argument, "NAME:<block name>" first, then for each
// value "<key>:=" and the value (texts quoted, True/False, numbers with 17
// significant digits, values with units as their text, a sub-block as its
// name's key followed by its own list; an integer vector as a list of
// integers). Arrays of elements are "NAME:<name>" and the integers.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "halvane/AString.h"
#include "ventari/Command.h"

class IDesignEditor;

// The objects that script lines call.
inline constexpr const wchar_t* kEditorScriptObject = L"oEditor";
inline constexpr const wchar_t* kDesignScriptObject = L"oDesign";

// A command of the design itself rather than of its editor: its script line
// calls the design object.
class CDesignCommand : public TarvexCommand {
public:
    using TarvexCommand::TarvexCommand;
    bool CallsDesignObject() const final { return true; }
};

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
    // The same line made from the command's argument blocks alone
    // (GetScriptArguments), even when its records can write themselves.
    static AString FormatScriptLineFromArguments(const TarvexCommand& command);
    // A text as a Python string literal ("a\"b" for a"b; control characters escaped).
    static AString QuoteScriptText(const AString& text);
    // Number of commands that failed.
    int GetFailureCount() const { return m_failures; }

private:
    void Update(TarvexCommand& command);
    // The line of a command named `scriptCommand` into `line` (what it held is dropped).
    static void WriteScriptLine(const TarvexCommand& command, std::wstring_view scriptCommand, AString& line);

    std::function<IDesignEditor*()> m_editor;
    std::vector<std::unique_ptr<TarvexCommand>> m_undo;
    std::vector<std::unique_ptr<TarvexCommand>> m_redo;
    std::vector<AString> m_script;
    // The line being written, kept with its room from one command to the
    // next; each recorded line is a copy of it that takes only its own length.
    AString m_line;
    int m_failures = 0;
    bool m_running = false;
};
