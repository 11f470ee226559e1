/*
 * Runs a design's commands, keeps them for undo and redo, and notes each successful run as a line
 * of script. Execute owns a command from the call on; an undoable one then moves between the undo
 * and the redo stack as Undo and Redo run it. While Execute is inside a command, m_running turns
 * further requests away. After a change the editor is told through Update, which asks the m_editor
 * callback each time and does nothing when there is no editor. Script lines come from the
 * command's own writer or, when it declines, from its argument list.
 */
#include "desktop/CommandExecutor.h"

#include <variant>

#include "desktop/IDesignEditor.h"
#include "halvane/Block.h"
#include "halvane/ScriptLine.h"

CCommandExecutor::~CCommandExecutor()
{
    Clear();
}

void CCommandExecutor::Clear()
{
    // Popping from the back fixes the order in which the commands are destroyed, on the undo stack
    // the newest first; a container's clear() promises no order.
    while (!m_redo.empty())
        m_redo.pop_back();
    while (!m_undo.empty())
        m_undo.pop_back();
}

void CCommandExecutor::Update(TarvexCommand& command)
{
    if (IDesignEditor* editor = m_editor ? m_editor() : nullptr)
        editor->DoUpdate(&command);
}

bool CCommandExecutor::Execute(TarvexCommand* raw)
{
    // Ownership is taken before the checks, so a command turned away because another is running is
    // deleted on return.
    std::unique_ptr<TarvexCommand> command(raw);
    if (!command || m_running)
        return false;
    m_running = true;
    command->SetPhase(TarvexCommand::Phase::kDo);
    command->BeginAttempt();
    // When PreDoIt answers false, DoIt does not run, and the failure branch below handles both
    // refusals alike.
    bool done = command->PreDoIt() && command->DoIt();
    if (done)
        command->PostDoIt();
    m_running = false;
    if (!done) {
        // A failed command reaches neither the script nor the undo stack; it is destroyed when
        // this branch returns.
        ++m_failures;
        // What the command changed before it failed is taken back.
        if (command->GetRecordCount()) {
            command->SetPhase(TarvexCommand::Phase::kUndo);
            command->UndoIt();
        }
        command->AbandonAttempt();
        if (command->GetRecordCount())
            Update(*command);
        return false;
    }
    // A command without a script name (a paste of a block the desktop
    // handed over) is not recorded.
    std::wstring_view scriptCommand = command->GetFixedScriptCommand();
    AString made;
    // Only a command without a fixed name is asked for a built one; `made` keeps that string alive
    // while scriptCommand views it.
    if (scriptCommand.empty()) {
        made = command->GetScriptCommand();
        scriptCommand = made;
    }
    if (!scriptCommand.empty()) {
        WriteScriptLine(*command, scriptCommand, m_line);
        m_script.emplace_back(m_line);
    }
    Update(*command);
    if (command->IsUndoable()) {
        // New work cuts off what was undone, so redo is emptied. A command that is not undoable
        // leaves both stacks alone and is destroyed on return.
        m_redo.clear();
        m_undo.push_back(std::move(command));
    }
    return true;
}

bool CCommandExecutor::Undo()
{
    if (m_undo.empty() || m_running)
        return false;
    std::unique_ptr<TarvexCommand> command = std::move(m_undo.back());
    m_undo.pop_back();
    command->SetPhase(TarvexCommand::Phase::kUndo);
    command->UndoIt();
    Update(*command);
    m_redo.push_back(std::move(command));
    // The undo is a line of its own and the undone command's line stays, so a run and its undo
    // leave two lines.
    m_script.push_back(AString(kDesignScriptObject) + L".Undo()");
    return true;
}

bool CCommandExecutor::Redo()
{
    if (m_redo.empty() || m_running)
        return false;
    std::unique_ptr<TarvexCommand> command = std::move(m_redo.back());
    m_redo.pop_back();
    command->SetPhase(TarvexCommand::Phase::kRedo);
    command->RedoIt();
    Update(*command);
    // Unlike Execute, this leaves the rest of m_redo in place, so several redos can follow one
    // another.
    m_undo.push_back(std::move(command));
    m_script.push_back(AString(kDesignScriptObject) + L".Redo()");
    return true;
}

namespace {
void AppendElement(AString& out, const ScriptArgInfo::Element& element)
{
    // Text is the kind left over after the three tests; std::get would throw for a kind not tested
    // here.
    if (const int* i = std::get_if<int>(&element))
        io::script::AppendInteger(out, *i);
    else if (const double* d = std::get_if<double>(&element))
        io::script::AppendReal(out, *d);
    else if (const bool* b = std::get_if<bool>(&element))
        io::script::AppendBool(out, *b);
    else
        io::script::AppendQuoted(out, std::get<AString>(element));
}

// The arguments as the command gives them (GetScriptArguments).
void AppendArguments(AString& line, const TarvexCommand& command)
{
    std::vector<ScriptArgInfo> arguments;
    command.GetScriptArguments(arguments);
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i)
            line += L", ";
        if (arguments[i].IsBlock()) {
            io::script::AppendBlock(line, arguments[i].GetBlock());
            continue;
        }
        // An element array: named ["NAME:Faces", 7, 8], or a plain list of values.
        line += L'[';
        // A name counts as the first entry, so a comma precedes the first value only in a named
        // array; unnamed 7 and 8 give [7, 8].
        bool first = arguments[i].GetName().empty();
        if (!first)
            io::script::AppendQuotedName(line, arguments[i].GetName());
        for (const ScriptArgInfo::Element& element : arguments[i].GetElements()) {
            if (!first)
                line += L", ";
            first = false;
            AppendElement(line, element);
        }
        line += L']';
    }
}

// "oEditor.<command>(" or "oDesign.<command>(" in place of what `line` held.
void BeginLine(const TarvexCommand& command, std::wstring_view scriptCommand, AString& line)
{
    line.assign(command.CallsDesignObject() ? kDesignScriptObject : kEditorScriptObject);
    line += L'.';
    line += scriptCommand;
    line += L'(';
}

// A fresh line with room for a command's arguments.
AString NewLine()
{
    AString line;
    line.reserve(256);
    return line;
}
} // namespace

AString CCommandExecutor::QuoteScriptText(const AString& text)
{
    AString out;
    io::script::AppendQuoted(out, text);
    return out;
}

void CCommandExecutor::WriteScriptLine(const TarvexCommand& command, std::wstring_view scriptCommand, AString& line)
{
    BeginLine(command, scriptCommand, line);
    // A command whose records write themselves into the line is written in
    // one pass; any other from its argument blocks.
    const size_t arguments = line.size();
    io::CScriptLineWriter writer(line);
    if (!command.WriteScriptArguments(writer)) {
        // The writer may have added text before it declined, so the line is cut back to just after
        // the opening bracket.
        line.resize(arguments);
        AppendArguments(line, command);
    }
    line += L')';
}

AString CCommandExecutor::FormatScriptLine(const TarvexCommand& command)
{
    AString line = NewLine();
    WriteScriptLine(command, command.GetScriptCommand(), line);
    return line;
}

AString CCommandExecutor::FormatScriptLineFromArguments(const TarvexCommand& command)
{
    AString line = NewLine();
    // Takes the argument list even for a command that can write itself in one pass.
    BeginLine(command, command.GetScriptCommand(), line);
    AppendArguments(line, command);
    line += L')';
    return line;
}
