#pragma once
// The windows a design's document keeps beside its views: the dialog
// manager of the modeless command dialogs, the status-bar coordinate bar,
// the measure, analysis (ModelAnalysisDlg.h), faceting (FacetingOptionsDlg.h) and clip-plane (ClipPlaneDialog.h) windows, the property
// editor behind the desktop's property window. The dialog manager (DialogManager.h) and the
// coordinate bar (CoordinateBar.h) are their own; the property editor is
// the dialog-mode one; the other windows come with the dialogs and the
// display, and until then the document makes none of them.
#include "solidra/ClipPlaneDialog.h"
#include "solidra/CoordinateBar.h"
#include "solidra/DialogManager.h"
#include "solidra/FacetingOptionsDlg.h"
#include "solidra/MeasureDataDlg.h"
#include "solidra/ModelAnalysisDlg.h"
#include "solidra/SolidraPropEditor.h"

class CSolidraDoc;
class CSolidraEditor;
class CSolidraManager;

