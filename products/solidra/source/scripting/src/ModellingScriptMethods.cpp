/*
 * Runs the scripted modelling operations, such as uniting, moving, sweeping and duplicating parts,
 * through one shared routine driven by a constant record per method. The table from
 * ModellingScriptMethods pairs each name and argument count with a small Run function, which hands
 * its own record to CSolidraComInterface::RunModellingCommand. That routine builds the operation's
 * data object, fills it from the arguments, validates it, and then makes and executes the command.
 * The record decides which data and command types are used, whether a variable name space is set
 * up, and what goes back in the result.
 */
#include "solidra/ModellingScriptMethods.h"

#include <optional>

#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/CommandInfo.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidra/BooleanCommands.h"
#include "solidra/DuplicateCommands.h"
#include "solidra/ISolidra.h"
#include "solidra/ProjectCommand.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SectionSplitCommands.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/SolidraManager.h"
#include "solidra/SweepCommands.h"
#include "solidra/TransformCommands.h"

namespace {
// The key of the command information that lists new elements; RunModellingCommand looks it up
// after execution.
constexpr int kCreatedPartsInfoKey = 10;

template <class Data>
std::unique_ptr<CGeometryData> Make(CSolidraManager* hub, IDesignEditorInstance* instance)
{
    return std::make_unique<Data>(hub, instance);
}

// The cast is unchecked. It holds because SOLIDRA_METHOD puts the same Data into Make and Command_
// of one record, so the object passed in is the one Make created.
template <class Data, class Command>
TarvexCommand* Command_(const CGeometryData& data, CSolidraManager* hub)
{
    return new Command(static_cast<const Data&>(data), hub);
}

using M = ModellingScriptMethod;
// kUnite, for example, gets the name L"Unite", the count 2 and the factories for its two types.
// Run takes the record as a template argument, so each one is a named constant.
#define SOLIDRA_METHOD(name, count, Data, Command, result, variables)                                              \
    const M k##name = {L## #name, count, &Make<Data>, &Command_<Data, Command>, M::result, variables};
SOLIDRA_METHOD(Unite, 2, CUniteData, CUniteCmdEd, kNothing, true)
SOLIDRA_METHOD(Subtract, 2, CSubtractData, CSubtractCmdEd, kNothing, true)
SOLIDRA_METHOD(Intersect, 2, CIntersectData, CIntersectCmdEd, kNothing, true)
SOLIDRA_METHOD(Imprint, 2, CImprintData, CImprintCmdEd, kNothing, true)
SOLIDRA_METHOD(Move, 2, CMoveData, CMoveCmdEd, kNothing, true)
SOLIDRA_METHOD(Rotate, 2, CRotateData, CRotateCmdEd, kNothing, true)
SOLIDRA_METHOD(Mirror, 2, CMirrorData, CMirrorCmdEd, kNothing, true)
SOLIDRA_METHOD(Scale, 2, CScaleData, CScaleCmdEd, kNothing, true)
SOLIDRA_METHOD(SweepAroundAxis, 2, CSweepAxisData, CSweepAxisCmdEd, kNothing, true)
SOLIDRA_METHOD(SweepAlongVector, 2, CSweepVectorData, CSweepVectorCmdEd, kNothing, true)
SOLIDRA_METHOD(SweepAlongPath, 2, CSweepPathData, CSweepPathCmdEd, kNothing, true)
SOLIDRA_METHOD(DuplicateAlongLine, 3, CDupLineData, CDupLineCmdEd, kNames, true)
SOLIDRA_METHOD(DuplicateAroundAxis, 3, CDupAxisData, CDupAxisCmdEd, kNames, true)
SOLIDRA_METHOD(DuplicateMirror, 3, CDupMirrorData, CDupMirrorCmdEd, kFirstName, true)
SOLIDRA_METHOD(Section, 2, CSectionData, CSectionCmdEd, kNames, false)
SOLIDRA_METHOD(Split, 2, CSplitData, CSplitCmdEd, kNames, false)
SOLIDRA_METHOD(ImprintProjection, 2, CProjectData, CProjectCmdEd, kNothing, true)
#undef SOLIDRA_METHOD

template <const M& method>
HRESULT Run(CSolidraComInterface& object, const std::vector<const VARIANT*>& arguments, VARIANT* result)
{
    // With the record as a template argument, each table row gets a plain function of the same
    // signature that already knows its method.
    return object.RunModellingCommand(method, arguments, result);
}

} // namespace

