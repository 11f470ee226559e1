/*
 * Supplies the shared behaviour of the transform, sweep, boolean and duplicate commands. Data
 * objects turn the selection into parameter records that name the parts to work on. A command's
 * DoIt validates the data, opens a CCommandBracket, performs the records through the bracket's
 * operations manager, closes the bracket and then records the new selection. The actual modelling
 * step is left to PerformBoolean, SweepPart or DuplicatePart. Duplicating also gathers ID maps
 * from sources to copies and passes them to the host design.
 */
#include "solidra/ModellingCommandBases.h"

#include "geomkernel/BooleanParameters.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/SweepParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "desktop/IDesign.h"
#include "geometrycore/Part.h"
#include "halvane/Message.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {
constexpr int kMsgBooleanNeedsTwoParts = 84;
constexpr int kGroupBooleanSelection = 120017;

// Writes the part ID into a transform record; a record of another type is left untouched.
// SetSelections and ResetParameters share this function, so both ways of making records bind the
// part alike.
void BindTransformPart(COperationParameter& record, int partID)
{
    if (auto* transform = dynamic_cast<CTransformationParameters*>(&record))
        transform->SetPartID(partID);
}

void BindSweepProfile(COperationParameter& record, int partID)
{
    if (auto* sweep = dynamic_cast<CSweepParameters*>(&record))
        sweep->SetProfileID(partID);
}
} // namespace

// ---- transforms and sweeps ----

bool CTransformationData::SetSelections(const std::vector<AString>& names)
{
    return SelectAndMakeRecords(names, &BindTransformPart);
}

void CTransformationData::ResetParameters(int partID)
{
    ResetTo(partID, &BindTransformPart);
}

bool CSweepData::SetSelections(const std::vector<AString>& names)
{
    return SelectAndMakeRecords(names, &BindSweepProfile);
}

void CSweepData::ResetParameters(int partID)
{
    ResetTo(partID, &BindSweepProfile);
}

void CSweepData::SetDraftAngle(const Value& angle)
{
    // The angle goes to every sweep record, which is why GetDraftAngle can read just the first
    // one.
    ForEachRecord<CSweepParameters>([&](CSweepParameters& p) { p.SetDraftAngle(angle); });
}

void CSweepData::SetDraftType(int type)
{
    ForEachRecord<CSweepParameters>([&](CSweepParameters& p) { p.SetDraftType(type); });
}

Value CSweepData::GetDraftAngle() const
{
    const CSweepParameters* first = FirstRecord<CSweepParameters>();
    // With no sweep record, the caller gets a default Value rather than an error.
    return first ? first->GetDraftAngle() : Value();
}

int CSweepData::GetDraftType() const
{
    const CSweepParameters* first = FirstRecord<CSweepParameters>();
    return first ? first->GetDraftType() : CSweepParameters::kInvalidDraft;
}

// ---- booleans ----

CBooleanData::~CBooleanData() = default;

const COperationParameter* CBooleanData::GetParameters() const
{
    return m_pBooleanParameters.get();
}

COperationParameter* CBooleanData::GetParameters()
{
    return m_pBooleanParameters.get();
}

// The order of selection matters: the first part becomes the blank and the others become tools.
// Selecting parts with IDs 7, 9 and 12 gives blank 7 and tools 9 and 12. With fewer than two
// parts, the parameters are not touched.
bool CBooleanData::SetSelections(const std::vector<AString>& names)
{
    const bool counted = CGeometryData::SetSelections(names);
    std::vector<IPart*> parts;
    GetSelectedParts(parts);
    if (parts.size() >= 2 && m_pBooleanParameters) {
        m_pBooleanParameters->SetBlankPartID(parts.front()->GetID());
        // AddToolPart adds to a list, so tools from an earlier selection have to be cleared first.
        m_pBooleanParameters->ClearToolParts();
        for (size_t i = 1; i < parts.size(); ++i)
            m_pBooleanParameters->AddToolPart(parts[i]->GetID());
    }
    return counted;
}

bool CBooleanData::CheckSelectionCount(int count)
{
    // Two parts are the minimum, one blank and one tool; a count of 1 posts the message and fails.
    if (count > 1)
        return true;
    PostMessage(kMsgBooleanNeedsTwoParts, kMessageError, kGroupBooleanSelection, {GetBlockName()});
    return false;
}

void CBooleanData::SetKeepOriginals(bool keep)
{
    if (m_pBooleanParameters)
        m_pBooleanParameters->SetKeepOriginals(keep);
}

bool CBooleanData::GetKeepOriginals() const
{
    return m_pBooleanParameters && m_pBooleanParameters->GetKeepOriginals();
}

// ---- duplicates ----

void CDuplicateData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments)
{
    CSelectionsData::GetScriptArguments(arguments);
    // The design's arguments come after those of the base class, so they are last in the list.
    arguments.push_back(m_designArguments);
}

std::unique_ptr<CGeometryData> CDuplicateData::Clone() const
{
    std::unique_ptr<CGeometryData> clone = CSelectionsData::Clone();
    // m_designArguments is declared at this level, so the base Clone cannot copy it. The cast is
    // needed because the base returns a CGeometryData pointer.
    if (auto* duplicate = dynamic_cast<CDuplicateData*>(clone.get()))
        duplicate->m_designArguments = m_designArguments;
    return clone;
}

void CDuplicateData::FillDesignArguments()
{
    // A null manager, or a design that is not an IEMDesign, leaves the arguments as they were.
    if (auto* design = dynamic_cast<IEMDesign*>(m_pManager ? m_pManager->GetDesign() : nullptr))
        design->FillDuplicateArguments(m_designArguments);
}

