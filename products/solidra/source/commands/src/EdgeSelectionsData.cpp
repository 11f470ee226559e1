#include "solidra/EdgeSelectionsData.h"

#include <algorithm>

#include "geomkernel/OperationParameter.h"
#include "halvane/Block.h"
#include "solidra/CommandRecordHelpers.h"

// ---- face and edge selections ----

io::ReadError CEntitySelectionsIO::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError error;
    const auto& records = m_owner.GetParameterList();
    for (const auto& record : records)
        record->SetIsInScripting(true);
    if (!reading) {
        for (const auto& record : records) {
            io::CBlock sub(record->GetBlockName());
            error += record->DoDataExchange(sub, false);
            block.AddBlock(std::move(sub));
        }
    } else {
        size_t next = 0;
        for (const io::CBlock_item& item : block) {
            // Items beyond the last record are left alone.
            item.SetTaken();
            if (next == records.size())
                continue;
            const io::CBlock* sub = item.GetIfBlock();
            if (!sub) {
                error += io::kBadValue;
                ++next;
                continue;
            }
            io::CBlock copy = *sub;
            error += records[next++]->DoDataExchange(copy, true);
        }
    }
    RecordError(error.GetError());
    return error.GetError();
}

CEntitySelectionsData::CEntitySelectionsData(CSolidraManager* hub, IDesignEditorInstance* instance,
                                             bool hasPartAttributes, bool materialOnly, bool hasParameters)
    : CSelectionsData(hub, instance, materialOnly, hasPartAttributes, hasParameters, false),
      m_pSelectionsIO(std::make_unique<CEntitySelectionsIO>(*this))
{
}

CEntitySelectionsData::~CEntitySelectionsData() = default;

bool CEntitySelectionsData::SetSelections(const std::vector<AString>& names)
{
    std::vector<AString> once;
    for (const AString& name : names)
        if (std::find(once.begin(), once.end(), name) == once.end())
            once.push_back(name);
    return SelectAndMakeRecords(once, nullptr);
}

bool CEntitySelectionsData::SetFromScriptArgument(const ScriptArgInfo& argument)
{
    return ReadScriptArgument(argument, *m_pSelectionsIO);
}

void CEntitySelectionsData::GetParametersScriptArgument(std::vector<ScriptArgInfo>& arguments)
{
    arguments.push_back(ScriptArgInfo::FromObject(*m_pSelectionsIO));
}

