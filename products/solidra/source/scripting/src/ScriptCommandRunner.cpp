/*
 * Carries a script command method from start to answer, so that a method supplies just the
 * function building its command. Method gets the hub and design through Start, puts the design's
 * variables in force on request, calls the builder, has the design execute the command and returns
 * the new part names. Every failure ends it early, with the answer recorded on the scripting
 * object.
 */
#include "solidra/ScriptCommandRunner.h"

#include <optional>

#include "desktop/IDesign.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/CommandInfo.h"
#include "halvane/Variables.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/GeometryData.h"
#include "solidra/ISolidra.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/SolidraManager.h"

namespace {
// The design's variables, in force while a method runs.
struct RunnerNameSpace {
    VariableNameSpace space{true, true, 0};
    explicit RunnerNameSpace(IDesign* design)
    {
        if (design)
            design->FillVariableNameSpace(space, false);
        space.SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
    }
};
} // namespace

IDesignEditorInstance* CScriptCommandRunner::Call::editorInstance() const
{
    return o.m_designInstance;
}

IDesignInstance* CScriptCommandRunner::Call::designInstance() const
{
    return o.m_designInstance ? o.m_designInstance->GetDesignInstance() : nullptr;
}

bool CScriptCommandRunner::Start(C& o, Call& call, HRESULT& hr)
{
    call.hub = o.Hub();
    call.design = o.Design();
    if (!call.hub || !call.design) {
        hr = o.ComReturn(kScriptCommandFailed, L"the scripting object has no design");
        return false;
    }
    if (ICommandScriptService* service = call.design->GetScriptService())
        service->Reset(true);
    return true;
}

void CScriptCommandRunner::PrepareScript(Call& call, const TarvexCommandContext& context)
{
    call.hub->PrepareScriptCommand(true, &context);
}

HRESULT CScriptCommandRunner::Method(C& o, bool nameSpace, bool redraw, VARIANT* names,
                                     const std::function<TarvexCommand*(Call&)>& make)
{
    Call call{o, nullptr, nullptr};
    HRESULT hr = S_OK;
    if (!Start(o, call, hr))
        return hr;
    // Declared at function scope so that the variables stay in force through make and
    // ExecuteCommand; a local inside the if would end before either ran.
    std::optional<RunnerNameSpace> space;
    if (nameSpace)
        space.emplace(call.design);
    // A builder returns null when the arguments do not fit; nothing has been executed then.
    TarvexCommand* command = make(call);
    if (!command)
        return o.BadArguments();
    if (!call.design->ExecuteCommand(command))
        return o.CommandFailed();
    o.ReturnNewObjectNames(*command, names);
    if (redraw)
        if (ISolidra* editor = call.hub->GetDesignContext())
            editor->RedrawAllViews();
    return o.ComReturn(0);
}

void CScriptCommandRunner::ReadBlock(const VARIANT& variant, io::CStreamio_block_object& record)
{
    ScriptArgInfo argument;
    // A VARIANT that cannot be converted leaves the record as it was, the problem having been
    // reported.
    if (ScriptArgFromVariantReported(variant, argument))
        ReadScriptArgument(argument, record);
}
