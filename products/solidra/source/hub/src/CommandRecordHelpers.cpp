/*
 * Posts command messages to the desktop, splits and joins lists of selection names, and reads a
 * script argument into a record, turning a failed read into an error message through the same
 * posting function.
 */
#include "solidra/CommandRecordHelpers.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Message.h"
#include "halvane/StreamioBlockObject.h"

void PostCommandMessage(int id, int severity, int group, std::initializer_list<AString> args)
{
    TarvexMessage message(severity, kGeometryMessageCatalog, id, group);
    for (const AString& a : args)
        message.AddArg(a);
    // Without a message manager the message is dropped silently.
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
}

std::vector<AString> SplitSelectionNames(const AString& text)
{
    std::vector<AString> names;
    AString current;
    // The added comma flushes the last name, and empty pieces are skipped: "Box1, Box2" gives Box1
    // and Box2.
    for (wchar_t c : text + L",") {
        if (c == L',' || c == L' ' || c == L'\t') {
            if (!current.empty())
                names.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return names;
}

AString JoinSelectionNames(const std::vector<AString>& names)
{
    AString text;
    for (const AString& name : names)
        text += (text.empty() ? AString() : AString(L",")) + name;
    return text;
}

bool ReadScriptArgument(const ScriptArgInfo& argument, io::CStreamio_block_object& record)
{
    AString problem;
    if (argument.GetData(record, &problem))
        return true;
    PostCommandMessage(kMsgBadScriptArgument, kMessageError, -1, {problem});
    return false;
}
