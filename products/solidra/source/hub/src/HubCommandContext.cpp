/*
 * Small helpers that reach the project, editor, instance and operations manager through the hub,
 * and post script argument errors; a null hub gives null pointers, not a failure.
 */
#include "solidra/HubCommandContext.h"

#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/Message.h"
#include "solidra/SolidraManager.h"

TarvexCommandContext MakeCommandContext(CSolidraManager* hub, IDesignEditorInstance* instance)
{
    IDesign* design = hub ? hub->GetDesign() : nullptr;
    // An instance passed by the caller wins; the active one is only the fallback, so a command can
    // be tied to an editor that is not active.
    if (!instance && hub)
        instance = hub->GetActiveDesignEditorInstance();
    return TarvexCommandContext(design ? design->GetProject() : nullptr, hub ? hub->GetEditor() : nullptr, instance);
}

IDesignEditorInstance* EditorInstanceOf(CSolidraManager* hub, IDesignInstance* instance)
{
    // One editor instance shows the design's instances.
    return hub && instance ? hub->GetActiveDesignEditorInstance() : nullptr;
}

// Hands ok back unchanged, so a caller can post the problem and return the verdict in one
// statement. Without a message manager the verdict still gets through.
bool ReportScriptArgumentProblem(bool ok, const AString& problem)
{
    if (!ok) {
        TarvexMessage message(kMessageError, kGeometryMessageCatalog, kMsgBadScriptArgument, -1);
        message.AddArg(problem);
        if (IMessageManager* messages = GetDesktopMessageManager())
            messages->AddMessage(message);
    }
    return ok;
}

CGeomOperationsManager* OperationsManagerOf(CSolidraManager* hub)
{
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    return manager ? manager->GetGeomOperationsManager() : nullptr;
}
