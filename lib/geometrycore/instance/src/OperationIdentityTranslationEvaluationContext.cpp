/*
 * Extends the evaluation context with a map of translation helpers. The constructor copies the map
 * and GetTranslationInput hands out a further copy, so both sides share the same helper objects.
 */
#include "geometrycore/OperationIdentityTranslationEvaluationContext.h"

OperationIdentityTranslationEvaluationContext::OperationIdentityTranslationEvaluationContext(
    const std::map<long, OperationIdentityTranslationHelper*>& input, CGeometryManagerInstance* instance,
    bool renumbering, bool kernelUpgrade)
    : COperationEvaluationContext(instance, renumbering, kernelUpgrade, true, true), m_translationInput(input)
{
}

OperationIdentityTranslationEvaluationContext::~OperationIdentityTranslationEvaluationContext()
{
    // Empties the map only; the helpers are not deleted.
    m_translationInput.clear();
}

void OperationIdentityTranslationEvaluationContext::GetTranslationInput(
    std::map<long, OperationIdentityTranslationHelper*>& input) const
{
    if (&input != &m_translationInput)
        input = m_translationInput;
}
