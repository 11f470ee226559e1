/*
 * Offers scripts the healing, detaching, thickening, defeaturing and wrapping commands, each as a
 * table entry with a name, an argument count and a static function. The functions share one
 * pattern: they call Method with a lambda that builds the data object, fills it from the arguments
 * and returns a new command, or null when the data is refused. Templates cover the commands whose
 * arguments have the same layout, and the table picks the data type, the command type and the
 * variant for each name.
 */
#include "solidra/RepairCommandMethods.h"

#include "solidra/CustomGeometryCommand.h"
#include "solidra/DetachCommands.h"
#include "solidra/HealingCommands.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/ScriptCommandRunner.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/SolidraManager.h"
#include "solidra/ThickenDefeatureCommands.h"
#include "solidra/WrapSheetCommand.h"

namespace {
// The first name of an answer of names, as a text (empty without one).
void FirstNameOnly(VARIANT& names, VARIANT* result)
{
    // The element is fetched into a variant of its own, because names is cleared before result is
    // written.
    VARIANT first;
    VariantInit(&first);
    // An empty array makes the fetch fail, and a first element of another type is caught by its
    // vt; both end in the empty text.
    if (!(names.vt & VT_ARRAY) || !names.parray ||
        SafeArrayGetElement(names.parray, names.parray->lowerBound, &first) != S_OK || first.vt != VT_BSTR) {
        // The fetch can have left a value of another type in first, which is released before it is
        // overwritten.
        VariantClear(&first);
        first = MakeVariantString(std::wstring());
    }
    VariantClear(&names);
    *result = first;
}
} // namespace

// The entry functions share one signature, even where result is not used, so that one table can
// hold them.
struct CRepairCommandScripting : CScriptCommandRunner {
    // A face or edge record in its plural (a1, a2) or single-entity form
    // (a1, a2, a3 with the new part's attributes).
    template <class Data, class Command, bool Single>
    static HRESULT Pieces(C& o, const Arguments& a, VARIANT* result)
    {
        // Method answers into this local and not into result, since the single form still has to
        // cut the list down to one name.
        VARIANT names;
        VariantInit(&names);
        const HRESULT hr = Method(o, false, true, result ? &names : nullptr, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.editorInstance(), Single);
            // The single form reads a[2] and the plural form stops at a[1], with no check here, so
            // the table has to give them the counts 3 and 2.
            if (!(Single ? C::ReadThreeArguments(data, *a[0], *a[1], *a[2])
                        : C::ReadSelectionsAndParams(data, *a[0], *a[1])))
                return nullptr;
            // data ends with the lambda while the command lives on, so a command may not keep a
            // reference to it.
            return Prepare(call, data, [&] { return new Command(data, call.hub); });
        });
        // The plain copy hands the array over to result, so names is not cleared on that path;
        // FirstNameOnly clears it itself. On failure result stays untouched. The cast to void
        // gives both arms of the conditional the same type.
        if (result && hr == S_OK)
            Single ? FirstNameOnly(names, result) : void(*result = names);
        else
            VariantClear(&names);
        return hr;
    }

    // A record of (a1, a2) that applies to every selected part. `Prepared`:
    // the script messages are prepared before the command is made; else the
    // part attributes are validated once more.
    template <class Data, class Command, bool Prepared>
    static HRESULT PerPart(C& o, const Arguments& a, VARIANT*)
    {
        return Method(o, true, true, nullptr, [&](Call& call) -> TarvexCommand* {
            Data data(call.hub, call.editorInstance());
            if (!C::ReadSelectionsAndParams(data, *a[0], *a[1]))
                return nullptr;
            // This is an ordinary if, so both paths are compiled for each instantiation: a Data
            // type has to support ValidatePartAttributes and Prepare whichever way Prepared is
            // set.
            if (!Prepared)
                return data.ValidatePartAttributes(false, true) ? new Command(data, call.hub) : nullptr;
            return Prepare(call, data, [&] { return new Command(data, call.hub); });
        });
    }

    static HRESULT WrapSheet(C& o, const Arguments& a, VARIANT*)
    {
        // Takes the same course as the prepared form of PerPart, but with false as Method's second
        // argument.
        return Method(o, false, true, nullptr, [&](Call& call) -> TarvexCommand* {
            CWrapSheetData data(call.hub, call.editorInstance());
            if (!C::ReadSelectionsAndParams(data, *a[0], *a[1]))
                return nullptr;
            return Prepare(call, data, [&] { return new CWrapSheetCmdEd(data, call.hub); });
        });
    }

    // The one "Entity List" argument, read and then checked (message 33).
    template <class Command>
    static HRESULT HealEntities(C& o, const Arguments& a, VARIANT*)
    {
        return Method(o, false, true, nullptr, [&](Call& call) -> TarvexCommand* {
            CHealEntityData data(call.hub, call.editorInstance());
            ReadBlock(*a[0], data);
            // The answer of Validate alone decides whether a command is made.
            if (!data.Validate(true, false, false))
                return nullptr;
            return new Command(data);
        });
    }

    static HRESULT SeparateBody(C& o, const Arguments& a, VARIANT* result)
    {
        return Method(o, false, true, result, [&](Call& call) -> TarvexCommand* {
            CSeparateBodyData data(call.hub, call.editorInstance());
            ScriptArgInfo argument;
            // An unreadable argument skips the selection step, which would have nothing to work
            // on. The attribute check below still runs, so one call can bring up both problems.
            bool ok = ScriptArgFromVariantReported(*a[0], argument) &&
                      data.SetSelectionsFromScriptArgument(CSelectionsData::WithDefaultPartsClass(argument));
            ok = data.ValidatePartAttributes(false, true) && ok;
            if (!ok)
                return nullptr;
            return Prepare(call, data, [&] { return new CSeparateBodyCmdEd(data, call.hub); });
        });
    }
};

