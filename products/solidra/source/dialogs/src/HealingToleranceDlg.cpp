#include "solidra/HealingToleranceDlg.h"

#include <cwchar>
#include <cwctype>

#include "solidra/AnalysisControls.h"

#include "solidra/AnalysisDialogIDs.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogUtility.h"
#include "solidra/GUIInputManager.h"
#include "solidra/ObjectPropertiesPage.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"

namespace {
const std::vector<int> kHealModeRadios = {IDC_HO_AUTO, IDC_HO_MANUAL, IDC_HO_NONE};
const std::vector<int> kSimplifyRadios = {IDC_HO_CURVES, IDC_HO_SURFACES, IDC_HO_BOTH};
const wchar_t* const kDefaultTolerance = L"Default";


bool IsDefaultToleranceText(const std::wstring& text)
{
    if (text.size() != std::wcslen(kDefaultTolerance))
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::towlower(text[i]) != std::towlower(kDefaultTolerance[i]))
            return false;
    return true;
}

AString HealToleranceText(double value)
{
    return value == -1 ? AString(kDefaultTolerance) : AString::Format(L"%f", value);
}
} // namespace

CHealingToleranceDlg::CHealingToleranceDlg(CSolidraManager* hub, const std::vector<int>& partIDs, CWnd* parent)
    : CDialog(IDD_HEALING_OPTIONS, parent), m_hub(hub), m_partIDs(partIDs)
{
    m_mendOptions.healingOptions = HealingOptions(true, true, true, true);
    m_mendOptions.healingTolerances = HealingTolerances(false, 0.001, true, -1, -1, 2, 1e-6);
    m_mendOptions.smallEntityRemoval = SmallEntityRemovalOptions(false, false, false);
    m_mendOptions.featureRemoval = FeatureRemovalOptions(false, false, false);
}

BOOL CHealingToleranceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CGUIInputManager* inputs = m_hub ? m_hub->GetGUIInputManager() : nullptr;
    if (inputs && inputs->HasLastInput(CGUIInputManager::kHealingInput))
        inputs->GetLastHealingInput(m_mendOptions);
    ShowOptions();
    // The properties are shown for the parts to heal; opened without any,
    // the dialog has no properties to show.
    if (!m_partIDs.empty())
        CObjectPropertiesPage(m_hub).Fill(*this);
    else
        analysiscontrols::Enable(*this, CObjectPropertiesPage::kTextControl, false);
    return TRUE;
}

void CHealingToleranceDlg::ShowOptions()
{
    HealingOptions o = m_mendOptions.healingOptions;
    const HealingTolerances& t = m_mendOptions.healingTolerances;
    const bool none = !o.tolerantStitch && !o.simplifyGeom && !o.tightenGaps;
    dialogcontrols::CheckRadio(*this, kHealModeRadios, o.autoHeal ? IDC_HO_AUTO : (none ? IDC_HO_NONE : IDC_HO_MANUAL));
    // Switching to manual then offers all three.
    if (none)
        o.tolerantStitch = o.simplifyGeom = o.tightenGaps = true;
    analysiscontrols::SetChecked(*this, IDC_HO_STITCH, o.tolerantStitch);
    analysiscontrols::SetChecked(*this, IDC_HO_SIMPLIFY, o.simplifyGeom);
    analysiscontrols::SetChecked(*this, IDC_HO_TIGHTEN, o.tightenGaps);
    analysiscontrols::SetChecked(*this, IDC_HO_STOP, t.stopAfterFirstStitchError);
    const std::pair<int, AString> texts[] = {{IDC_HO_STITCH_TOL, AString::Format(L"%g", t.maxStitchTol)},
                                             {IDC_HO_SIMPLIFY_TOL, HealToleranceText(t.geomSimplificationTol)},
                                             {IDC_HO_MAX_RADIUS, HealToleranceText(t.maximumGeneratedRadius)},
                                             {IDC_HO_TIGHTEN_WIDTH, AString::Format(L"%g", t.tightenGapsWidth)}};
    for (const auto& [id, text] : texts)
        analysiscontrols::SetText(*this, id, text);
    dialogcontrols::CheckRadio(*this, kSimplifyRadios,
                               t.simplifyType == 2 ? IDC_HO_BOTH : (t.simplifyType == 1 ? IDC_HO_SURFACES : IDC_HO_CURVES));
    ApplyEnableRules();
}

void CHealingToleranceDlg::ApplyEnableRules()
{
    const bool manual = analysiscontrols::IsChecked(*this, IDC_HO_MANUAL);
    for (int id : {IDC_HO_STITCH, IDC_HO_SIMPLIFY, IDC_HO_TIGHTEN, IDC_HO_CURVES, IDC_HO_SURFACES, IDC_HO_BOTH})
        analysiscontrols::Enable(*this, id, manual);
    const std::pair<int, int> follows[] = {{IDC_HO_STITCH_TOL, IDC_HO_STITCH},
                                           {IDC_HO_STOP, IDC_HO_STITCH},
                                           {IDC_HO_SIMPLIFY_TOL, IDC_HO_SIMPLIFY},
                                           {IDC_HO_MAX_RADIUS, IDC_HO_SIMPLIFY},
                                           {IDC_HO_TIGHTEN_WIDTH, IDC_HO_TIGHTEN}};
    for (const auto& [id, box] : follows)
        analysiscontrols::Enable(*this, id, manual && analysiscontrols::IsChecked(*this, box));
}

