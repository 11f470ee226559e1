#include "solidra/EditCommandMethods.h"

#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/CommandInfo.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidra/BlendCommands.h"
#include "solidra/DeleteCommands.h"
#include "solidra/ISolidra.h"
#include "solidra/ModelCommands.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kEditMethodInfoKey = 10;

using EditArguments = std::vector<const VARIANT*>;

// The design's variables, in force while a method runs.
struct EditMethodNameSpace {
    VariableNameSpace space{true, true, 0};
    explicit EditMethodNameSpace(IDesign* design)
    {
        if (design)
            design->FillVariableNameSpace(space, false);
        space.SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
    }
};

// The argument as a script argument; a VARIANT that is none posts why.
bool ArgumentOf(const VARIANT& variant, ScriptArgInfo& argument)
{
    std::wstring problem;
    if (ScriptArgFromVariant(variant, argument, problem))
        return true;
    TarvexMessage message(kMessageError, kGeometryMessageCatalog, kMsgBadScriptArgument, -1);
    message.AddArg(AString(problem));
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
    return false;
}

// The record's block read from the argument (the result is not asked: the
// record's own check decides).
void ReadBlock(const VARIANT& variant, io::CStreamio_block_object& record)
{
    ScriptArgInfo argument;
    if (ArgumentOf(variant, argument))
        argument.GetData(record);
}

VARIANT NamesOf(CSolidraManager& hub, TarvexCommand& command)
{
    std::vector<AString> names;
    if (TarvexCommandInfo* info = command.GetInfo(kEditMethodInfoKey))
        for (int id : info->GetNewElements())
            if (IHistoryPart* part = hub.GetPart(id))
                names.push_back(part->GetName());
    return VariantOfStrings(names);
}
} // namespace

// The methods; a friend of the scripting object.
struct CEditCommandScripting {
    using C = CSolidraComInterface;

    struct Call {
        C& o;
        CSolidraManager* hub;
        IDesign* design;
        IDesignEditorInstance* editorInstance() const { return o.m_designInstance; }
        IDesignInstance* designInstance() const
        {
            return o.m_designInstance ? o.m_designInstance->GetDesignInstance() : nullptr;
        }
    };

    // Null when the object has no design (then 514 is answered).
    static bool Start(C& o, Call& call, HRESULT& hr)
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

    // Hands the command to the design; 514 when it failed, else the names
    // (when asked for) and a redraw (when asked for).
    static HRESULT Run(Call& call, const TarvexCommandContext& context, TarvexCommand* command, bool redraw,
                       VARIANT* names, bool prepare = true)
    {
        if (prepare)
            call.hub->PrepareScriptCommand(true, &context);
        if (!call.design->ExecuteCommand(command))
            return call.o.CommandFailed();
        if (names) {
            VARIANT made = NamesOf(*call.hub, *command);
            *names = made;
        }
        if (redraw)
            if (ISolidra* editor = call.hub->GetDesignContext())
                editor->RedrawAllViews();
        return call.o.ComReturn(0);
    }

    // SP: a1 into the record's own block, a2 its parameters, then its part
    // attributes validated; every step runs.
    static bool ReadSelectionsAndParams(CGeometryData& data, const VARIANT& a1, const VARIANT& a2)
    {
        bool ok = true;
        ScriptArgInfo argument;
        if (ArgumentOf(a1, argument))
            ok = data.SetSelectionsFromScriptArgument(argument) && ok;
        else
            ok = false;
        if (ArgumentOf(a2, argument))
            ok = data.SetFromScriptArgument(argument) && ok;
        else
            ok = false;
        return data.ValidatePartAttributes(false, true) && ok;
    }

    template <class Data, class Command>
    static HRESULT Blend(C& o, const EditArguments& a, VARIANT*)
    {
        Call call{o, nullptr, nullptr};
        HRESULT hr = S_OK;
        if (!Start(o, call, hr))
            return hr;
        EditMethodNameSpace names(call.design);
        Data data(call.hub, call.editorInstance());
        if (!ReadSelectionsAndParams(data, *a[0], *a[1]))
            return o.BadArguments();
        return Run(call, data.GetContext(), new Command(data, call.hub), true, nullptr);
    }

