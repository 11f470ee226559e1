#include "desktop/CommandExecutor.h"

#include <cmath>
#include <variant>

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
    // A command without a script name (a paste of a block the desktop
    // handed over) is not recorded.
    if (!command->GetScriptCommand().empty())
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
    m_undo.push_back(std::move(command));
    m_script.push_back(AString(kDesignScriptObject) + L".Redo()");
    return true;
}

namespace {
// Each appends the Python form of a value to `out`: lines are made by
// appending, without a string per part.
// The text with Python's escapes, without the quotes.
void AppendEscaped(AString& out, std::wstring_view text)
{
    size_t plain = 0; // start of the run of characters taken as they are
    for (size_t k = 0; k < text.size(); ++k) {
        const wchar_t c = text[k];
        if (c >= 0x20 && c != L'\\' && c != L'"')
            continue;
        out.append(text.substr(plain, k - plain));
        plain = k + 1;
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'"': out += L"\\\""; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default: out += AString::Format(L"\\x%02x", unsigned(c));
        }
    }
    out.append(text.substr(plain));
}

void AppendQuoted(AString& out, std::wstring_view text)
{
    out += L'"';
    AppendEscaped(out, text);
    out += L'"';
}

// A block's "NAME:<name>" and an item's "<key>:=": the fixed part needs no
// escapes, so only the name is scanned.
void AppendQuotedName(AString& out, std::wstring_view name)
{
    out.append(L"\"NAME:", 6);
    AppendEscaped(out, name);
    out += L'"';
}

void AppendQuotedKey(AString& out, std::wstring_view key)
{
    out += L'"';
    AppendEscaped(out, key);
    out.append(L":=\"", 3);
}

void AppendInteger(AString& out, long long value)
{
    out += std::to_wstring(value);
}

// A real as Python reads it back to the same double: 17 significant digits,
// and always with a point or an exponent, so that it stays a float.
void AppendReal(AString& out, double value)
{
    if (std::isnan(value)) {
        out += L"float(\"nan\")";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? L"float(\"inf\")" : L"float(\"-inf\")";
        return;
    }
    const AString text = AString::FormatReal(value, 17);
    out += text;
    if (text.find_first_of(L".e") == AString::npos)
        out += L".0";
}

void AppendBlock(AString& out, const io::CBlock& block);

void AppendItem(AString& out, const io::CBlock_item& item)
{
    if (const bool* b = item.GetIfBool())
        out += *b ? L"True" : L"False";
    else if (const int* i = item.GetIfInt())
        AppendInteger(out, *i);
    else if (const short* s = item.GetIfShort())
        AppendInteger(out, *s);
    else if (const int64_t* l = item.GetIfLong())
        AppendInteger(out, *l);
    else if (const double* d = item.GetIfDouble())
        AppendReal(out, *d);
    else if (const AString* text = item.GetIfString())
        AppendQuoted(out, *text);
    else if (const ValueStorage* stored = item.GetIfValue())
        AppendQuoted(out, Value::GetValueTextOf(*stored));
    else if (const io::CBlock* sub = item.GetIfBlock())
        AppendBlock(out, *sub);
    else {
        std::vector<int> ints;
        // An ID list (a function of integers) is written as the list it is in a script.
        const io::CBlock_func* func = item.GetIfFunction();
        const bool listed = func ? func->QueryUnamedValues(ints) : item.Get(ints) == io::kNoError;
        if (!listed) {
            out += L"None";
            return;
        }
        out += L'[';
        for (size_t k = 0; k < ints.size(); ++k) {
            if (k)
                out += L", ";
            AppendInteger(out, ints[k]);
        }
        out += L']';
    }
}

void AppendElement(AString& out, const ScriptArgInfo::Element& element)
{
    if (const int* i = std::get_if<int>(&element))
        AppendInteger(out, *i);
    else if (const double* d = std::get_if<double>(&element))
        AppendReal(out, *d);
    else if (const bool* b = std::get_if<bool>(&element))
        out += *b ? L"True" : L"False";
    else
        AppendQuoted(out, std::get<AString>(element));
}

void AppendBlock(AString& out, const io::CBlock& block)
{
    out += L'[';
    AppendQuotedName(out, block.Name());
    for (const io::CBlock_item& item : block) {
        out += L", ";
        AppendQuotedKey(out, item.Name());
        out += L", ";
        AppendItem(out, item);
    }
    out += L']';
}
} // namespace

AString CCommandExecutor::QuoteScriptText(const AString& text)
{
    AString out;
    AppendQuoted(out, text);
    return out;
}

AString CCommandExecutor::FormatScriptLine(const TarvexCommand& command)
{
    std::vector<ScriptArgInfo> arguments;
    command.GetScriptArguments(arguments);
    const bool ofDesign = dynamic_cast<const CDesignCommand*>(&command) != nullptr;
    AString line;
    line.reserve(256);
    line += ofDesign ? kDesignScriptObject : kEditorScriptObject;
    line += L'.';
    line += command.GetScriptCommand();
    line += L'(';
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i)
            line += L", ";
        if (arguments[i].IsBlock()) {
            AppendBlock(line, arguments[i].GetBlock());
            continue;
        }
        // An element array: named ["NAME:Faces", 7, 8], or a plain list of values.
        line += L'[';
        bool first = arguments[i].GetName().empty();
        if (!first)
            AppendQuotedName(line, arguments[i].GetName());
        for (const ScriptArgInfo::Element& element : arguments[i].GetElements()) {
            if (!first)
                line += L", ";
            first = false;
            AppendElement(line, element);
        }
        line += L']';
    }
    line += L')';
    return line;
}
