#include "geomkernel/ValidationOptions.h"

#include "geomkernel/GlobalNameTables.h"
#include "halvane/DataExchange.h"
#include "halvane/Ids.h"
#include "halvane/Message.h"

io::ReadError ValidationOptions::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchangeEnum(block, reading, L"EntityCheckLevel", entityCheckLevel, kEntityCheckLevelNames);
    const io::ReadError flagStatus = io::DoDataExchange(block, reading, L"IgnoreUnclassifiedObjects",
                                                        ignoreUnclassifiedObjects);
    if (!(reading && flagStatus == io::kKeyNotFound))
        status += flagStatus;
    return status;
}

const ValidationOptions& GetDefaultValidationOptions()
{
    static const ValidationOptions defaults(2, false);
    return defaults;
}

void SetMessageActionEntityID(TarvexMessage& message, int entityID)
{
    if (entityID == id::invalidID)
        return;
    message.SetHasAction(true);
    message.SetMessageElementType(2);
    message.SetActionParam1(AString::Format(L"%d", entityID));
}

void SetMessageActionEntityIDs(TarvexMessage& message, const std::vector<int>& entityIDs)
{
    if (entityIDs.empty())
        return;
    AString text;
    for (size_t i = 0; i < entityIDs.size(); ++i) {
        if (i)
            text += L";";
        text += AString::Format(L"%d", entityIDs[i]);
    }
    message.SetHasAction(true);
    message.SetMessageElementType(2);
    message.SetActionParam1(text);
}
