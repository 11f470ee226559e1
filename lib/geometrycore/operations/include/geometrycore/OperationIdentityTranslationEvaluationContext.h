#pragma once
// OperationIdentityTranslationEvaluationContext: the evaluation context of
// the regeneration of a model stored by an older kernel version. It carries,
// by operation ID, the older translation record of each operation, which the
// operation's identity translates its IDs from. The records are not owned:
// the loader that made them deletes them after the regeneration.
#include <map>

#include "geometrycore/OperationEvaluationContext.h"

class OperationIdentityTranslationEvaluationContext : public COperationEvaluationContext {
public:
    using TranslationInput = std::map<long, OperationIdentityTranslationHelper*>;

    // Reports failures and uses the instance's values.
    OperationIdentityTranslationEvaluationContext(const TranslationInput& input, IModelInstance* instance,
                                                  bool renumbering, bool kernelUpgrade);
    ~OperationIdentityTranslationEvaluationContext() override;

    bool IsIdentityTranslation() const override { return true; }
    void GetTranslationInput(TranslationInput& input) const override;
    void SetTranslationInput(const TranslationInput& input) { m_input = input; }

private:
    TranslationInput m_input;
};
