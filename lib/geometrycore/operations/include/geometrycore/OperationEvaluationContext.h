#pragma once
// COperationEvaluationContext: one evaluation pass over the history: the
// model instance it evaluates in, its four policy flags, the objects already
// visited and the bodies one operation of the pass leaves for another.
#include <cstddef>
#include <map>
#include <utility>

#include "halvane/Ids.h"

class VariableValues;

class IModelInstance;
class IBody;
class INativeKernel;
class OperationIdentityTranslationHelper;

class COperationEvaluationContext {
public:
    COperationEvaluationContext(IModelInstance* instance, bool renumbering, bool kernelUpgrade,
                                bool reportFailures, bool useInstanceValues);
    virtual ~COperationEvaluationContext();
    COperationEvaluationContext(const COperationEvaluationContext&) = delete;
    COperationEvaluationContext& operator=(const COperationEvaluationContext&) = delete;

    IModelInstance* GetInstance() const { return m_mgrInstance; }
    INativeKernel* GetNativeKernel() const;

    bool AllowsRenumbering() const { return m_renumbering; }
    bool IsKernelUpgrade() const { return m_kernelUpgrade; }
    bool ReportsFailures() const { return m_reportFailures; }
    bool UsesInstanceValues() const { return m_useInstanceValues; }
    // The variable values an evaluation converts its Values with: the
    // instance's own when the context asks for them, else default values.
    const VariableValues& EvaluationValues() const;
    // Whether the evaluation translates the identities of a model stored by
    // an older version (the translation context answers true).
    virtual bool IsIdentityTranslation() const { return false; }
    // The translation records read for the operations of a model stored by
    // an older version, by operation ID; the records are not owned. Empty
    // here: only the translation context carries them.
    virtual void GetTranslationInput(std::map<long, OperationIdentityTranslationHelper*>& input) const
    {
        input.clear();
    }
    void SetUseInstanceValues(bool use) { m_useInstanceValues = use; }

    bool GetEvaluatedFlag(int objectID) const;
    void MarkEvaluated(int objectID);

    // The context owns the body from now on.
    void CacheBody(int objectID, IBody* body, int tag);
    // Hands the matching body to the caller; the entry stays, empty.
    IBody* GetCachedBody(int objectID, int tag);
    bool IsEvaluated(int objectID, int tag) const;
    size_t GetEvaluatedCount() const { return m_evaluated.size(); }

private:
    using Key = std::pair<int, int>;
    std::map<Key, IBody*>::iterator FindEntry(int objectID, int tag);

    std::map<Key, IBody*> m_bodyCache;
    std::map<int, bool> m_evaluated;
    IModelInstance* m_mgrInstance;
    bool m_renumbering;
    bool m_kernelUpgrade;
    bool m_reportFailures;
    bool m_useInstanceValues;
};
