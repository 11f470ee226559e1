#include "desktop/CommandExecutor.h"

#include "desktop/IDesignEditor.h"
#include "halvane/Block.h"
#include "halvane/Value.h"

CCommandExecutor::~CCommandExecutor()
{
    Clear();
}

void CCommandExecutor::Clear()
{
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
    std::unique_ptr<TarvexCommand> command(raw);
    if (!command || m_running)
        return false;
    m_running = true;
    command->SetPhase(TarvexCommand::Phase::kDo);
    bool done = command->PreDoIt() && command->DoIt();
    if (done)
        command->PostDoIt();
    m_running = false;
    if (!done) {
        ++m_failures;
        // What the command changed before it failed is taken back.
        if (command->GetRecordCount()) {
            command->SetPhase(TarvexCommand::Phase::kUndo);
            command->UndoIt();
            Update(*command);
        }
        return false;
    }
    m_script.push_back(FormatScriptLine(*command));
    Update(*command);
    if (command->IsUndoable()) {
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
    m_undo.push_back(std::move(command));
    return true;
}

namespace {
AString Quote(const AString& text)
{
    AString out = L"\"";
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'"': out += L"\\\""; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (c < 0x20)
                out += AString::Format(L"\\x%02x", unsigned(c));
            else
                out += c;
        }
    }
    return out + L"\"";
}

AString FormatBlock(const io::CBlock& block);

AString FormatItem(const io::CBlock_item& item)
{
    if (const bool* b = item.GetIfBool())
        return *b ? L"True" : L"False";
    if (const int* i = item.GetIfInt())
        return AString::Format(L"%d", *i);
    if (const short* s = item.GetIfShort())
        return AString::Format(L"%d", int(*s));
    if (const int64_t* l = item.GetIfLong())
        return AString::Format(L"%lld", static_cast<long long>(*l));
    if (const double* d = item.GetIfDouble())
        return AString::Format(L"%.17g", *d);
    if (const AString* s = item.GetIfString())
        return Quote(*s);
    if (item.GetIfValue()) {
        Value v;
        item.Get(v);
        return Quote(v.GetValueText());
    }
    if (const io::CBlock* b = item.GetIfBlock())
        return FormatBlock(*b);
    std::vector<int> ints;
    if (item.Get(ints) == io::kNoError) {
        AString out = L"[";
        for (size_t k = 0; k < ints.size(); ++k)
            out += (k ? L", " : L"") + AString::Format(L"%d", ints[k]);
        return out + L"]";
    }
    return L"None";
}

AString FormatBlock(const io::CBlock& block)
{
    AString out = L"[" + Quote(L"NAME:" + block.Name());
    for (const io::CBlock_item& item : block)
        out += L", " + Quote(item.Name() + L":=") + L", " + FormatItem(item);
    return out + L"]";
}
} // namespace

AString CCommandExecutor::FormatScriptLine(const TarvexCommand& command)
{
    std::vector<ScriptArgInfo> arguments;
    command.GetScriptArguments(arguments);
    AString line = L"oEditor." + command.GetScriptCommand() + L"(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        line += i ? L", " : L"";
        if (arguments[i].IsBlock()) {
            line += FormatBlock(arguments[i].GetBlock());
            continue;
        }
        line += L"[" + Quote(L"NAME:" + arguments[i].GetName());
        for (int element : arguments[i].GetIntElements())
            line += AString::Format(L", %d", element);
        line += L"]";
    }
    return line + L")";
}
