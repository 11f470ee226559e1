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
constexpr int kRunnerNewPartsInfoKey = 10;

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
    std::optional<RunnerNameSpace> space;
    if (nameSpace)
        space.emplace(call.design);
    TarvexCommand* command = make(call);
    if (!command)
        return o.BadArguments();
    if (!call.design->ExecuteCommand(command))
        return o.CommandFailed();
    if (names)
        *names = NamesOf(*call.hub, *command);
    if (redraw)
        if (ISolidra* editor = call.hub->GetDesignContext())
            editor->RedrawAllViews();
    return o.ComReturn(0);
}

bool CScriptCommandRunner::ReadSelectionsAndParams(CGeometryData& data, const VARIANT& a1, const VARIANT& a2,
                                                   const VARIANT* a3)
{
    bool ok = true;
    ScriptArgInfo argument;
    ok = ScriptArgFromVariantReported(a1, argument) && data.SetSelectionsFromScriptArgument(argument) && ok;
    ok = ScriptArgFromVariantReported(a2, argument) && data.SetFromScriptArgument(argument) && ok;
    if (a3)
        ok = ScriptArgFromVariantReported(*a3, argument) && data.SetPartAttributesFromScriptArgument(argument) && ok;
    return data.ValidatePartAttributes(false, true) && ok;
}

void CScriptCommandRunner::ReadBlock(const VARIANT& variant, io::CStreamio_block_object& record)
{
    ScriptArgInfo argument;
    if (ScriptArgFromVariantReported(variant, argument))
        ReadScriptArgument(argument, record);
}

VARIANT CScriptCommandRunner::NamesOf(CSolidraManager& hub, TarvexCommand& command)
{
    std::vector<AString> names;
    if (TarvexCommandInfo* info = command.GetInfo(kRunnerNewPartsInfoKey))
        for (int id : info->GetNewElements())
            if (IHistoryPart* part = hub.GetPart(id))
                names.push_back(part->GetName());
    return VariantOfStrings(names);
}
