// Variations of the manager: finding, creating, copying, re-keying and
// deleting model instances, re-evaluating the main one when variable values
// change, and comparing the parts' bodies of two instances.
#include <algorithm>

#include "brixel/IBody.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/UndoManager.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeometryMessages.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/PropertyCommandInfo.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "solidrautils/ValueComparison.h"

namespace {
constexpr double kVariationTolerance = 1e-14;

// Two values of a variable are equal when their real and imaginary parts
// agree relatively to 1e-14; values that do not evaluate compare as texts.
bool AreVariationValuesEqual(const Value& a, const Value& b)
{
    double ra = 0, ia = 0, rb = 0, ib = 0;
    AString error;
    const bool evalA = a.EvaluateComplex(ra, ia, error);
    const bool evalB = b.EvaluateComplex(rb, ib, error);
    if (!evalA || !evalB)
        return evalA == evalB && a.GetValueText() == b.GetValueText();
    return AreValuesEqualRelative(ra, rb, kVariationTolerance, 0) &&
           AreValuesEqualRelative(ia, ib, kVariationTolerance, 0);
}

} // namespace

// ---- look-up ----

CGeometryManagerInstance* CGeometryManager::GetInstanceImpl(const VariableValues* variation) const
{
    if (!variation)
        return GetMainInstance();
    bool sameLength = false;
    for (const auto& [values, instance] : m_mgrInstances) {
        if (VariableValues::CompareVariableValues(values, *variation, kVariationTolerance, 0) == 0)
            return instance.get();
        sameLength = sameLength || values.Size() == variation->Size();
    }
    TAV_ASSERT_TEXT(sameLength || m_mgrInstances.empty(),
                    "Geometry expects full (design+ppv) variation key. Please check if client code is passing "
                    "full variation key.");
    return nullptr;
}

const VariableValues* CGeometryManager::GetMainVariableValues() const
{
    const CGeometryManagerInstance* main = GetMainInstance();
    return main ? &main->GetVariableValues() : nullptr;
}

// ---- creation ----

CGeometryManagerInstance* CGeometryManager::InsertEvaluatedInstance(const VariableValues& variation, bool isMain)
{
    auto instance = std::make_unique<CGeometryManagerInstance>(this, variation, isMain);
    CGeometryManagerInstance* raw = instance.get();
    if (isMain)
        m_mgrInstances.emplace(m_mgrInstances.begin(), variation, std::move(instance));
    else
        m_mgrInstances.emplace_back(variation, std::move(instance));
    COperationEvaluationContext context(raw, false, false, true, true);
    m_operationsManager->GenerateAllDerivedData(context);
    m_operationsManager->UpdateAllPartBodyAttributes();
    return raw;
}

CGeometryManagerInstance* CGeometryManager::CreateInstance(const VariableValues& variation)
{
    // A variation already kept is not made twice.
    for (const auto& [values, instance] : m_mgrInstances)
        if (VariableValues::CompareVariableValues(values, variation, kVariationTolerance, 0) == 0)
            return instance.get();
    CGeometryManagerInstance* main = GetMainInstance();
    if (!main)
        return InsertEvaluatedInstance(variation, true);
    TAV_ASSERT_TEXT(m_mgrInstances.size() < 2, "m_mgrInstances.size() < 2");
    // The same variables as the main instance: a copy re-evaluated only for
    // the variables whose values differ.
    VariableValues mainValues = main->GetVariableValues();
    VariableValues given = variation;
    if (mainValues.Size() == given.Size()) {
        mainValues.ConvertToConstantValues();
        given.ConvertToConstantValues();
        const auto& a = mainValues.GetEntries();
        const auto& b = given.GetEntries();
        bool sameNames = true;
        std::vector<AString> changed;
        for (size_t i = 0; i < a.size() && sameNames; ++i) {
            sameNames = a[i].variable && b[i].variable && a[i].variable->GetName() == b[i].variable->GetName();
            if (sameNames && !AreVariationValuesEqual(a[i].value, b[i].value))
                changed.push_back(a[i].variable->GetName());
        }
        if (sameNames)
            return AddInstanceCopy(variation, changed);
    }
    return InsertEvaluatedInstance(variation, false);
}

