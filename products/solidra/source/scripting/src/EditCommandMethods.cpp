/*
 * Turns late-bound script calls for editing, clipboard, coordinate-system, history and settings
 * methods into editor commands. The table at the end ties a method name and its argument count to
 * a static handler. Apart from ImportLayout, which goes through Start and a helper of its own, the
 * handlers give CScriptCommandRunner::Method a lambda that fills a record from the arguments,
 * checks it and makes the command, or answers null to refuse the call with 515. The record ends
 * with that lambda, before the design runs the command, so a command class must take what it needs
 * in its constructor.
 */
#include "solidra/EditCommandMethods.h"

#include <optional>
#include <type_traits>

#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/CommandInfo.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidra/AnimationCommand.h"
#include "solidra/BlendCommands.h"
#include "solidra/ClipboardCommands.h"
#include "solidra/CoordinateSystemCommands.h"
#include "solidra/CoverConnectCommands.h"
#include "solidra/DeleteCommands.h"
#include "solidra/FaceEdgeMoveCommands.h"
#include "solidra/HelixCommands.h"
#include "solidra/ISolidra.h"
#include "solidra/LayoutImportHelper.h"
#include "solidra/MaterialHistoryCommands.h"
#include "solidra/ModelCommands.h"
#include "solidra/PolylineCommands.h"
#include "solidra/ReferenceCommands.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/ScriptCommandRunner.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/SolidraManager.h"
#include "solidra/StitchCommand.h"
#include "solidra/ValidationUpgradeCommands.h"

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
        // The earlier result stands last in the chain. Written first, as "ok && ...", it would
        // skip the reading of the second argument after a failure in the first, and the script
        // would see only part of what is wrong.
        ok = ScriptArgFromVariantReported(a1, argument) && data.SetParametersFromScriptArgument(argument) && ok;
        ok = ScriptArgFromVariantReported(a2, argument) && data.SetAttributesFromScriptArgument(argument) && ok;
        return ok;
    }

    // Fillet and Chamfer differ only in their record and command types. The selections and the
    // parameters are read by the scripting object's shared reader, which runs all its steps before
    // it answers.
    template <class Data, class Command>
    static HRESULT Blend(C& o, const EditArguments& a, VARIANT*)
    {
        // The two flags are nameSpace and redraw: the design's variables are in force while the
        // arguments are read, so that values may refer to them, and the views are redrawn after
        // success. The null stands for the names of new parts, which this method does not answer.
        return Method(o, true, true, nullptr, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.editorInstance());
            // A script may leave "NewPartsModelFlag" out: the class of the source part then.
            data.SetNewPartsModelFlag(CSelectionsData::kUseSourcePart);
            if (!C::ReadSelectionsAndParams(data, *a[0], *a[1]))
                return nullptr;
            // Making the command is wrapped in a lambda so that Prepare can run PrepareScript
            // first and the constructor second. Building it before the call to Prepare would turn
            // that order round.
            return Prepare(call, data, [&] { return new Command(data, call.hub); });
        });
    }

    // A command on the selected parts: a1 into the record's own block (a
    // script may leave the class of new parts out: the source part's then),
    // `between` on the record, a2 (when the method takes it) its parameters,
    // then its part attributes validated; every step runs.
    template <class Data, class Command, bool NameSpace, void (*Between)(Data&) = nullptr>
    static HRESULT OnSelection(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, NameSpace, true, nullptr, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.editorInstance());
            ScriptArgInfo argument;
            bool ok = ScriptArgFromVariantReported(*a[0], argument);
            // Only records derived from CSelectionsData have a class of new parts. The test is
            // made at compile time, so the other record types used with this template are read
            // with the argument as it came.
            if constexpr (std::is_base_of_v<CSelectionsData, Data>)
                argument = CSelectionsData::WithDefaultPartsClass(argument);
            // Here the earlier result comes first on purpose of order: an argument that could not
            // be read is not offered to the record as a selection, although the steps below still
            // run.
            ok = ok && data.SetSelectionsFromScriptArgument(argument);
            // Runs after the selection and before the parameters, so the record's form is settled
            // by the time a2 is read into it. It runs even when a1 failed, so a2 is read in the
            // right form then too.
            if constexpr (Between != nullptr)
                Between(data);
            // CoverLines, CoverSurfaces and Connect are listed with one argument, and a[1] does
            // not exist for them. The size must be tested before the second element is touched.
            if (a.size() > 1)
                ok = ScriptArgFromVariantReported(*a[1], argument) && data.SetFromScriptArgument(argument) && ok;
            // The check stands to the left of "ok" so that it runs after a failed reading as well
            // and adds its own messages to the answer.
            ok = data.ValidatePartAttributes(false, true) && ok;
            if (!ok)
                return nullptr;
            return Prepare(call, data, [&] { return new Command(data, call.hub); });
        });
    }
    // CreateHelix and CreateSpiral share one record type and one command type. This flag, set
    // through the Between parameter of OnSelection, is all that tells the two methods apart here.
    static void HelixForm(CHelixData& data) { data.SetSpiral(false); }
    static void SpiralForm(CHelixData& data) { data.SetSpiral(true); }

    // The own block of a polyline edit record read into an unbound record:
    // its "Selections" bind the polyline, then the rest is read. The block
    // must carry the name the bound record writes.
    static bool ReadPolylineEditBlock(const VARIANT& variant, CPolylineData& data)
    {
        ScriptArgInfo argument;
        if (!ScriptArgFromVariantReported(variant, argument))
            return false;
        // The expected name follows the record's insert mode, so a caller that wants a particular
        // mode has to set it before calling this.
        const AString expected = data.GetInsertMode() ? L"Insert Polyline Segment" : L"Delete Point";
        // A matching name is blanked before the block is read; a block of another name goes on
        // unchanged and the reading below decides about it. With insert mode on, "Insert Polyline
        // Segment" becomes a block without a name, while "Delete Point" keeps its name.
        if (argument.IsBlock() && argument.GetName() == expected)
            argument.GetBlock().SetName(AString());
        // The second test can only be made after the reading, since it is the block's own
        // selections that bind the record to a polyline. A block that reads but leaves no edit
        // record is refused as well.
        return ReadScriptArgument(argument, data) && data.IsEditRecord();
    }

    // InsertPolylineSegment (`Insert`) and DeletePolylinePoint: one block.
    template <bool Insert>
    static HRESULT PolylineSegmentEdit(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, true, nullptr, [&](Call& call) -> TarvexCommand* {
            CPolylineData data(call.hub, call.editorInstance(), nullptr);
            // Must come before the block is read: ReadPolylineEditBlock takes the block name it
            // expects from this mode.
            data.SetInsertMode(Insert);
            if (!ReadPolylineEditBlock(*a[0], data) || !data.Validate(false))
                return nullptr;
            // The return type is spelled out because the two branches give pointers to different
            // command classes, from which a lambda could not deduce a single type.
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
            // The insert mode is not set here, so the block name that is accepted is the one for
            // the mode a new record starts with. A failure is remembered, not returned, so that
            // the new parameters are still read and checked.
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
        // The design's variables are not put in force for these records. Redraw comes from the
        // table: true for SetModelUnits, SetWCS and SetModelValidationSettings, false for
        // RenamePart and AnimateVariable.
        return Method(o, false, Redraw, nullptr, [&](Call& call) -> TarvexCommand* {
            // The record is made for the design instance, where the records of part edits take the
            // editor instance.
            Data data(call.hub, call.designInstance());
            ReadBlock(*a[0], data);
            if (!data.IsValid(false))
                return nullptr;
            return Prepare(call, data, [&] { return new Command(data, call.hub); });
        });
    }

    // Reads leniently and then decides in stages: unknown names are posted, the parts that were
    // found are checked, and last an empty selection is refused.
    static HRESULT Delete(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, false, true, nullptr, [&](Call& call) -> TarvexCommand* {
            CDeleteData data(call.hub, call.editorInstance());
            ReadBlock(*a[0], data);
            // Names of nothing are reported; with nothing named at all the
            // call is refused, as any selection of nothing is.
            for (const AString& name : data.GetUnknownNames())
                CGeometryData::PostNoPartOfName(name);
            // Unknown names do not refuse the call by themselves, since the loop above only posts
            // messages. Whether the command is made rests on this check and the one for emptiness.
            if (!data.CheckParts(false))
                return nullptr;
            if (data.IsEmpty()) {
                // Posted before the null is returned, so that the 515 answer carries a text saying
                // why.
                CGeometryData::PostNothingSelected();
                return nullptr;
            }
            return Prepare(call, data, [&] { return new CDeleteCmdEd(data, call.hub); });
        });
    }

    // A record of part operations (DeleteOperation, UpgradeVersion): read
    // (the result is not asked), then the record's check.
    template <class Data, class Command>
    static HRESULT PartOperations(C& o, const EditArguments& a, VARIANT* result)
    {
        // The script's result goes to the runner as the place for names, so the call answers the
        // names of the parts the command made. The views are not redrawn by the runner.
        return Method(o, false, false, result, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.editorInstance());
            ReadBlock(*a[0], data);
            if (!data.IsValid(false))
                return nullptr;
            // The commands of this family are built from the record alone, without the hub, which
            // is why they cannot share the SelectedParts template.
            return Prepare(call, data, [&] { return new Command(data); });
        });
    }

    // A record of selected parts and nothing else (DeleteLastOperation,
    // GenerateHistory, PurgeHistory): the selection read, then checked.
    template <class Data, class Command>
    static HRESULT SelectedParts(C& o, const EditArguments& a, VARIANT* result)
    {
        return Method(o, false, false, result, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.editorInstance());
            ScriptArgInfo argument;
            // An argument that does not read skips the selection step, but the validation on the
            // next line runs in both cases.
            bool ok = ScriptArgFromVariantReported(*a[0], argument) && data.SetSelectionsFromScriptArgument(argument);
            ok = data.ValidatePartAttributes(false, true) && ok;
            if (!ok)
                return nullptr;
            return Prepare(call, data, [&] { return new Command(data, call.hub); });
        });
    }

    // The selection (a1) and the material attributes (a2) both read; the
    // attributes are validated only when both fit.
    static HRESULT AssignMaterial(C& o, const EditArguments& a, VARIANT*)
    {
        // Assigning a material redraws the views but does not put the design's variables in force,
        // so the arguments are read without them.
        return Method(o, false, true, nullptr, [&](Call& call) -> TarvexCommand* {
            CMaterialAssignmentData data(call.hub, call.editorInstance());
            ScriptArgInfo argument;
            bool ok = ScriptArgFromVariantReported(*a[0], argument) && data.SetSelectionsFromScriptArgument(argument);
            ok = ScriptArgFromVariantReported(*a[1], argument) && data.SetPartAttributesFromScriptArgument(argument) &&
                 ok;
            // Unlike the selection commands above, a failed reading ends the call here: "!ok" is
            // tested first and the validation is then skipped, so the answer carries only the
            // messages of the reading.
            if (!ok || !data.ValidatePartAttributes(false, true))
                return nullptr;
            return Prepare(call, data, [&] { return new CAssignMaterialCommand(data, call.hub); });
        });
    }

    static HRESULT Copy(C& o, const EditArguments& a, VARIANT*)
    {
        // Both flags are false and no names are asked: the variables stay out of force, the views
        // are left as they are and the result is not written.
        return Method(o, false, false, nullptr, [&](Call& call) -> TarvexCommand* {
            CCopyData data(call.hub, call.designInstance());
            ReadBlock(*a[0], data);
            if (!data.Validate(false))
                return nullptr;
            return Prepare(call, data, [&] { return new CCopyCmdEd(data, call.hub); });
        });
    }

    // Paste and ImportFromClipboard: the clipboard's objects; the names of the new parts.
    template <class Data, class Command>
    static HRESULT Paste(C& o, const EditArguments&, VARIANT* result)
    {
        // There is no argument to read and the lambda does not answer null, so these methods have
        // no 515 of their own; a paste that the design reports as failed answers 514. The result
        // receives the names of the new parts.
        return Method(o, false, true, result, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.designInstance());
            return new Command(data, call.hub);
        });
    }

    // The layout file of the argument's "FileName" through the outside
    // translator: 0, or 514 when it was not imported. No redraw.
    static HRESULT ImportLayout(C& o, const EditArguments& a, VARIANT*)
    {
        // Hub and design are null until Start fills them in, so neither may be used before its
        // answer is tested. On false, hr already holds the 514 to return.
        Call call{o, nullptr, nullptr};
        HRESULT hr = S_OK;
        if (!Start(o, call, hr))
            return hr;
        ScriptArgInfo argument;
        std::wstring problem;
        // The answer of the reading is not asked and the problem text is not passed on. The helper
        // decides from the argument as it stands, so a failure comes out as 514, not 515.
        ScriptArgFromVariant(*a[0], argument, problem);
        // The geometry manager may be missing; the helper then gets a null pointer for the utility
        // functions.
        CGeometryManager* manager = call.hub->GetGeometryManager();
        CLayoutImportHelper helper(call.design, call.hub->GetEditor(), argument,
                                   manager ? manager->GetUtilityFunctions() : nullptr, call.hub);
        return helper.ImportLayout() ? o.ComReturn(0) : o.CommandFailed();
    }

    static HRESULT CreateCutplane(C& o, const EditArguments& a, VARIANT*)
    {
        // The variables are in force for the plane's values, but the runner does not redraw the
        // views afterwards.
        return Method(o, true, false, nullptr, [&](Call& call) -> TarvexCommand* {
            CPlaneData data(call.hub, call.editorInstance());
            bool ok = ReadParametersAndAttributes(data, *a[0], *a[1]);
            // Validate is on the left so that it runs even when the reading failed. With a bad a1
            // and an invalid a2, the messages of both reach the script in one answer.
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
            // Same order as for the cutplane: the record is validated first and the result of the
            // reading is applied after it.
            if (!(data.Validate(false) && ok))
                return nullptr;
            return Prepare(call, data, [&] { return new CPointCmdEd(data, call.hub); });
        });
    }

    // Serves four methods, creating and editing relative and face coordinate systems. Edit is
    // passed to the record's constructor and must agree with the command type; the table pairs
    // true with the two edit commands and false with the two create commands.
    template <class Data, class Command, bool Edit>
    static HRESULT CoordinateSystem(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, true, nullptr, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.editorInstance(), Edit);
            bool ok = ReadParametersAndAttributes(data, *a[0], *a[1]);
            if (!(data.Validate(false, false) && ok))
                return nullptr;
            // These commands take the hub first and the record second, the reverse of the other
            // commands in the file.
            return Prepare(call, data, [&] { return new Command(call.hub, data); });
        });
    }

    static HRESULT CreateEntityList(C& o, const EditArguments& a, VARIANT*)
    {
        return Method(o, true, false, nullptr, [&](Call& call) -> TarvexCommand* {
            // The last constructor argument is false for a new list and true in EditEntityList,
            // where a1 names existing lists.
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
            // The first argument goes through SetFromScriptArgument here, not through the
            // parameters reader that CreateEntityList uses, so ReadParametersAndAttributes does
            // not fit this method.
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
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. The count must match the highest argument its handler indexes: a
    // handler that reads *a[1] needs 2, as EditPolyline has, while OnSelection takes either 1 or
    // 2.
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
        {L"DeleteLastOperation", 1, &S::SelectedParts<CNamedPartsData, CDeleteLastOperationCmdEd>},
        {L"Fillet", 2, &S::Blend<CFilletData, CFilletCmdEd>},
        {L"Chamfer", 2, &S::Blend<CChamferData, CChamferCmdEd>},
        {L"CoverLines", 1, &S::OnSelection<CCoverData, CCoverLinesCmdEd, false>},
        {L"CoverSurfaces", 1, &S::OnSelection<CCoverData, CCoverFacesCmdEd, false>},
        {L"UncoverFaces", 2, &S::OnSelection<CUncoverFacesData, CUncoverFacesCmdEd, false>},
        {L"MoveFaces", 2, &S::OnSelection<CMoveFacesData, CMoveFacesCmdEd, true>},
        {L"Connect", 1, &S::OnSelection<CConnectData, CConnectCmdEd, false>},
        {L"Stitch", 2, &S::OnSelection<CStitchData, CStitchCmdEd, false>},
        {L"CreateHelix", 2, &S::OnSelection<CHelixData, CHelixCmdEd, true, &S::HelixForm>},
        {L"OffsetFaces", 2, &S::OnSelection<COffsetData, COffsetCmdEd, true>},
        {L"CreateSpiral", 2, &S::OnSelection<CHelixData, CHelixCmdEd, true, &S::SpiralForm>},
        {L"MoveEdges", 2, &S::OnSelection<CMoveEdgesData, CMoveEdgesCmdEd, true>},
        {L"DeleteOperation", 1, &S::PartOperations<CDeleteOperationData, CDeleteOperationCmdEd>},
        {L"AssignMaterial", 2, &S::AssignMaterial},
        {L"GenerateHistory", 1, &S::SelectedParts<CGenerateHistoryData, CGenerateHistoryCmdEd>},
        {L"PurgeHistory", 1, &S::SelectedParts<CNamedPartsData, CPurgeHistoryCmdEd>},
        {L"SetModelValidationSettings", 1, &S::OneBlock<CValidationOptionsData, CValidationOptionsCmdEd, true>},
        {L"Copy", 1, &S::Copy},
        {L"Paste", 0, &S::Paste<CPasteData, CPasteCmdEd>},
        {L"ImportFromClipboard", 0, &S::Paste<CPasteOverData, CPasteOverCmdEd>},
        {L"ImportDXFOrGDSII", 1, &S::ImportLayout},
        {L"ImportDXFOrGDSII2", 1, &S::ImportLayout},
        {L"UpgradeVersion", 1, &S::PartOperations<CUpgradeVersionData, CUpgradeVersionCmdEd>},
        {L"EditPolyline", 2, &S::EditPolyline},
        {L"InsertPolylineSegment", 1, &S::PolylineSegmentEdit<true>},
        {L"DeletePolylinePoint", 1, &S::PolylineSegmentEdit<false>},
        // The older name of the same method.
        {L"DeletePolylinePointAlias", 1, &S::PolylineSegmentEdit<false>},
        {L"AnimateVariable", 1, &S::OneBlock<CAnimateVariableData, CAnimateVariableCmd, false>},
    };
    return methods;
}
