/*
 * Builds one message from its arguments, attaches the entities and hands it to the desktop's
 * message manager.
 */
#include "geometrycore/GeometryMessages.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/Message.h"

void PostGeometryMessage(int severity, int messageID, int group, std::initializer_list<AString> args,
                         const std::vector<int>& entities)
{
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    TarvexMessage message(severity, kGeometryMessageCatalog, messageID, group, 6);
    for (const AString& arg : args)
        message.AddArg(arg);
    // A single entity and several go through different setters; with an empty list the message is
    // posted without entities.
    if (entities.size() == 1)
        SetMessageActionEntityID(message, entities.front());
    else if (!entities.empty())
        SetMessageActionEntityIDs(message, entities);
    mm->AddMessage(message);
}
