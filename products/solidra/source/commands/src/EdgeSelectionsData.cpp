#include "solidra/EdgeSelectionsData.h"

#include <algorithm>

#include "geomkernel/OperationCommandTable.h"
#include "geomkernel/OperationParameter.h"
#include "geomkernel/PartAttributes.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/DataExchange.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {
const wchar_t* const kNewPartsModelFlagKey = L"NewPartsModelFlag";
const wchar_t* const kNewPartsClassNames[] = {L"Model", L"NonModel", L"UseSourcePart"};
} // namespace

// ---- CPartRecordsData ----

CPartRecordsData::CPartRecordsData(CSolidraManager* hub, IDesignEditorInstance* instance, bool hasPartAttributes,
                           bool materialOnly, bool hasParameters)
    : CGeometryData(hub, instance, hasPartAttributes, materialOnly, hasParameters),
      m_newPartsModelFlag(hub && hub->GetNewPartsModelFlag() ? kNonModel : kModel)
{
}

CPartRecordsData::~CPartRecordsData() = default;

io::ReadError CPartRecordsData::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError error;
    error += CGeometryData::DoDataExchange(block, reading);
    AString flag = kNewPartsClassNames[std::clamp(m_newPartsModelFlag, 0, 2)];
    // A script leaves the key out for "UseSourcePart", the class read when it is absent.
    if (!reading && IsInScripting() && m_newPartsModelFlag == kUseSourcePart)
        return error;
    const io::ReadError status = io::DoDataExchange(block, reading, kNewPartsModelFlagKey, flag);
    if (!reading) {
        error += status;
    } else if (status == io::kKeyNotFound) {
        m_newPartsModelFlag = kUseSourcePart;
    } else {
        error += status;
        const auto* found = std::find(std::begin(kNewPartsClassNames), std::end(kNewPartsClassNames), flag);
        if (found == std::end(kNewPartsClassNames))
            error += io::kBadValue;
        else
            m_newPartsModelFlag = int(found - std::begin(kNewPartsClassNames));
    }
    return error;
}

bool CPartRecordsData::SetFromScriptArgument(const ScriptArgInfo& argument)
{
    bool ok = true;
    for (const auto& parameters : m_parameters)
        ok = ReadScriptArgument(argument, *parameters) && ok;
    return ok;
}

const COperationParameter* CPartRecordsData::GetParameters() const
{
    return m_parameters.empty() ? nullptr : m_parameters.front().get();
}

COperationParameter* CPartRecordsData::GetParameters()
{
    return m_parameters.empty() ? nullptr : m_parameters.front().get();
}

std::unique_ptr<CGeometryData> CPartRecordsData::Clone() const
{
    std::unique_ptr<CGeometryData> clone = CGeometryData::Clone();
    if (auto* same = dynamic_cast<CPartRecordsData*>(clone.get()))
        same->m_newPartsModelFlag = m_newPartsModelFlag;
    return clone;
}

bool CPartRecordsData::SetSelections(const std::vector<AString>& names)
{
    std::vector<AString> once;
    for (const AString& name : names)
        if (std::find(once.begin(), once.end(), name) == once.end())
            once.push_back(name);
    const bool counted = CGeometryData::SetSelections(once);
    m_parameters.clear();
    std::vector<IPart*> parts;
    GetSelectedParts(parts);
    for (IPart* part : parts)
        if (part)
            AddParameters(NewOperationParameters(part->GetID()));
    return counted;
}

AString CPartRecordsData::GetDefaultPartName(int sourcePartID) const
{
    AString base;
    if (IHistoryPart* source = m_pManager ? m_pManager->GetPart(sourcePartID) : nullptr)
        base = source->GetName() + L"_";
    const int row = GetOperationType();
    if (row >= 0 && row < kOperationCommandTableRows)
        base += OperationCommandCell(row, kCommandColumnDefaultPartName);
    return m_pManager ? m_pManager->GetUniquePartName(base) : base;
}

bool CPartRecordsData::AreParametersValid() const
{
    bool ok = true;
    for (const auto& parameters : m_parameters)
        ok = parameters->Validate() && ok;
    return ok;
}

void CPartRecordsData::CopyParametersTo(CGeometryData& other) const
{
    auto* same = dynamic_cast<CPartRecordsData*>(&other);
    if (!same)
        return;
    for (const auto& parameters : m_parameters)
        same->AddParameters(std::unique_ptr<COperationParameter>(parameters->CreateCopy()));
}

std::unique_ptr<COperationParameter> CPartRecordsData::NewOperationParameters(int) const
{
    return nullptr;
}

void CPartRecordsData::ResetParameters(int partID)
{
    m_parameters.clear();
    AddParameters(NewOperationParameters(partID));
}

void CPartRecordsData::AddParameters(std::unique_ptr<COperationParameter> parameters)
{
    if (parameters)
        m_parameters.push_back(std::move(parameters));
}

// ---- face and edge selections ----

