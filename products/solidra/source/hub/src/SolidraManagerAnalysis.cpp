// The hub's model-analysis runs: it picks the parts, shows the progress and
// hands each analysis to the object-analysis manager, which keeps the results.
#include "geomkernel/HealingParameters.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "ventari/ProgressMonitor.h"

namespace {
void AnalyzeEachPart(CSolidraManager& hub, const std::vector<IPart*>& parts, const AnalysisOptions& options)
{
    CObjectAnalysisDataManager* analysis = hub.GetObjectAnalysisManager();
    CGeometryUIManager* ui = hub.GetUIManager();
    if (!analysis || !ui || !hub.GetGeometryManager())
        return;
    ObjectAnalysisParameters parameters(hub.GetGeometryManager(), id::invalidID);
    parameters.SetAnalysisOptions(options);
    CProgressMonitor* monitor = ui->BeginOperation(L"Object Analysis", false);
    const int n = int(parts.size());
    for (int i = 0; i < n; ++i) {
        if (monitor) {
            monitor->SetMinorMessage(AString(L"Analyzing ") + parts[i]->GetName());
            monitor->SetProgress(i * 100 / n);
        }
        parameters.SetPartID(parts[i]->GetID());
        analysis->AnalyzeObject(parameters, monitor);
    }
    ui->EndOperation();
}
} // namespace

void CSolidraManager::RunObjectAnalysis(const AnalysisOptions& options)
{
    std::vector<IPart*> parts;
    if (m_pDataManager)
        m_pDataManager->GetSelectedParts(parts, false);
    AnalyzeEachPart(*this, parts, options);
}

void CSolidraManager::RunObjectAnalysisOfAllParts(const AnalysisOptions& options)
{
    std::vector<IPart*> parts;
    GetAllParts(parts, false);
    AnalyzeEachPart(*this, parts, options);
}

void CSolidraManager::ContactAnalysis()
{
    std::vector<IPart*> parts;
    if (m_pDataManager)
        m_pDataManager->GetSelectedParts(parts, false);
    if (parts.size() < 2 || !m_pObjectAnalysisManager || !m_pUIManager)
        return;
    CProgressMonitor* monitor = m_pUIManager->BeginOperation(L"Contact analysis between selected parts", false);
    std::vector<int> ids;
    for (IPart* part : parts)
        ids.push_back(part->GetID());
    m_pObjectAnalysisManager->ContactAnalysis(ids, nullptr, monitor);
    m_pUIManager->EndOperation();
}
