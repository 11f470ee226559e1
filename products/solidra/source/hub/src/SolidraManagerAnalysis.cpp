// The hub's model-analysis runs: it picks the parts, shows the progress and
// hands each analysis to the object-analysis manager, which keeps the results.
#include "brixel/IBody.h"
#include "desktop/IDesign.h"
#include "geomkernel/HealingParameters.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/SolidraManager.h"
#include "ventari/ProgressMonitor.h"

namespace {
// Analyzes the parts one by one with a single parameters object, in which only the part ID
// changes. The managers are tested before the progress operation is opened, so the early return
// leaves no operation open.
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
            // Integer percentage of the parts already finished: three parts show 0, 33 and 66. An
            // empty list never gets here, so n is not zero in the division.
            monitor->SetProgress(i * 100 / n);
        }
        parameters.SetPartID(parts[i]->GetID());
        analysis->AnalyzeObject(parameters, monitor);
    }
    ui->EndOperation();
}

constexpr int kLastMeshAnalysisRecord = 47001;

// The box the analyses of parts together put around the model: the model's
// box scaled by the EM design's factor (10 for another design); null
// without part bodies. It is dropped when the analysis ends.
struct AnalysisEnclosingBox {
    explicit AnalysisEnclosingBox(CSolidraManager& hub)
    {
        auto* design = dynamic_cast<IEMDesign*>(hub.GetDesign());
        const double factor = design ? design->GetBoxScalingFactor() : 10.0;
        // Stays null without a geometry manager, so the analyses have to accept a null box.
        body = hub.GetGeometryManager() ? hub.GetGeometryManager()->CreateBackgroundBody(factor) : nullptr;
    }
    ~AnalysisEnclosingBox()
    {
        // The box owns the body: it is detached first and then released, also when the scope is
        // left early.
        if (body) {
            body->DetachBody();
            body->ReleaseBody();
        }
    }
    // A copy would hold the same body, and both destructors would release it.
    AnalysisEnclosingBox(const AnalysisEnclosingBox&) = delete;
    AnalysisEnclosingBox& operator=(const AnalysisEnclosingBox&) = delete;
    IBody* body = nullptr;
};

// Keeps the order of the selection. Without data services the list is empty, which makes both
// callers return before they open an operation.
std::vector<int> SelectedAnalysisPartIDs(CSolidraManager& hub)
{
    std::vector<IPart*> parts;
    if (hub.GetDataServices())
        hub.GetDataServices()->GetSelectedParts(parts, false);
    std::vector<int> ids;
    for (IPart* part : parts)
        ids.push_back(part->GetID());
    return ids;
}
} // namespace

void CSolidraManager::RunObjectAnalysis(const AnalysisOptions& options)
{
    std::vector<IPart*> parts;
    if (m_pDataServices)
        m_pDataServices->GetSelectedParts(parts, false);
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
    const std::vector<int> ids = SelectedAnalysisPartIDs(*this);
    // Contact needs a pair, so fewer than two selected parts end the run without a message.
    if (ids.size() < 2 || !m_pObjectAnalysisManager || !m_pUIManager)
        return;
    CProgressMonitor* monitor = m_pUIManager->BeginOperation(L"Contact analysis between selected parts", false);
    {
        // The inner block releases the box after the analysis and before the progress operation is
        // closed.
        AnalysisEnclosingBox box(*this);
        m_pObjectAnalysisManager->ContactAnalysis(ids, box.body, monitor);
    }
    m_pUIManager->EndOperation();
}

void CSolidraManager::SurfaceMeshAnalysis(bool pairwise, double maximumClearance)
{
    const std::vector<int> ids = SelectedAnalysisPartIDs(*this);
    // One part is enough here, unlike for the contact analysis.
    if (ids.empty() || !m_pObjectAnalysisManager || !m_pUIManager)
        return;
    CProgressMonitor* monitor = m_pUIManager->BeginOperation(L"Surface Mesh analysis of selected parts", false);
    {
        AnalysisEnclosingBox box(*this);
        m_pObjectAnalysisManager->SurfaceMeshAnalysis(ids, monitor, GetMeshAnalysisOption(), box.body, pairwise,
                                                      maximumClearance);
    }
    m_pUIManager->EndOperation();
}

// Only an EM design has this option; another design, or none, gives 0.
int CSolidraManager::GetMeshAnalysisOption() const
{
    auto* design = dynamic_cast<IEMDesign*>(m_pDesign);
    return design ? design->GetMeshAnalysisOption() : 0;
}

bool CSolidraManager::HasLastMeshAnalysis() const
{
    AString path;
    int value = 0;
    // The path and value are filled only because the call demands them. The answer is whether the
    // record exists.
    return m_pDesign && m_pDesign->GetAnalysisRecord(kLastMeshAnalysisRecord, path, value);
}

// Reads the results back from the path and value in the design's record. Without such a record the
// analysis manager is left as it is.
void CSolidraManager::LoadLastMeshAnalysis()
{
    AString path;
    int value = 0;
    if (m_pDesign && m_pObjectAnalysisManager && m_pDesign->GetAnalysisRecord(kLastMeshAnalysisRecord, path, value))
        m_pObjectAnalysisManager->ReadLastMeshAnalysis(path, value);
}