io::ReadError CEntitySelectionsIO::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError error;
    const auto& records = m_owner.GetParameterList();
    for (const auto& record : records)
        record->SetInScripting(true);
    if (!reading) {
        for (const auto& record : records) {
            io::CBlock sub(record->GetBlockName());
            error += record->DoDataExchange(sub, false);
            block.AddBlock(std::move(sub));
        }
    } else {
        size_t next = 0;
        for (const io::CBlock_item& item : block) {
            // Items beyond the last record are left alone.
            item.SetTaken();
            if (next == records.size())
                continue;
            const io::CBlock* sub = item.GetIfBlock();
            if (!sub) {
                error += io::kBadValue;
                ++next;
                continue;
            }
            io::CBlock copy = *sub;
            error += records[next++]->DoDataExchange(copy, true);
        }
    }
    RecordError(error.GetError());
    return error.GetError();
}

CEntitySelectionsData::CEntitySelectionsData(CSolidraManager* hub, IDesignEditorInstance* instance,
                                             bool hasPartAttributes, bool materialOnly, bool hasParameters)
    : CPartRecordsData(hub, instance, hasPartAttributes, materialOnly, hasParameters),
      m_pSelectionsIO(std::make_unique<CEntitySelectionsIO>(*this))
{
}

CEntitySelectionsData::~CEntitySelectionsData() = default;

bool CEntitySelectionsData::SetFromScriptArgument(const ScriptArgInfo& argument)
{
    return ReadScriptArgument(argument, *m_pSelectionsIO);
}

void CEntitySelectionsData::GetParametersScriptArgument(std::vector<ScriptArgInfo>& arguments)
{
    arguments.push_back(ScriptArgInfo::FromObject(*m_pSelectionsIO));
}

// ---- CPartRecordsCmdEd ----

CPartRecordsCmdEd::CPartRecordsCmdEd(const CPartRecordsData& data, CSolidraManager* hub, bool selectNewParts)
    : CSolidraCommandEd(hub, data), m_selectNewParts(selectNewParts)
{
}

int CPartRecordsCmdEd::GetSourcePartID(const COperationParameter&) const
{
    return id::invalidID;
}

IPart* CPartRecordsCmdEd::GetSourcePart(const COperationParameter&) const
{
    return nullptr;
}

bool CPartRecordsCmdEd::DoIt()
{
    auto& data = static_cast<CPartRecordsData&>(*m_pData);
    if (!data.ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    hub.SetUndoCommand(this);
    CProgressMonitor* monitor = hub.GetUIManager()->BeginOperation(GetScriptCommand(), false);
    hub.GetDataManager()->RecordOldSelection(this);
    CGeometryManager* manager = hub.GetGeometryManager();
    manager->StartOperation(monitor, true);
    const bool savedFlag = hub.GetNewPartsModelFlag();
    const int modelClass = data.GetNewPartsModelFlag();
    if (modelClass != CPartRecordsData::kUseSourcePart)
        hub.SetNewPartsModelFlag(modelClass == CPartRecordsData::kNonModel);
    bool result = false;
    bool createdParts = false;
    for (const auto& parameters : data.GetParameterList()) {
        if (monitor && monitor->CheckForAbort())
            break;
        std::vector<IPart*> newParts;
        const bool ok = PerformOnPart(*manager->GetGeomOperationsManager(), *parameters, newParts);
        result = result || ok;
        if (!ok)
            continue;
        bool selectedOne = false;
        for (IPart* made : newParts) {
            createdParts = true;
            auto* part = dynamic_cast<CPart*>(made);
            if (!part)
                continue;
            if (data.HasPartAttributes()) {
                part->SetName(data.GetPartName());
                part->SetPartCoordinateSystemID(data.GetCoordinateSystemID());
                part->SetTransparency(data.GetTransparency());
            } else if (ShouldNameNewParts()) {
                part->SetName(data.GetDefaultPartName(GetSourcePartID(*parameters)));
            }
            if (modelClass == CPartRecordsData::kUseSourcePart)
                if (IHistoryPart* source = hub.GetPart(GetSourcePartID(*parameters))) {
                    const bool sourceIsModel = !(source->GetFlags() & CPartAttributes::kNonModel);
                    const int flags = part->GetFlags();
                    part->SetFlags(sourceIsModel ? (flags & ~CPartAttributes::kNonModel)
                                                 : (flags | CPartAttributes::kNonModel));
                }
            if (part->GetCurrentBody() && m_selectNewParts) {
                CBodyEntityID selected(part->GetID());
                AddNewSelection(GetEditor(), selected.Clone());
                selectedOne = true;
            }
        }
        if (createdParts && !selectedOne && m_selectNewParts)
            AddNewSelection(GetEditor(), nullptr);
    }
    hub.SetNewPartsModelFlag(savedFlag);
    if (!createdParts)
        hub.GetDataManager()->RecordNewSelection(this);
    manager->EndOperation();
    hub.GetUIManager()->EndOperation();
    return result;
}
