// The scripting object's "Import": a recorded "NativeBodyParameters" block
// read into the import's record and run as the same command.
#include "desktop/IDesign.h"
#include "solidra/ISolidra.h"
#include "solidra/ImportCommand.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/SolidraManager.h"

HRESULT CSolidraComInterface::Import(const VARIANT& parameters)
{
    CSolidraManager* hub = Hub();
    IDesign* design = Design();
    if (!hub || !design)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    // The reset comes before the block is read, so the messages collected from here on belong to
    // this call and no earlier one.
    if (ICommandScriptService* service = design->GetScriptService())
        service->Reset(true);
    CNativeBodyData data(hub, m_designInstance ? m_designInstance->GetDesignInstance() : nullptr);
    ScriptArgInfo argument;
    // The steps short-circuit: a block that does not read is not handed to the record, and a
    // record that refuses it is not validated.
    if (!ScriptArgFromVariantReported(parameters, argument) || !data.SetFromScriptArgument(argument) ||
        !data.Validate(false))
        return BadArguments();
    // Reached only once the block has passed its checks. The command is made straight afterwards,
    // the same order that CScriptCommandRunner::Prepare keeps.
    hub->PrepareScriptCommand(true, &data.GetContext());
    if (!design->ExecuteCommand(new CImportCmdEd(data, hub)))
        return CommandFailed();
    if (ISolidra* editor = hub->GetDesignContext())
        editor->RedrawAllViews();
    return ComReturn(0);
}