const std::vector<ModellingScriptEntry>& ModellingScriptMethods()
{
    // The counts repeat those of the records. RunModellingCommand checks against the record, so a
    // changed count has to be changed in both places.
    static const std::vector<ModellingScriptEntry> methods = {
        {kUnite.name, 2, &Run<kUnite>},
        {kSubtract.name, 2, &Run<kSubtract>},
        {kIntersect.name, 2, &Run<kIntersect>},
        {kImprint.name, 2, &Run<kImprint>},
        {kMove.name, 2, &Run<kMove>},
        {kRotate.name, 2, &Run<kRotate>},
        {kMirror.name, 2, &Run<kMirror>},
        {kScale.name, 2, &Run<kScale>},
        {kSweepAroundAxis.name, 2, &Run<kSweepAroundAxis>},
        {kSweepAlongVector.name, 2, &Run<kSweepAlongVector>},
        {kSweepAlongPath.name, 2, &Run<kSweepAlongPath>},
        {kDuplicateAlongLine.name, 3, &Run<kDuplicateAlongLine>},
        {kDuplicateAroundAxis.name, 3, &Run<kDuplicateAroundAxis>},
        {kDuplicateMirror.name, 3, &Run<kDuplicateMirror>},
        {kSection.name, 2, &Run<kSection>},
        {kSplit.name, 2, &Run<kSplit>},
        {kImprintProjection.name, 2, &Run<kImprintProjection>},
    };
    return methods;
}

HRESULT CSolidraComInterface::RunModellingCommand(const ModellingScriptMethod& method,
                                                  const std::vector<const VARIANT*>& arguments, VARIANT* result)
{
    CSolidraManager* hub = Hub();
    IDesign* design = Design();
    if (!hub || !design || !hub->GetGeometryManager())
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    // Has to come before the arguments are indexed: arguments[2] is read further down on the
    // strength of argumentCount alone.
    if (arguments.size() != method.argumentCount)
        return ComReturn(kScriptBadArguments, L"the method takes " + std::to_wstring(method.argumentCount) +
                                                  L" arguments");
    if (ICommandScriptService* service = design->GetScriptService())
        service->Reset(true);
    // Stays empty for Section and Split, whose records have variables set to false. When filled,
    // it lives until the function returns, so it spans the reading of the arguments as well as the
    // execution of the command.
    std::optional<VariableNameSpace> names;
    if (method.variables) {
        names.emplace(true, true, 0);
        design->FillVariableNameSpace(*names, false);
        names->SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
    }
    std::unique_ptr<CGeometryData> data = method.makeData(hub, m_designInstance);
    // Every step runs, so that each posts what is wrong.
    bool ok = true;
    ScriptArgInfo argument;
    // Three arguments mean one of the Duplicate methods, and the unchecked cast to CDuplicateData
    // rests on that. A new record with a count of 3 needs a data type derived from CDuplicateData.
    if (method.argumentCount == 3) {
        if (ScriptArgFromVariantReported(*arguments[2], argument))
            static_cast<CDuplicateData&>(*data).SetDesignArguments(argument);
        else
            ok = false;
    }
    if (ScriptArgFromVariantReported(*arguments[0], argument)) {
        if (dynamic_cast<CSelectionsData*>(data.get()))
            argument = CSelectionsData::WithDefaultPartsClass(argument);
        // The call stands to the left of "&& ok" so that it runs even after an earlier failure;
        // the other way round it would be skipped, and its messages with it.
        ok = data->SetSelectionsFromScriptArgument(argument) && ok;
    } else {
        ok = false;
    }
    if (ScriptArgFromVariantReported(*arguments[1], argument))
        ok = data->SetFromScriptArgument(argument) && ok;
    else
        ok = false;
    ok = data->ValidatePartAttributes(false, true) && ok;
    if (!ok)
        return BadArguments();
    hub->PrepareScriptCommand(true, &data->GetContext());
    TarvexCommand* command = method.makeCommand(*data, hub);
    if (!design->ExecuteCommand(command))
        return CommandFailed();
    // The design keeps the command; its information names the new parts.
    std::vector<AString> made;
    // IDs that lead to no part are passed over, so there can be fewer names than new elements.
    // Without the information the list stays empty.
    if (TarvexCommandInfo* info = command->GetInfo(kCreatedPartsInfoKey))
        for (id::ID id : info->GetNewElements())
            if (IHistoryPart* part = hub->GetPart(int(id)))
                made.push_back(part->GetName());
    // Either branch overwrites result without clearing it, so the caller has to pass one that owns
    // nothing. With kNothing, or a null result, nothing is written.
    if (result && method.result == ModellingScriptMethod::kNames) {
        *result = VariantOfStrings(made);
    } else if (result && method.result == ModellingScriptMethod::kFirstName) {
        VariantInit(result);
        result->vt = VT_BSTR;
        // Without a new part the answer is an empty text, so its type is VT_BSTR in both cases.
        const AString first = made.empty() ? AString() : made.front();
        result->bstrVal = BstrFromWide(std::wstring(first.begin(), first.end()));
    }
    // A design without a view has nothing to redraw.
    if (ISolidra* editor = hub->GetDesignContext())
        editor->RedrawAllViews();
    return ComReturn(0);
}
