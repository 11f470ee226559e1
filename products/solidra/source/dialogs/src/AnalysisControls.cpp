#include "solidra/AnalysisControls.h"

#include <cwchar>
#include <cwctype>

#include <vector>

#include "geomkernel/HealingOptions.h"
#include "mfc/Dialog.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"

namespace analysiscontrols {
namespace {
winsys::Window* AnalysisControlOf(CDialog& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    return control ? control->GetSafeHwnd() : nullptr;
}
} // namespace

bool IsChecked(CDialog& dialog, int id)
{
    winsys::Window* control = AnalysisControlOf(dialog, id);
    return control && control->GetCheck() == BST_CHECKED;
}

void SetChecked(CDialog& dialog, int id, bool on)
{
    if (winsys::Window* control = AnalysisControlOf(dialog, id))
        control->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}

void Enable(CDialog& dialog, int id, bool on)
{
    if (winsys::Window* control = AnalysisControlOf(dialog, id))
        control->SetEnabled(on);
}

std::wstring TextOf(CDialog& dialog, int id)
{
    winsys::Window* control = AnalysisControlOf(dialog, id);
    return control ? control->GetText() : std::wstring();
}

void SetText(CDialog& dialog, int id, const AString& text)
{
    if (winsys::Window* control = AnalysisControlOf(dialog, id))
        control->SetText(text.c_str());
}

bool ParseNumber(const std::wstring& text, double& value)
{
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    while (end && *end && std::iswspace(*end))
        ++end;
    return end && end != text.c_str() && !*end;
}

void RecordFeatureTolerancesOfSelection(CSolidraManager* hub, const FeatureTolerances& tolerances)
{
    if (!hub)
        return;
    std::vector<IPart*> selected;
    if (CSolidraDataManager* data = hub->GetDataManager())
        data->GetSelectedParts(selected, true);
    if (CObjectAnalysisDataManager* analysis = hub->GetObjectAnalysisManager())
        for (IPart* part : selected)
            analysis->m_featureTolerances[part->GetID()] = tolerances;
}

} // namespace analysiscontrols
