// Object analysis: the kernel's checker on one part's body.
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/ObjectAnalysisData.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "halvane/Diagnostics.h"

namespace {
// The entity's word in a report.
const wchar_t* EntityWord(int kind)
{
    switch (kind) {
    case BodyCheckProblem::kFaceProblem:
        return L"Face";
    case BodyCheckProblem::kEdgeProblem:
        return L"Edge";
    case BodyCheckProblem::kVertexProblem:
        return L"Vertex";
    default:
        return L"Body";
    }
}
} // namespace

bool CGeomOperationsManager::AnalyzeObject(ObjectAnalysisData& data, const ObjectAnalysisParameters& parameters)
{
    IModelInstance* main = m_geomManager->GetMainInstance();
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    IBody* body = main ? main->GetPartBody(parameters.GetPartID()) : nullptr;
    if (!body || !kernel) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    std::vector<BodyCheckProblem> problems;
    if (parameters.GetAnalysisOptions().performEntityCheck && !kernel->CheckBody(body, problems))
        return false;
    for (const BodyCheckProblem& problem : problems) {
        const AString description =
            AString(EntityWord(problem.entityKind)) + AString::Format(L" %d: ", problem.entityID) + problem.check;
        switch (problem.entityKind) {
        case BodyCheckProblem::kFaceProblem:
            data.AddErrorTexts(ObjectAnalysisData::kFaceMap, problem.entityID, problem.check, description);
            data.hasFaceOrEdgeErrors = true;
            break;
        case BodyCheckProblem::kEdgeProblem:
            data.AddErrorTexts(ObjectAnalysisData::kEdgeMap, problem.entityID, problem.check, description);
            data.hasFaceOrEdgeErrors = true;
            break;
        case BodyCheckProblem::kVertexProblem:
            data.AddErrorTexts(ObjectAnalysisData::kFirstMap, problem.entityID, problem.check, description);
            break;
        default:
            data.AddGeneralError(problem.check, description);
            break;
        }
    }
    data.hasErrors = !problems.empty();
    data.resultCode = problems.empty() ? 0 : 1;
    return true;
}
