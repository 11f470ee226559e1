/*
 * Carries the state of one evaluation run: the model instance, the option flags, the evaluated
 * marks and a cache of cloned bodies. Bodies are cached under an object ID and a tag, and the
 * context owns them until GetCachedBody hands them over. Whatever is left unclaimed is released
 * with the context.
 */
#include "geometrycore/OperationEvaluationContext.h"

#include "brixel/IBody.h"
#include "geometrycore/IModelInstance.h"
#include "halvane/Diagnostics.h"

COperationEvaluationContext::COperationEvaluationContext(IModelInstance* instance, bool renumbering,
                                                         bool kernelUpgrade, bool reportFailures,
                                                         bool useInstanceValues)
    : m_mgrInstance(instance), m_renumbering(renumbering), m_kernelUpgrade(kernelUpgrade),
      m_reportFailures(reportFailures), m_useInstanceValues(useInstanceValues)
{
    TAV_ASSERT_TEXT(m_mgrInstance, "m_mgrInstance");
}

COperationEvaluationContext::~COperationEvaluationContext()
{
    for (auto& [key, body] : m_bodyCache) {
        // Claimed entries remain in the map with a null body and are passed over, as their bodies
        // belong to the claimant.
        if (body) {
            TavDebug(L"OperationEvaluationContext", 0, L"Clearing the extra cloned body %d.\n", body->GetID());
            body->DetachBody();
            body->ReleaseBody();
        }
    }
    m_bodyCache.clear();
    m_evaluated.clear();
}

INativeKernel* COperationEvaluationContext::GetNativeKernel() const
{
    return m_mgrInstance ? m_mgrInstance->GetNativeKernel() : nullptr;
}

bool COperationEvaluationContext::GetEvaluatedFlag(int objectID) const
{
    auto it = m_evaluated.find(objectID);
    return it != m_evaluated.end() && it->second;
}

void COperationEvaluationContext::MarkEvaluated(int objectID)
{
    m_evaluated[objectID] = true;
}

// Tries the exact key first. An invalid tag then acts as a wildcard and yields the object's first
// entry in map order, while a valid tag gets no such fallback.
std::map<COperationEvaluationContext::Key, IBody*>::iterator COperationEvaluationContext::FindEntry(int objectID,
                                                                                                   int tag)
{
    auto it = m_bodyCache.find(Key(objectID, tag));
    if (it != m_bodyCache.end() || tag != id::invalidID)
        return it;
    for (it = m_bodyCache.begin(); it != m_bodyCache.end(); ++it)
        if (it->first.first == objectID)
            return it;
    return m_bodyCache.end();
}

// Takes ownership of the body. Caching the same pointer again under its key is harmless, because
// only a different body is released.
void COperationEvaluationContext::CacheBody(int objectID, IBody* body, int tag)
{
    IBody*& slot = m_bodyCache[Key(objectID, tag)];
    if (slot && slot != body) {
        // An unclaimed body under the same key is dropped rather than lost.
        slot->DetachBody();
        slot->ReleaseBody();
    }
    slot = body;
}

IBody* COperationEvaluationContext::GetCachedBody(int objectID, int tag)
{
    auto it = FindEntry(objectID, tag);
    TAV_ASSERT_TEXT(it != m_bodyCache.end(), "bcache");
    if (it == m_bodyCache.end())
        return nullptr;
    TAV_ASSERT_TEXT(it->second, "cachedBody");
    IBody* body = it->second;
    // The body now belongs to the caller. The entry stays, so IsEvaluated still answers true, but
    // asking again for the same key returns null.
    it->second = nullptr;
    return body;
}

// Looks in the body cache and not at the marks set by MarkEvaluated, which GetEvaluatedFlag reads.
bool COperationEvaluationContext::IsEvaluated(int objectID, int tag) const
{
    auto self = const_cast<COperationEvaluationContext*>(this);
    return self->FindEntry(objectID, tag) != self->m_bodyCache.end();
}

const VariableValues& COperationEvaluationContext::EvaluationValues() const
{
    // The static default set gives the returned reference something lasting to refer to when
    // instance values are switched off.
    static const VariableValues defaults;
    return m_useInstanceValues && m_mgrInstance ? m_mgrInstance->GetVariableValues() : defaults;
}