const std::vector<CScriptMethodEntry>& RepairCommandScriptMethods()
{
    using S = CRepairCommandScripting;
    // The last template argument picks the form. For Pieces, true means a single entity and three
    // arguments; for PerPart, true means prepared messages, which ThickenSheet alone uses.
    static const std::vector<CScriptMethodEntry> methods = {
        {L"DetachFaces", 2, &S::Pieces<CDetachFacesData, CDetachFacesCmdEd, false>},
        {L"SeparateBody", 1, &S::SeparateBody},
        {L"DetachFace", 3, &S::Pieces<CDetachFacesData, CDetachFacesCmdEd, true>},
        {L"CreateObjectFromFaces", 2, &S::Pieces<CCreateObjectFromFacesData, CCreateObjectFromFaceCmdEd, false>},
        {L"CreateObjectFromFace", 3, &S::Pieces<CCreateObjectFromFacesData, CCreateObjectFromFaceCmdEd, true>},
        {L"HealObject", 2, &S::PerPart<CHealObjectData, CHealObjectCmdEd, false>},
        {L"RemoveBadFaces", 1, &S::HealEntities<CRemoveBadFacesCmdEd>},
        {L"RemoveBadEdges", 1, &S::HealEntities<CRemoveBadEdgesCmdEd>},
        {L"RemoveBadVertices", 1, &S::HealEntities<CRemoveBadVerticesCmdEd>},
        {L"AlignFaces", 1, &S::HealEntities<CAlignFacesCmdEd>},
        {L"CreateObjectFromEdges", 2, &S::Pieces<CCreateObjectFromEdgesData, CCreateObjectFromEdgeCmdEd, false>},
        {L"CustomGeometryOperation", 2, &S::PerPart<CCustomGeometryOperationData, CCustomGeometryOperationCmdEd, false>},
        {L"ThickenSheet", 2, &S::PerPart<CSheetThickenData, CSheetThickenCmdEd, true>},
        {L"SweepFacesAlongNormal", 2, &S::Pieces<CSweepFacesAlongNormalData, CSweepFacesAlongNormalCmdEd, false>},
        {L"SweepFaceAlongNormal", 3, &S::Pieces<CSweepFacesAlongNormalData, CSweepFacesAlongNormalCmdEd, true>},
        {L"Defeature", 2, &S::PerPart<CDefeatureData, CDefeatureCmdEd, false>},
        {L"DetachEdges", 2, &S::Pieces<CDetachEdgesData, CDetachEdgesCmdEd, false>},
        {L"DetachEdge", 3, &S::Pieces<CDetachEdgesData, CDetachEdgesCmdEd, true>},
        {L"WrapSheet", 2, &S::WrapSheet},
        // The command records its single-edge form under this name; a
        // recorded line of it replays here.
        {L"CreateObjectFromEdge", 3, &S::Pieces<CCreateObjectFromEdgesData, CCreateObjectFromEdgeCmdEd, true>},
    };
    return methods;
}
