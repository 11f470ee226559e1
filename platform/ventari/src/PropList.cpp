#include "ventari/PropList.h"

#include "halvane/Block.h"
#include "halvane/DataExchange.h"

const wchar_t* const PropList::kPropertiesKeyword = L"Properties";

void PropList::Set(const AString& name, const Value& value)
{
    for (auto& row : m_rows)
        if (row.first == name) {
            row.second = value;
            return;
        }
    m_rows.emplace_back(name, value);
}

const Value* PropList::Find(const AString& name) const
{
    for (const auto& row : m_rows)
        if (row.first == name)
            return &row.second;
    return nullptr;
}

bool PropList::Remove(const AString& name)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        if (it->first == name) {
            m_rows.erase(it);
            return true;
        }
    return false;
}

void PropList::Write(io::CBlock& block, const AString& keyword) const
{
    io::CBlock& rows = block.AddBlock(keyword);
    for (const auto& [name, value] : m_rows)
        rows.Add(name, value);
}

io::ReadError PropList::Read(const io::CBlock& block, bool merge, const AString& keyword)
{
    const io::CBlock* rows = block.FindBlock(keyword);
    if (!rows)
        return io::kKeyNotFound;
    std::vector<std::pair<AString, Value>> read;
    io::CReadError error;
    for (const io::CBlock_item& item : *rows) {
        Value value;
        const io::ReadError status = item.Get(value);
        error += status;
        if (status == io::kNoError)
            read.emplace_back(item.Name(), value);
    }
    if (!merge)
        m_rows.clear();
    for (auto& [name, value] : read)
        Set(name, value);
    return error;
}
