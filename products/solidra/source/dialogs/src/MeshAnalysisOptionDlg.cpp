#include "solidra/MeshAnalysisOptionDlg.h"

#include <cfloat>

#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "halvane/Units.h"
#include "solidra/AnalysisControls.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/DialogUtility.h"
#include "solidra/SolidraManager.h"

namespace {
const wchar_t* const kMeshErrorTexts[] = {L"Unknown Mesh Error",
                                          L"Self Intersecting Face",
                                          L"Self Intersecting Body",
                                          L"Incompatible Faceting",
                                          L"Misaligned Entity",
                                          L"Non-Manifold Edge",
                                          L"Model Mesh Intersection",
                                          L"Too Many Intersections",
                                          L"Model Resolution Length Too Large",
                                          L"Contact Area Change Too Large",
                                          L"Volume Meshing Failed",
                                          L"Surface Triangulation Failed",
                                          L"Incomplete Face Recovery",
                                          L"Mesh Leak"};
} // namespace

CMeshAnalysisOptionDlg::CMeshAnalysisOptionDlg(CSolidraManager* hub, CWnd* parent)
    : CDialog(IDD_MESH_ANALYSIS_OPTIONS, parent), m_hub(hub)
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    if (CGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr)
        m_separation = main->GetModelingTolerance();
}

const wchar_t* CMeshAnalysisOptionDlg::SurfaceMeshErrorText(int kind)
{
    return kind >= 0 && kind <= 11 ? kMeshErrorTexts[kind] : kMeshErrorTexts[0];
}

const wchar_t* CMeshAnalysisOptionDlg::LastMeshErrorText(int kind)
{
    return kind >= 0 && kind <= 13 ? kMeshErrorTexts[kind] : kMeshErrorTexts[0];
}

double CMeshAnalysisOptionDlg::GetMaximumClearance() const
{
    return m_ignoreSeparated ? m_separation : DBL_MAX;
}

BOOL CMeshAnalysisOptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr)
        analysiscontrols::SetText(*this, IDC_MO_UNIT, Units::GetUnitString(geometry->GetModelUnits()));
    analysiscontrols::SetText(*this, IDC_MO_SEPARATION, AString::Format(L"%g", m_separation));
    analysiscontrols::SetChecked(*this, IDC_MO_PAIRS, true);
    analysiscontrols::SetChecked(*this, IDC_MO_IGNORE, true);
    ApplyEnableRules();
    return TRUE;
}

void CMeshAnalysisOptionDlg::ApplyEnableRules()
{
    const bool pairs = analysiscontrols::IsChecked(*this, IDC_MO_PAIRS);
    analysiscontrols::Enable(*this, IDC_MO_IGNORE, pairs);
    analysiscontrols::Enable(*this, IDC_MO_SEPARATION, pairs && analysiscontrols::IsChecked(*this, IDC_MO_IGNORE));
}

BOOL CMeshAnalysisOptionDlg::OnCommand(UINT id, int code)
{
    if (id == UINT(IDC_MO_PAIRS) || id == UINT(IDC_MO_IGNORE)) {
        ApplyEnableRules();
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

void CMeshAnalysisOptionDlg::OnOK()
{
    double separation = 0;
    if (!analysiscontrols::ParseNumber(analysiscontrols::TextOf(*this, IDC_MO_SEPARATION), separation) ||
        !(separation >= 0 && separation <= DBL_MAX)) {
        DesktopMessageQueue::ShowText(L"Please enter a number between 0 and 1.7976931348623157e+308.");
        return;
    }
    m_separation = separation;
    m_pairs = analysiscontrols::IsChecked(*this, IDC_MO_PAIRS);
    m_ignoreSeparated = analysiscontrols::IsChecked(*this, IDC_MO_IGNORE);
    EndDialog(IDOK);
}