    static HRESULT SetModelUnits(C& o, const EditArguments& a, VARIANT*)
    {
        Call call{o, nullptr, nullptr};
        HRESULT hr = S_OK;
        if (!Start(o, call, hr))
            return hr;
        CSetUnitData data(call.hub, call.designInstance());
        ReadBlock(*a[0], data);
        if (!data.IsValid(false))
            return o.BadArguments();
        return Run(call, data.GetContext(), new CSetUnitCmdEd(data, call.hub), true, nullptr);
    }

    static HRESULT SetWCS(C& o, const EditArguments& a, VARIANT*)
    {
        Call call{o, nullptr, nullptr};
        HRESULT hr = S_OK;
        if (!Start(o, call, hr))
            return hr;
        CSetWCSData data(call.hub, call.designInstance());
        ReadBlock(*a[0], data);
        if (!data.IsValid(false))
            return o.BadArguments();
        return Run(call, data.GetContext(), new CSetWCSCmdEd(data, call.hub), true, nullptr);
    }

    static HRESULT RenamePart(C& o, const EditArguments& a, VARIANT*)
    {
        Call call{o, nullptr, nullptr};
        HRESULT hr = S_OK;
        if (!Start(o, call, hr))
            return hr;
        CRenameData data(call.hub, call.designInstance());
        ReadBlock(*a[0], data);
        if (!data.IsValid(false))
            return o.BadArguments();
        return Run(call, data.GetContext(), new CRenameCmdEd(data, call.hub), false, nullptr);
    }

    static HRESULT Delete(C& o, const EditArguments& a, VARIANT*)
    {
        Call call{o, nullptr, nullptr};
        HRESULT hr = S_OK;
        if (!Start(o, call, hr))
            return hr;
        CDeleteData data(call.hub, call.editorInstance());
        ReadBlock(*a[0], data);
        if (!data.CheckParts(false))
            return o.BadArguments();
        return Run(call, data.GetContext(), new CDeleteCmdEd(data, call.hub), true, nullptr);
    }

    static HRESULT DeleteOperation(C& o, const EditArguments& a, VARIANT* result)
    {
        Call call{o, nullptr, nullptr};
        HRESULT hr = S_OK;
        if (!Start(o, call, hr))
            return hr;
        CDeleteOperationData data(call.hub, call.editorInstance());
        ReadBlock(*a[0], data);
        if (!data.IsValid(false))
            return o.BadArguments();
        return Run(call, data.GetContext(), new CDeleteOperationCmdEd(data), false, result);
    }

    static HRESULT DeleteLastOperation(C& o, const EditArguments& a, VARIANT* result)
    {
        Call call{o, nullptr, nullptr};
        HRESULT hr = S_OK;
        if (!Start(o, call, hr))
            return hr;
        CNamedPartsData data(call.hub, call.editorInstance());
        ScriptArgInfo argument;
        bool ok = ArgumentOf(*a[0], argument) && data.SetSelectionsFromScriptArgument(argument);
        ok = data.ValidatePartAttributes(false, true) && ok;
        if (!ok)
            return o.BadArguments();
        return Run(call, data.GetContext(), new CDeleteLastOperationCmdEd(data, call.hub), false, result);
    }
};

const std::vector<CScriptMethodEntry>& EditCommandScriptMethods()
{
    using S = CEditCommandScripting;
    static const std::vector<CScriptMethodEntry> methods = {
        {L"SetModelUnits", 1, &S::SetModelUnits},
        {L"Delete", 1, &S::Delete},
        {L"SetWCS", 1, &S::SetWCS},
        {L"RenamePart", 1, &S::RenamePart},
        {L"DeleteLastOperation", 1, &S::DeleteLastOperation},
        {L"Fillet", 2, &S::Blend<CFilletData, CFilletCmdEd>},
        {L"Chamfer", 2, &S::Blend<CChamferData, CChamferCmdEd>},
        {L"DeleteOperation", 1, &S::DeleteOperation},
    };
    return methods;
}
