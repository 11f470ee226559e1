// The document's start of the custom geometry operations that the factory registered.
#include "mfc/Afx.h"
#include "solidra/CustomGeomOpGUIOperation.h"
#include "solidra/CustomGeometryOperationDefinition.h"
#include "solidra/CustomGeometryOperationDlgs.h"
#include "solidra/CustomGeometryOperationRegistry.h"
#include "solidra/GeometryOperationInDialogMode.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"

void CSolidraDoc::OnCustomGeometryOperation()
{
    std::vector<AString> names;
    CustomGeometryOperationRegistry::ListNames(names);
    AString chosen;
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CCustomGeometryOperationSelectDlg dialog(names);
        if (dialog.DoModal() != IDOK)
            return;
        chosen = dialog.GetSelectedOperationName();
    }
    if (chosen.empty())
        return;
    if (const CustomGeometryOperationDefinition* definition = CustomGeometryOperationRegistry::Find(chosen))
        StartCustomGeometryOperation(definition, true);
}

void CSolidraDoc::StartCustomGeometryOperation(const CustomGeometryOperationDefinition* definition, bool coordinateBar)
{
    CSolidraGUIManager* gui = GetGUIManager();
    if (!gui || !definition)
        return;
    // One GUI operation at a time: a running one ends as cancelled.
    if (gui->IsInGUIOperation(true) || gui->GetDrawMode() != 0)
        EndGUIOperation(true, false);
    ShowCoordinateBar(coordinateBar);
    gui->StartCustomGeometryOperation(definition);
    // The custom operation has no dialog-mode record: the dialog-mode run
    // stays idle, and the operation asks for its own dialog.
    StartDialogModeRun(CCustomGeomOpGUIOperation::kDrawMode, false);
}
