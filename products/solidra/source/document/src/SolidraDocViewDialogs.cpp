// The dialogs the document's views open: the command dialogs they hide and
// the modal dialogs of their own commands, inside the module's resource state.
#include "mfc/Afx.h"
#include "solidra/DialogManager.h"
#include "solidra/GridSpaceDlg.h"
#include "solidra/SolidraDoc.h"
#include "solidra/VersionDlg.h"

void CSolidraDoc::HideCommandDialogs()
{
    if (m_pDialogManager)
        m_pDialogManager->HideAllDialogs();
}

bool CSolidraDoc::AskGridSetting(CGridSetting& setting)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CGridSpaceDlg dialog(setting);
    if (dialog.DoModal() != IDOK)
        return false;
    setting = dialog.GetGridSetting();
    return true;
}

bool CSolidraDoc::AskExportVersion(int fileType, const std::vector<std::pair<int, int>>& offered, int& major,
                                   int& minor)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CVersionDlg dialog(fileType);
    for (const auto& [offeredMajor, offeredMinor] : offered)
        dialog.AddVersion(short(offeredMajor), short(offeredMinor));
    if (dialog.DoModal() != IDOK || dialog.GetMajor() < 0)
        return false;
    major = dialog.GetMajor();
    minor = dialog.GetMinor();
    return true;
}
