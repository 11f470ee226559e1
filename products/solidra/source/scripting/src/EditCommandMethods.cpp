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
#include "solidra/ReferenceCommands.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/ScriptCommandRunner.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/SolidraManager.h"

namespace {
using EditArguments = CScriptCommandRunner::Arguments;
} // namespace

// The methods; the runner is a friend of the scripting object.
struct CEditCommandScripting : CScriptCommandRunner {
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
            data.SetNewPartsModelFlag(CSelectionsData::kUseSourcePart);
            if (!ReadSelectionsAndParams(data, *a[0], *a[1]))
                return nullptr;
            return Prepare(call, data, [&] { return new Command(data, call.hub); });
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
    };
    return methods;
}
