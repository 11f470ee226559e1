#pragma once
// OperationIdentityTranslationEvaluationContext: the evaluation pass that
// regenerates a model stored by an older kernel version. Besides the pass's
// own state it carries the translation records read for the operations, by
// operation ID, which each operation reads when it translates its identity.
// The records are not owned: the loader that read them deletes them after
// the pass.
#include <map>

#include "geometrycore/OperationEvaluationContext.h"

class OperationIdentityTranslationEvaluationContext : public COperationEvaluationContext {
public:
    // Reports failures and uses the instance's values.
    OperationIdentityTranslationEvaluationContext(const std::map<long, OperationIdentityTranslationHelper*>& input,
                                                  CGeometryManagerInstance* instance, bool renumbering,
                                                  bool kernelUpgrade);
    ~OperationIdentityTranslationEvaluationContext() override;

    bool IsIdentityTranslation() const override { return true; }
    // Replaces the map's content by the records.
    void GetTranslationInput(std::map<long, OperationIdentityTranslationHelper*>& input) const override;

private:
    std::map<long, OperationIdentityTranslationHelper*> m_translationInput;
};
