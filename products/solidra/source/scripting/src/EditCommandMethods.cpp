#include "solidra/EditCommandMethods.h"

#include <optional>

#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/CommandInfo.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidra/BlendCommands.h"
#include "solidra/CoordinateSystemCommands.h"
#include "solidra/DeleteCommands.h"
#include "solidra/ISolidra.h"
#include "solidra/ModelCommands.h"
#include "solidra/PolylineCommands.h"
#include "solidra/ReferenceCommands.h"
#include "solidra/CommandRecordHelpers.h"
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


// The record's block read from the argument (the result is not asked: the
// record's own check decides).
void ReadBlock(const VARIANT& variant, io::CStreamio_block_object& record)
{
    ScriptArgInfo argument;
    if (ScriptArgFromVariantReported(variant, argument))
        ReadScriptArgument(argument, record);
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

    // Prepares the script command and makes the command (in that order: a
    // command is made immediately before it is handed to the design).
    template <class Data, class Make>
    static TarvexCommand* Prepare(Call& call, const Data& data, Make make)
    {
        call.hub->PrepareScriptCommand(true, &data.GetContext());
        return make();
    }

    // One method: the design's variables in force (with `nameSpace`), the
    // command made from the arguments (null: they do not fit, 515), handed
    // to the design (514 when it failed); then the names of the parts it
    // made (when asked) and a redraw (when asked).
    template <class Make>
    static HRESULT Method(C& o, bool nameSpace, bool redraw, VARIANT* names, Make make)
    {
        Call call{o, nullptr, nullptr};
        HRESULT hr = S_OK;
        if (!Start(o, call, hr))
            return hr;
        std::optional<EditMethodNameSpace> space;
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

    // SP: a1 into the record's own block, a2 its parameters, then its part
    // attributes validated; every step runs.
    static bool ReadSelectionsAndParams(CGeometryData& data, const VARIANT& a1, const VARIANT& a2)
    {
        bool ok = true;
        ScriptArgInfo argument;
        ok = ScriptArgFromVariantReported(a1, argument) && data.SetSelectionsFromScriptArgument(argument) && ok;
        ok = ScriptArgFromVariantReported(a2, argument) && data.SetFromScriptArgument(argument) && ok;
        return data.ValidatePartAttributes(false, true) && ok;
    }

    // a1 the parameters, a2 the attributes; both run.
    template <class Data>
    static bool ReadParametersAndAttributes(Data& data, const VARIANT& a1, const VARIANT& a2)
    {
        bool ok = true;
        ScriptArgInfo argument;
        ok = ScriptArgFromVariantReported(a1, argument) && data.SetParametersFromScriptArgument(argument) && ok;
        ok = ScriptArgFromVariantReported(a2, argument) && data.SetAttributesFromScriptArgument(argument) && ok;
        return ok;
    }

    template <class Data, class Command>
    static HRESULT Blend(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, true, nullptr, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.editorInstance());
            // A script may leave "NewPartsModelFlag" out: the class of the source part then.
            data.SetNewPartsModelFlag(CPartRecordsData::kUseSourcePart);
            if (!ReadSelectionsAndParams(data, *a[0], *a[1]))
                return nullptr;
            return Prepare(call, data, [&] { return new Command(data, call.hub); });
        });
    }

    // The own block of a polyline edit record read into an unbound record:
    // its "Selections" bind the polyline, then the rest is read. The block
    // must carry the name the bound record writes.
    static bool ReadPolylineEditBlock(const VARIANT& variant, CPolylineData& data)
    {
        ScriptArgInfo argument;
        if (!ScriptArgFromVariantReported(variant, argument))
            return false;
        const AString expected = data.GetInsertMode() ? L"Insert Polyline Segment" : L"Delete Point";
        if (argument.IsBlock() && argument.GetName() == expected)
            argument.GetBlock().SetName(AString());
        return ReadScriptArgument(argument, data) && data.IsEditRecord();
    }

    // InsertPolylineSegment (`Insert`) and DeletePolylinePoint: one block.
    template <bool Insert>
    static HRESULT PolylineSegmentEdit(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, true, nullptr, [&](Call& call) -> TarvexCommand* {
            CPolylineData data(call.hub, call.editorInstance(), nullptr);
            data.SetInsertMode(Insert);
            if (!ReadPolylineEditBlock(*a[0], data) || !data.Validate(false))
                return nullptr;
            return Prepare(call, data, [&]() -> TarvexCommand* {
                if (Insert)
                    return new CInsertPolylineSegmentCmdEd(data, call.hub);
                return new CDeletePolylinePointCmdEd(data, call.hub);
            });
        });
    }

    // EditPolyline: the own block naming the polyline, then its new "PolylineParameters".
    static HRESULT EditPolyline(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, true, nullptr, [&](Call& call) -> TarvexCommand* {
            CPolylineData data(call.hub, call.editorInstance(), nullptr);
            bool ok = ReadPolylineEditBlock(*a[0], data);
            ScriptArgInfo argument;
            ok = ScriptArgFromVariantReported(*a[1], argument) && data.SetFromScriptArgument(argument) && ok;
            ok = data.ValidatePartAttributes(false, true) && ok;
            if (!ok)
                return nullptr;
            return Prepare(call, data, [&] { return new CEditPolylineCmdEd(data, call.hub); });
        });
    }

    // A model-level record of one block: read (the result is not asked), then the record's check.
    template <class Data, class Command, bool Redraw>
    static HRESULT OneBlock(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, false, Redraw, nullptr, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.designInstance());
            ReadBlock(*a[0], data);
            if (!data.IsValid(false))
                return nullptr;
            return Prepare(call, data, [&] { return new Command(data, call.hub); });
        });
    }

    static HRESULT Delete(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, false, true, nullptr, [&](Call& call) -> TarvexCommand* {
            CDeleteData data(call.hub, call.editorInstance());
            ReadBlock(*a[0], data);
            if (!data.CheckParts(false))
                return nullptr;
            return Prepare(call, data, [&] { return new CDeleteCmdEd(data, call.hub); });
        });
    }

    static HRESULT DeleteOperation(C& o, const EditArguments& a, VARIANT* result)
    {
        return Method(o, false, false, result, [&](Call& call) -> TarvexCommand* {
            CDeleteOperationData data(call.hub, call.editorInstance());
            ReadBlock(*a[0], data);
            if (!data.IsValid(false))
                return nullptr;
            return Prepare(call, data, [&] { return new CDeleteOperationCmdEd(data); });
        });
    }

    static HRESULT DeleteLastOperation(C& o, const EditArguments& a, VARIANT* result)
    {
        return Method(o, false, false, result, [&](Call& call) -> TarvexCommand* {
            CNamedPartsData data(call.hub, call.editorInstance());
            ScriptArgInfo argument;
            bool ok = ScriptArgFromVariantReported(*a[0], argument) && data.SetSelectionsFromScriptArgument(argument);
            ok = data.ValidatePartAttributes(false, true) && ok;
            if (!ok)
                return nullptr;
            return Prepare(call, data, [&] { return new CDeleteLastOperationCmdEd(data, call.hub); });
        });
    }

    static HRESULT CreateCutplane(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, false, nullptr, [&](Call& call) -> TarvexCommand* {
            CPlaneData data(call.hub, call.editorInstance());
            bool ok = ReadParametersAndAttributes(data, *a[0], *a[1]);
            if (!(data.Validate(false, true) && ok))
                return nullptr;
            return Prepare(call, data, [&] { return new CCreatePlaneCmdEd(data, call.hub); });
        });
    }

    static HRESULT CreatePoint(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, false, nullptr, [&](Call& call) -> TarvexCommand* {
            CPointData data(call.hub, call.editorInstance());
            bool ok = ReadParametersAndAttributes(data, *a[0], *a[1]);
            if (!(data.Validate(false) && ok))
                return nullptr;
            return Prepare(call, data, [&] { return new CPointCmdEd(data, call.hub); });
        });
    }

    template <class Data, class Command, bool Edit>
    static HRESULT CoordinateSystem(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, true, nullptr, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.editorInstance(), Edit);
            bool ok = ReadParametersAndAttributes(data, *a[0], *a[1]);
            if (!(data.Validate(false, false) && ok))
                return nullptr;
            return Prepare(call, data, [&] { return new Command(call.hub, data); });
        });
    }

    static HRESULT CreateEntityList(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, false, nullptr, [&](Call& call) -> TarvexCommand* {
            CEntityListData data(call.hub, call.editorInstance(), false);
            bool ok = ReadParametersAndAttributes(data, *a[0], *a[1]);
            if (!(data.Validate(false) && ok))
                return nullptr;
            return Prepare(call, data, [&] { return new CEntityListCmdEd(data, call.hub); });
        });
    }

    // The lists to change (a1) and their new parameters (a2); the command validates.
    static HRESULT EditEntityList(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, false, nullptr, [&](Call& call) -> TarvexCommand* {
            CEntityListData data(call.hub, call.editorInstance(), true);
            ScriptArgInfo argument;
            bool ok = ScriptArgFromVariantReported(*a[0], argument) && data.SetFromScriptArgument(argument);
            ok = ScriptArgFromVariantReported(*a[1], argument) && data.SetParametersFromScriptArgument(argument) && ok;
            if (!ok)
                return nullptr;
            return Prepare(call, data, [&] { return new CEditEntityListCmdEd(data, call.hub); });
        });
    }
};