CGeometryManagerInstance* CGeometryManager::AddInstanceCopy(const VariableValues& variation,
                                                            const std::vector<AString>& names)
{
    CGeometryManagerInstance* main = GetMainInstance();
    TAV_ASSERT_TEXT(main, "mainMgrInst");
    if (!main)
        return nullptr;
    std::unique_ptr<CGeometryManagerInstance> copy = main->Clone(false);
    copy->SetVariableValues(variation);
    CGeometryManagerInstance* raw = copy.get();
    m_mgrInstances.emplace_back(variation, std::move(copy));
    if (!names.empty())
        m_operationsManager->RegenerateForVariableValues(raw, names, false);
    m_operationsManager->UpdateAllPartBodyAttributes();
    return raw;
}

// ---- the main instance ----

bool CGeometryManager::SetInstanceValues(const VariableValues& variation)
{
    if (CGeometryManagerInstance* main = GetMainInstance()) {
        std::map<int, IBody*> bodies;
        main->GetAllBodies(bodies);
        if (!bodies.empty())
            return false;
    }
    CGeometryManagerInstance* main = ResetMainInstance(variation);
    COperationEvaluationContext context(main, false, false, true, true);
    m_operationsManager->GenerateAllDerivedData(context);
    m_operationsManager->UpdateAllPartBodyAttributes();
    return true;
}

CGeometryManagerInstance* CGeometryManager::ResetMainInstance(const VariableValues& variation)
{
    TAV_ASSERT_TEXT(m_mgrInstances.size() <= 1, "m_mgrInstances.size() == 1");
    auto it = std::find_if(m_mgrInstances.begin(), m_mgrInstances.end(),
                           [](const auto& entry) { return entry.second->IsMainInstance(); });
    TAV_ASSERT_TEXT(m_mgrInstances.empty() || it != m_mgrInstances.end(), "mgrInst->IsMainInstance() == true");
    if (it != m_mgrInstances.end())
        m_mgrInstances.erase(it);
    auto instance = std::make_unique<CGeometryManagerInstance>(this, variation, true);
    CGeometryManagerInstance* raw = instance.get();
    m_mgrInstances.emplace(m_mgrInstances.begin(), variation, std::move(instance));
    return raw;
}

bool CGeometryManager::SetMainInstanceVariableValues(const VariableValues& variation)
{
    if (m_mgrInstances.empty())
        return true;
    TAV_ASSERT_TEXT(m_mgrInstances.size() == 1, "m_mgrInstances.size() == 1");
    for (auto& [values, instance] : m_mgrInstances) {
        if (!instance->IsMainInstance())
            continue;
        values = variation;
        instance->SetVariableValues(variation);
        return true;
    }
    TAV_ASSERT_TEXT(false, "mgrInst->IsMainInstance() == true");
    return true;
}

bool CGeometryManager::SetInstanceValuesFromCommandInfo(const VariableValues& variation)
{
    TAV_ASSERT_TEXT(!m_mgrInstances.empty(), "m_mgrInstances.size() > 0");
    bool valueEdited = false;
    const std::vector<AString> names =
        CollectEditedVariables(m_undoManager, PropertyCommandInfo::kVariableValueEdited, valueEdited);
    if (!names.empty() && !m_mgrInstances.empty()) {
        DeleteInstance(nullptr);
        SetMainInstanceVariableValues(variation);
        return m_operationsManager->ApplyInstanceValues(names);
    }
    if (names.empty() && m_mgrInstances.size() == 1) {
        SetMainInstanceVariableValues(variation);
        return true;
    }
    m_operationsManager->CheckIntrinsicVariableUse(nullptr);
    RegenerateMainInstance(variation, false);
    return true;
}

void CGeometryManager::RegenerateMainInstance(const VariableValues& variation, bool recordAllChanges)
{
    // The old main instance is set aside; every other one goes.
    std::unique_ptr<CGeometryManagerInstance> oldMain;
    for (auto& [values, instance] : m_mgrInstances) {
        if (!instance->IsMainInstance())
            continue;
        TAV_ASSERT_TEXT(!oldMain, "oldMainMgrInst == 0");
        if (!oldMain)
            oldMain = std::move(instance);
    }
    TAV_ASSERT_TEXT(oldMain, "oldMainMgrInst");
    m_mgrInstances.clear();
    CGeometryManagerInstance* main = ResetMainInstance(variation);
    m_operationsManager->RegenerateInstance(main, true);
    if (m_stateChangeInfo && oldMain)
        RecordInstanceChanges(oldMain.get(), main, recordAllChanges);
}

