/*
 * Carries the input of a translation along with an evaluation context and hands it out by copy.
 */
#include "geometrycore/OperationIdentityTranslationEvaluationContext.h"

OperationIdentityTranslationEvaluationContext::OperationIdentityTranslationEvaluationContext(
    const TranslationInput& input, IModelInstance* instance, bool renumbering, bool kernelUpgrade)
    : COperationEvaluationContext(instance, renumbering, kernelUpgrade, true, true), m_input(input)
{
}

OperationIdentityTranslationEvaluationContext::~OperationIdentityTranslationEvaluationContext() = default;

void OperationIdentityTranslationEvaluationContext::GetTranslationInput(TranslationInput& input) const
{
    // The caller may pass the stored input itself, which then needs no copying.
    if (&input != &m_input)
        input = m_input;
}