// Builds the name from the record that clones this source: for a source called Box1 the base is
// "Box1_", which the manager then makes unique. If no record matches, an empty base is passed on.
AString CDuplicateData::GetDefaultPartName(int sourcePartID) const
{
    AString base;
    for (const auto& record : m_parameters) {
        const auto* clone = dynamic_cast<const CCloneToParameters*>(record.get());
        if (clone && clone->GetClonedPartID() == sourcePartID) {
            if (IHistoryPart* part = m_pManager ? m_pManager->GetPart(sourcePartID) : nullptr)
                base = part->GetName() + L"_";
            break;
        }
    }
    return m_pManager ? m_pManager->GetUniquePartName(base) : base;
}

bool CDuplicateCmdEd::DoIt()
{
    auto& data = static_cast<CDuplicateData&>(*m_pData);
    if (!data.ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    CCommandBracket bracket(*this, hub);
    // The results of an earlier run are dropped, so running DoIt again does not add to them.
    m_sources.clear();
    m_maps.clear();
    bool result = false;
    {
        // The enclosing braces end this scope before the bracket is closed, so the flag covers
        // just the loop.
        CSelectionsCmdEd::NewPartsFlagScope flag(hub, data.GetNewPartsModelFlag());
        for (const auto& record : data.GetParameterList()) {
            std::vector<IPart*> newParts;
            std::vector<std::unique_ptr<CSolidraIDMap>> maps;
            const bool ok = DuplicatePart(bracket.Operations(), *record, newParts, maps);
            // One record that succeeds is enough for an overall success, and a failed one does not
            // stop the rest.
            result = result || ok;
            const auto* clone = dynamic_cast<const CCloneToParameters*>(record.get());
            const int sourceID = clone ? clone->GetClonedPartID() : id::invalidID;
            IHistoryPart* source = hub.GetPart(sourceID);
            // Decides whether this source is passed to the host design. kNonModel rules it out;
            // under kUseSourcePart the source's own IsModel decides, once a new part has been
            // classed.
            bool report = data.GetNewPartsModelFlag() != CSelectionsData::kNonModel;
            for (IPart* part : newParts) {
                auto* made = dynamic_cast<CPart*>(part);
                if (!made)
                    continue;
                // The name is requested afresh for each copy, because the copy just named has
                // already taken one.
                CSelectionsCmdEd::NameNewPart(*made, data.GetDefaultPartName(sourceID));
                if (data.GetNewPartsModelFlag() == CSelectionsData::kUseSourcePart && source) {
                    CSelectionsCmdEd::ClassLikeSource(*made, source);
                    report = source->IsModel();
                }
            }
            // The source's history took the duplicate as its last operation.
            if (auto* sourcePart = dynamic_cast<CPart*>(source)) {
                std::vector<IGeometryOperation*> history;
                sourcePart->GetOperations(history);
                if (!history.empty())
                    hub.GetDataManager()->AddOperationProperty(history.back());
            }
            if (!ok || !report || newParts.empty())
                continue;
            m_sources.push_back(sourceID);
            // Maps are merged by copy number, not kept per source. Two sources with three non-null
            // maps each end as three maps, the first covering the first copy of both.
            for (size_t j = 0; j < maps.size(); ++j) {
                if (!maps[j])
                    continue;
                if (j < m_maps.size())
                    m_maps[j]->Merge(*maps[j]);
                else
                    m_maps.push_back(std::move(maps[j]));
            }
        }
    }
    bracket.Close();
    hub.GetDataManager()->RecordNewSelection(this);
    // The host design copies its own data on the source parts.
    if (result)
        if (auto* design = dynamic_cast<IEMDesign*>(hub.GetDesign())) {
            ScriptArgInfo arguments(ScriptArgInfo::kElements, L"");
            data.GetDesignArguments(arguments);
            // Each merged map is flattened into one table of old to new IDs. insert does not
            // overwrite, so if an ID occurred in two kinds, the earlier in the order part, face,
            // edge, vertex would stay.
            std::vector<std::map<int, int>> copyIDs;
            for (const auto& map : m_maps) {
                std::map<int, int>& ids = copyIDs.emplace_back();
                for (const std::map<int, int>* kind : {&map->GetPartIDMap(), &map->GetFaceIDMap(),
                                                       &map->GetEdgeIDMap(), &map->GetVertexIDMap()})
                    ids.insert(kind->begin(), kind->end());
            }
            design->OnPartsDuplicated(m_sources, copyIDs, arguments, *this);
        }
    return result;
}

// ---- boolean and sweep commands ----

bool CBooleanCmdEd::DoIt()
{
    CBooleanData& data = Data();
    if (!data.ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    CCommandBracket bracket(*this, hub);
    const bool ok = PerformBoolean(bracket.Operations());
    bracket.Close();
    const int blank = data.Boolean().GetBlankPartID();
    // The blank carries the result, but it can be gone or have no body left after a successful
    // boolean. The selection is then null, while DoIt still returns true.
    if (ok && hub.GetPart(blank) && hub.GetBody(data.GetDesignInstance(), blank)) {
        CBodyEntityID selected(blank);
        AddNewSelection(GetEditor(), selected.Clone());
    } else {
        AddNewSelection(GetEditor(), nullptr);
    }
    return ok;
}

bool CSweepCmdEd::DoIt()
{
    CSweepData& data = Data();
    if (!data.ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    CCommandBracket bracket(*this, hub);
    bool result = false;
    for (const auto& record : data.GetParameterList())
        if (const auto* sweep = dynamic_cast<const CSweepParameters*>(record.get()))
            result = SweepPart(bracket.Operations(), *sweep) || result;
    bracket.Close();
    if (result)
        hub.GetDataManager()->RecordNewSelection(this);
    else
        AddNewSelection(GetEditor(), nullptr);
    return result;
}