void CHealingToleranceDlg::ReadOptions(HealingOptions& o, HealingTolerances& t)
{
    const bool none = analysiscontrols::IsChecked(*this, IDC_HO_NONE);
    o.autoHeal = analysiscontrols::IsChecked(*this, IDC_HO_AUTO);
    o.tolerantStitch = !none && analysiscontrols::IsChecked(*this, IDC_HO_STITCH);
    o.simplifyGeom = !none && analysiscontrols::IsChecked(*this, IDC_HO_SIMPLIFY);
    o.tightenGaps = !none && analysiscontrols::IsChecked(*this, IDC_HO_TIGHTEN);
    double value = 0;
    t.geomSimplificationTol = analysiscontrols::ParseNumber(analysiscontrols::TextOf(*this, IDC_HO_SIMPLIFY_TOL), value) ? value : -1;
    t.maximumGeneratedRadius = analysiscontrols::ParseNumber(analysiscontrols::TextOf(*this, IDC_HO_MAX_RADIUS), value) ? value : -1;
    t.maxStitchTol = analysiscontrols::ParseNumber(analysiscontrols::TextOf(*this, IDC_HO_STITCH_TOL), value) ? value : 0;
    t.stopAfterFirstStitchError = analysiscontrols::IsChecked(*this, IDC_HO_STOP);
    t.tightenGapsWidth = analysiscontrols::ParseNumber(analysiscontrols::TextOf(*this, IDC_HO_TIGHTEN_WIDTH), value) ? value : 0;
    t.simplifyType = analysiscontrols::IsChecked(*this, IDC_HO_BOTH) ? 2 : (analysiscontrols::IsChecked(*this, IDC_HO_SURFACES) ? 1 : 0);
}

bool CHealingToleranceDlg::Validate(AString& message)
{
    double value = 0;
    const bool stitch = analysiscontrols::IsChecked(*this, IDC_HO_STITCH), simplify = analysiscontrols::IsChecked(*this, IDC_HO_SIMPLIFY),
               tighten = analysiscontrols::IsChecked(*this, IDC_HO_TIGHTEN);
    const std::wstring simplifyText = analysiscontrols::TextOf(*this, IDC_HO_SIMPLIFY_TOL);
    const std::wstring radiusText = analysiscontrols::TextOf(*this, IDC_HO_MAX_RADIUS);
    if (analysiscontrols::IsChecked(*this, IDC_HO_MANUAL) && !stitch && !simplify && !tighten)
        message = L"Healing Options: Choose atleast one of Tolerant Stitching, Geometry Simplification or Tighten "
                  L"Gaps for Manual Healing.";
    else if (stitch && !(m_mendOptions.healingTolerances.maxStitchTol > 0))
        message = L"Healing Options: Stitch Tolerance must be greater than 0.";
    else if (!analysiscontrols::ParseNumber(simplifyText, value) && !IsDefaultToleranceText(simplifyText))
        message = L"Healing Options: Geometry Simplification Tolerance must be greater than 0 or Default.";
    else if (!analysiscontrols::ParseNumber(radiusText, value) && !IsDefaultToleranceText(radiusText))
        message = L"Healing Options: Geometry Maximum Generated Radius must be greater than 0 or Default.";
    else if (tighten && !(m_mendOptions.healingTolerances.tightenGapsWidth > 0))
        message = L"Healing Options: Tighten Gap Tolerance must be greater than 0.";
    else
        return true;
    return false;
}

void CHealingToleranceDlg::OnOK()
{
    ReadOptions(m_mendOptions.healingOptions, m_mendOptions.healingTolerances);
    AString message;
    if (!Validate(message)) {
        DesktopMessageQueue::ShowText(message);
        return;
    }
    if (CGUIInputManager* inputs = m_hub ? m_hub->GetGUIInputManager() : nullptr)
        inputs->SetLastHealingInput(m_mendOptions);
    EndDialog(IDOK);
}

BOOL CHealingToleranceDlg::OnCommand(UINT id, int code)
{
    if (dialogcontrols::FollowRadioClick(*this, kHealModeRadios, int(id)) ||
        dialogcontrols::FollowRadioClick(*this, kSimplifyRadios, int(id)) || id == UINT(IDC_HO_STITCH) ||
        id == UINT(IDC_HO_SIMPLIFY) || id == UINT(IDC_HO_TIGHTEN)) {
        ApplyEnableRules();
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}
