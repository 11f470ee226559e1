// The document's switches between point entry (F3) and dialog entry (F4).
#include "solidra/DocumentInteraction.h"
#include "solidra/GeometryOperationInDialogMode.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraPropEditor.h"

namespace {
// Sets the preference; false when it was so already.
bool SetPointEntryPreference(bool mouse)
{
    CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    if ((preferences.GetPointEntryMode() == 1) == mouse)
        return false;
    preferences.SetPointEntryMode(mouse ? 1 : 0);
    return true;
}
} // namespace

void CSolidraDoc::SwitchToPointEntry()
{
    if (!SetPointEntryPreference(true))
        return;
    IDocumentInteraction& gui = *GetInteraction();
    if (!gui.IsInGUIOperation(false))
        return;
    gui.OnEntryModeChanged(true);
    // The run goes on by mouse; its dialog comes back with F4.
    m_propEditor.HideDialog();
}

void CSolidraDoc::SwitchToDialogEntry()
{
    if (!SetPointEntryPreference(false))
        return;
    IDocumentInteraction& gui = *GetInteraction();
    if (!gui.IsInGUIOperation(false))
        return;
    gui.OnEntryModeChanged(false);
    HideCommandDialog(gui.GetDrawMode());
    m_propEditor.ShowPropTab(CSolidraPropertyDlg::kFirstPage, -1);
    CGeometryData* data = m_pOperationInDialogMode ? m_pOperationInDialogMode->GetData() : nullptr;
    CSolidraGUIManager* manager = data ? GetGUIManager() : nullptr;
    CSolidraPropertyDlg* dialog = m_propEditor.GetDialog();
    // The record's expressions name the variables of the dialog's tabs.
    if (manager && dialog)
        dialog->RunWithTabNames([&] { return manager->InitOperationFromData(*data, false, false); });
}
