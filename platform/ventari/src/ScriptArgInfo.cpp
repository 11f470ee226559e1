#include "ventari/ScriptArgInfo.h"

#include "halvane/StreamioBlockObject.h"
#include "halvane/ValueReadProblems.h"

ScriptArgInfo::ScriptArgInfo(const AString& name, const std::vector<int>& elements) : m_block(name)
{
    for (int e : elements)
        m_elements.emplace_back(e);
}

ScriptArgInfo ScriptArgInfo::FromObject(io::CStreamio_block_object& object, bool* written)
{
    io::CBlock block;
    const bool ok = object.WriteToScriptBlock(block);
    if (written)
        *written = ok;
    return ScriptArgInfo(std::move(block));
}

std::vector<int> ScriptArgInfo::GetIntElements() const
{
    std::vector<int> out;
    for (const Element& e : m_elements)
        if (const int* i = std::get_if<int>(&e))
            out.push_back(*i);
    return out;
}

namespace {
AString JoinKeys(const std::vector<AString>& keys)
{
    AString out;
    for (const AString& k : keys)
        out += (out.empty() ? L"\"" : L", \"") + k + L"\"";
    return out;
}
} // namespace

bool ScriptArgInfo::GetData(io::CStreamio_block_object& object, AString* problem) const
{
    const auto fail = [&](const AString& text) {
        if (problem)
            *problem = text;
        return false;
    };
    const AString expected = object.GetBlockName();
    if (!IsBlock())
        return fail(L"the argument is no block of named values (\"NAME:" + expected + L"\" and \"<key>:=\" pairs)");
    if (!m_block.Name().empty() && m_block.Name() != expected)
        return fail(L"the block is named \"" + m_block.Name() + L"\", not \"" + expected + L"\"");
    // Only keys that the record itself records are required: an optional
    // key it reads but does not write ("MaterialName" beside "MaterialValue")
    // may be left out. They are the keys of the record as it was before the
    // read, unless its keys are the same whatever the read sets: then only
    // a key the read missed is asked after, and most reads miss none.
    const bool fixedKeys = object.HasFixedScriptKeys();
    io::CBlock recorded;
    if (!fixedKeys)
        object.WriteToScriptBlock(recorded);
    const io::ValueReadProblems values;
    const io::ReadError status = object.ReadFromScriptBlock(m_block);
    std::vector<AString> missing;
    for (const AString& key : m_block.MissingKeys())
        if (fixedKeys ? object.WritesScriptKey(key) : recorded.Has(key))
            missing.push_back(key);
    const std::vector<AString> unknown = m_block.UnfoundKeys();
    AString text;
    if (!missing.empty())
        text = L"block \"" + expected + L"\" has no " + JoinKeys(missing);
    if (!unknown.empty())
        text += (text.empty() ? L"block \"" + expected + L"\" has" : AString(L" and has")) +
                L" keys it does not take: " + JoinKeys(unknown);
    // A value text with a problem refuses the block, even where the read
    // itself took it; the reason names the value's key where the read knows it.
    if (text.empty() && values.ParserReported())
        text = L"block \"" + expected + L"\": " + values.Reason();
    if (!text.empty())
        return fail(text);
    if (status != io::kNoError || object.GetReadStatus() != io::kNoError) {
        const AString& why = values.Reason();
        return fail(L"block \"" + expected + L"\" holds values that do not read" + (why.empty() ? AString() : L": " + why));
    }
    return true;
}