const std::vector<CScriptMethodEntry>& EditCommandScriptMethods()
{
    using S = CEditCommandScripting;
    static const std::vector<CScriptMethodEntry> methods = {
        {L"SetModelUnits", 1, &S::OneBlock<CSetUnitData, CSetUnitCmdEd, true>},
        {L"CreateCutplane", 2, &S::CreateCutplane},
        {L"CreatePoint", 2, &S::CreatePoint},
        {L"CreateRelativeCS", 2, &S::CoordinateSystem<CRelativeCSData, CCreateRelativeCSCmdEd, false>},
        {L"CreateFaceCS", 2, &S::CoordinateSystem<CFaceCSData, CCreateFaceCSCmdEd, false>},
        {L"Delete", 1, &S::Delete},
        {L"EditRelativeCS", 2, &S::CoordinateSystem<CRelativeCSData, CEditRelativeCSCmdEd, true>},
        {L"EditFaceCS", 2, &S::CoordinateSystem<CFaceCSData, CEditFaceCSCmdEd, true>},
        {L"CreateEntityList", 2, &S::CreateEntityList},
        {L"EditEntityList", 2, &S::EditEntityList},
        {L"SetWCS", 1, &S::OneBlock<CSetWCSData, CSetWCSCmdEd, true>},
        {L"RenamePart", 1, &S::OneBlock<CRenameData, CRenameCmdEd, false>},
        {L"DeleteLastOperation", 1, &S::DeleteLastOperation},
        {L"Fillet", 2, &S::Blend<CFilletData, CFilletCmdEd>},
        {L"Chamfer", 2, &S::Blend<CChamferData, CChamferCmdEd>},
        {L"DeleteOperation", 1, &S::DeleteOperation},
        {L"EditPolyline", 2, &S::EditPolyline},
        {L"InsertPolylineSegment", 1, &S::PolylineSegmentEdit<true>},
        {L"DeletePolylinePoint", 1, &S::PolylineSegmentEdit<false>},
    };
    return methods;
}