bool CGeometryManager::UpdateInstanceVariables(const VariableValues& variation)
{
    CGeometryManagerInstance* main = GetMainInstance();
    if (!main)
        return false;
    const CGeometryManagerInstance* other = nullptr;
    for (const auto& [values, instance] : m_mgrInstances)
        if (VariableValues::CompareVariableValues(values, variation, kVariationTolerance, 0) == 0)
            other = instance.get();
    std::unique_ptr<CGeometryManagerInstance> temporary;
    if (!other) {
        // A copy of the main instance with the variation's differing values,
        // re-evaluated for those variables only.
        temporary = main->Clone(false);
        VariableValues values = main->GetVariableValues();
        std::vector<AString> names;
        for (const VariableValues::Entry& entry : variation) {
            const Value* current = values.GetValue(entry.variable);
            if (current && *current == entry.value)
                continue;
            values.SetValue(entry.variable, entry.value);
            if (entry.variable)
                names.push_back(entry.variable->GetName());
        }
        temporary->SetVariableValues(values);
        m_operationsManager->RegenerateForVariableValues(temporary.get(), names, false);
        other = temporary.get();
    }
    std::vector<int> differing;
    return !CompareInstanceParts(main, other, differing, true);
}

// ---- comparison ----

bool CGeometryManager::CompareInstanceParts(const CGeometryManagerInstance* a, const CGeometryManagerInstance* b,
                                            std::vector<int>& partIDs, bool modelPartsOnly)
{
    bool result = true;
    if (!a || !b)
        return false;
    std::vector<IPart*> parts;
    m_operationsManager->GetParts(parts, false);
    for (IPart* iPart : parts) {
        auto* part = static_cast<CPart*>(iPart);
        const IBody* bodyA = a->GetPartBody(part->GetID());
        const IBody* bodyB = b->GetPartBody(part->GetID());
        if (!bodyA && !bodyB)
            continue;
        const bool equal =
            bodyA && bodyB && Geom3dAlgorithms::CompareBodyEntities(bodyA, bodyB, true, false, 0, 0, 0);
        if (equal)
            continue;
        partIDs.push_back(part->GetID());
        PostGeometryMessage(2, kMsgPartChangesInVariation, -1, {part->GetName()}, {part->GetID()});
        if (part->IsModel() || !modelPartsOnly)
            result = false;
    }
    return result;
}

void CGeometryManager::RecordInstanceChanges(const CGeometryManagerInstance* oldInstance,
                                             const CGeometryManagerInstance* newInstance, bool recordAllChanges)
{
    CGeometryTarvexCommandInfo* info = m_stateChangeInfo.get();
    if (!info)
        return;
    std::vector<int> differing;
    if (CompareInstanceParts(oldInstance, newInstance, differing, true)) {
        info->AddInfoType(2);
        return;
    }
    if (recordAllChanges) {
        info->AddInfoType(1);
    } else {
        bool kind16 = false, kind15 = false;
        const bool needed = IsRegenerationNeeded(kind16, kind15);
        TAV_ASSERT_TEXT(needed, "0");
        if (!needed || kind16)
            info->AddInfoType(1);
        else if (kind15)
            info->AddInfoType(2);
    }
    info->AddInfoSubType(4);
    for (int id : differing)
        info->AddEditedElement(id);
}

// ---- deletion ----

void CGeometryManager::DeleteInstance(const VariableValues* variation)
{
    for (auto it = m_mgrInstances.begin(); it != m_mgrInstances.end();) {
        const bool match =
            !variation || VariableValues::CompareVariableValues(it->first, *variation, kVariationTolerance, 0) == 0;
        if (match && !it->second->IsMainInstance())
            it = m_mgrInstances.erase(it);
        else
            ++it;
    }
}
