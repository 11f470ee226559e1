// The document's companion windows: the coordinate bar and its keys, the
// measure window, the Model Analysis window following the selection, and
// the region command's property dialog or region dialog.
#include "desktop/IDesign.h"
#include "halvane/Files.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"
#include "mfc/WinApp.h"
#include "solidra/HistoryTreeView.h"
#include "solidra/ISolidra.h"
#include "solidra/ModelAnalysisDlg.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "ventari/PropList.h"

namespace {
// ShowCoordinateBar gives the bar the four other key commands but not this one, so
// OnCoordinateBarKey has a separate case for it.
constexpr UINT kCtrlEnter = 47005;
constexpr UINT kEnter = 47006;
constexpr UINT kEscape = 47007;
constexpr UINT kShiftTab = 47008;
constexpr UINT kTab = 47009;
// The kind of region the document makes: a box padded on all six sides.
constexpr int kRegionBoxKind = 2;
constexpr UINT kCoordinateSystemCombo = 47130;
} // namespace

// The bar object is made by the factory on the first call and then kept; later calls only run
// Create on it again. If there is no editor or factory, or the factory returns null, nothing is
// shown and the next call tries again.
void CSolidraDoc::ShowCoordinateBar(bool keepDisabled)
{
    if (!m_coordinateBar) {
        ISolidra* editor = GetSolidra();
        TAV_ASSERT_TEXT(editor, "pEditor");
        if (!editor || !m_coordinateBarFactory)
            return;
        m_coordinateBar = m_coordinateBarFactory(editor);
        if (!m_coordinateBar)
            return;
    }
    m_coordinateBar->Create(int(kEnter), int(kEscape), int(kShiftTab), int(kTab));
    if (!keepDisabled)
        m_coordinateBar->DisableFields(true);
}

// Only the bar's Destroy is called; the object stays in m_coordinateBar, so ShowCoordinateBar can
// bring it back without the factory.
void CSolidraDoc::RemoveCoordinateBar()
{
    if (m_coordinateBar)
        m_coordinateBar->Destroy();
}

void CSolidraDoc::ResetRelativeCoordinates()
{
    if (m_coordinateBar)
        m_coordinateBar->ClearRelativeFields();
}

void CSolidraDoc::SetRelativeInput()
{
    if (m_coordinateBar)
        m_coordinateBar->SwitchToRelative();
}

// The bar must exist: it is used here without a test, and OnCoordinateBarKey makes that test
// before it calls. The values are read afresh from the bar each time, and their meaning depends on
// the kind returned with them.
void CSolidraDoc::ApplyTypedPosition(bool finish)
{
    int kind = 0;
    double values[3] = {0, 0, 0};
    m_coordinateBar->GetPosition(kind, values);
    GetInteraction()->ApplyTypedPosition(kind, values, finish);
}

void CSolidraDoc::OnCoordinateBarKey(UINT id)
{
    // Escape is handled before the test for the bar, so the focus returns to the view even when
    // there is no bar.
    if (id == kEscape) {
        FocusActiveView();
        return;
    }
    if (!m_coordinateBar)
        return;
    switch (id) {
    case kTab:
    case kShiftTab:
        // The typed point is applied only if the bar reports that it moved to another field. It is
        // passed with finish false, so tabbing through the fields does not end the input.
        if (id == kTab ? m_coordinateBar->NextField() : m_coordinateBar->PreviousField()) {
            ApplyTypedPosition(false);
            m_coordinateBarCommitted = true;
        }
        break;
    case kEnter:
        // Nothing is applied unless the bar accepts the fields. Plain Enter finishes the input;
        // with Ctrl held, finish is false and the position is repeated, which is the same path as
        // kCtrlEnter below. A bar whose IsControlDown is always false, such as
        // CCoordinateBarCompanion, reaches that path only through kCtrlEnter.
        if (m_coordinateBar->Accept()) {
            const bool control = m_coordinateBar->IsControlDown();
            ApplyTypedPosition(!control);
            if (control)
                GetInteraction()->RepeatCurrentPosition();
        }
        break;
    case kCtrlEnter:
        if (m_coordinateBar->Accept()) {
            ApplyTypedPosition(false);
            GetInteraction()->RepeatCurrentPosition();
        }
        break;
    default:
        break;
    }
}

void CSolidraDoc::OnCoordinateBarCombo(UINT id)
{
    if (m_coordinateBar) {
        // Any id other than that of the coordinate system list counts as a change of the input
        // mode, so a further list routed here would need its own branch.
        if (id == kCoordinateSystemCombo)
            m_coordinateBar->OnCoordinateSystemChanged();
        else
            m_coordinateBar->OnInputModeChanged();
    }
    FocusActiveView();
}

// ---- the measure window ----

bool CSolidraDoc::EnsureMeasureWindow()
{
    // Three stages are checked in turn: the object, its window and its visibility. The result
    // tells whether any of them had to be supplied: a hidden window is just shown and gives true,
    // an already visible one gives false.
    bool changed = false;
    if (!m_measureWindow) {
        m_measureWindow = std::make_unique<CMeasureDataDlg>(this);
        changed = true;
    }
    if (!m_measureWindow->HasWindow()) {
        m_measureWindow->CreateWindow();
        changed = true;
    }
    if (!m_measureWindow->IsVisible()) {
        m_measureWindow->Show();
        // Showing the window may take the keyboard focus, so it is given back to the view.
        FocusActiveView();
        changed = true;
    }
    return changed;
}

// The result says whether this call opened the window, not whether it is open: with a window
// already visible the lines are refreshed and false is returned. With create false a hidden window
// stays hidden and no measure results are fetched.
bool CSolidraDoc::ShowMeasureData(bool create)
{
    const bool shown = create && EnsureMeasureWindow();
    if (IsMeasureWindowVisible()) {
        std::vector<AString> lines;
        GetInteraction()->GetMeasureResults(lines);
        m_measureWindow->ShowResults(lines);
    }
    return shown;
}

void CSolidraDoc::OnModelSelectionChanged()
{
    // The analysis window is told first, before the early return below, so it also hears of
    // changes that leave something selected.
    if (m_pAnalysisDialog && m_pAnalysisDialog->GetSafeHwnd())
        m_pAnalysisDialog->OnModelSelectionChanged();
    // A design with nothing selected (a click on empty space, a closed
    // command) shows no item chosen in its trees either.
    ISolidra* editor = GetSolidra();
    CSolidraDataManager* data = editor && editor->GetManager() ? editor->GetManager()->GetDataManager() : nullptr;
    // The status bar counts the selection after every change (a command
    // that consumed a selected part, undo, a script), unless a drawing's
    // prompt stands there.
    CSolidraGUIManager* gui = GetGUIManager();
    if (data && !(gui && gui->IsInGUIOperation(true)))
        SetSelectionStatusText();
    if (!data || data->HasSelection())
        return;
    // A tree that is just handing on its own selection is skipped, since clearing it now would
    // deselect items in the middle of its own change. In the others both the tree control and the
    // marks in the item map are cleared, so that the two agree.
    for (CView* view : GetViews())
        if (auto* tree = dynamic_cast<CHistoryTreeView*>(view); tree && !tree->IsHandingOnSelection()) {
            tree->GetTreeCtrl().DeselectAll();
            tree->GetItemMap().ClearSelectionMarks();
        }
}

void CSolidraDoc::HideMeasureData()
{
    if (IsMeasureWindowVisible())
        m_measureWindow->Hide();
}

void CSolidraDoc::ToggleMeasureWindow()
{
    if (IsMeasureWindowVisible())
        m_measureWindow->Hide();
    else
        EnsureMeasureWindow();
}

// ---- the region ----

void CSolidraDoc::OnRegion()
{
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    // The invalid id stands both for a design without a region and for a missing manager, which is
    // why the next test asks for the manager again.
    const int regionPart = hub ? hub->GetRegionPartID() : id::invalidID;
    if (regionPart == id::invalidID && hub && m_dialogs) {
        // A new region: its paddings are asked first.
        CRegionData data(hub);
        // MFC looks up dialog resources in the current module state, so this must come before the
        // dialog. The earlier state returns at the end of the enclosing block.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        // Only a confirmed dialog creates a command. The new object is handed to the manager and
        // is neither kept nor deleted here.
        if (m_dialogs->AskRegion(data, kRegionBoxKind))
            hub->RunCommand(new CRegionCmdEd(data, hub));
        return;
    }
    // Reached with an existing region, or without a manager or dialogs. Only an existing region
    // together with a property dialog can be edited; the rest is reported as not available.
    if (regionPart == id::invalidID || !m_propertyDialog) {
        GetInteraction()->ReportNotAvailable(47378);
        return;
    }
    EditRegionProperties(regionPart);
}

// ---- commands that open a modal dialog first ----

void CSolidraDoc::OnUnits()
{
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    if (!m_dialogs || !hub) {
        GetInteraction()->ReportNotAvailable(47092);
        return;
    }
    // The present unit goes in as the dialog's starting value, and the same variable brings back
    // the choice. The model is changed only if the dialog is confirmed.
    AString unit = Units::GetUnitString(hub->GetModelLengthUnits());
    bool rescale = false;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_dialogs->AskUnits(unit, rescale))
        hub->SetModelUnits(unit, rescale);
}

void CSolidraDoc::OnSnapModeDialog()
{
    CSolidraGUIManager* gui = GetGUIManager();
    if (!m_dialogs || !gui) {
        GetInteraction()->ReportNotAvailable(47090);
        return;
    }
    int flags = gui->GetSnapMode();
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_dialogs->AskSnapMode(flags))
        gui->SetSnapFlags(flags);
}

void CSolidraDoc::OnMultiSelectModeDialog()
{
    if (!m_dialogs) {
        GetInteraction()->ReportNotAvailable(47410);
        return;
    }
    IDocumentInteraction* state = GetInteraction();
    short mask = state->GetMultiSelectionTypes();
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // A confirmed but unchanged mask is not set again.
    if (m_dialogs->AskMultiSelectMode(mask) && mask != state->GetMultiSelectionTypes())
        state->SetMultiSelectionTypes(mask);
}

void CSolidraDoc::OnSelectByAreaFilter()
{
    CSolidraGUIManager* gui = GetGUIManager();
    if (!m_dialogs || !gui) {
        GetInteraction()->ReportNotAvailable(47461);
        return;
    }
    // The dialog works on a copy, so cancelling leaves the manager's settings as they were;
    // confirming writes the whole copy back.
    CSelectByAreaFilterSettings settings = *gui->GetAreaFilterSettings();
    if (m_dialogs->AskAreaFilter(settings))
        *gui->GetAreaFilterSettings() = settings;
}

void CSolidraDoc::OnSelectByVariable()
{
    if (!m_dialogs) {
        GetInteraction()->ReportNotAvailable(47479);
        return;
    }
    m_dialogs->SelectByVariable();
    // The dialog call reports no result, so the status text and the views are refreshed even if
    // the selection did not change.
    SetSelectionStatusText();
    RefreshViews();
}

// The list is emptied first, so without an editor or a design the result is 0. Null entries are
// skipped, and the count is that of the names delivered.
int CSolidraDoc::GetDesignVariables(std::vector<AString>& names) const
{
    names.clear();
    ISolidra* editor = GetSolidra();
    IDesign* design = editor ? editor->GetDesignEditor()->GetDesign() : nullptr;
    if (design)
        for (const Variable* variable : design->GetVariables())
            if (variable)
                names.push_back(variable->GetName());
    return int(names.size());
}

int CSolidraDoc::GetPropertyVariables(std::vector<AString>& names) const
{
    // The host's property manager lists no variables of its own.
    return int(names.size());
}

// ---- import ----

int CSolidraDoc::ImportFileTypeOf(const AString& path)
{
    // The folder is cut off first, since a dot in it would otherwise pass for an extension:
    // "C:\v1.2\part" has none.
    const size_t slash = path.find_last_of(L"/\\");
    const AString name = slash == AString::npos ? path : AString(path.substr(slash + 1));
    const auto extensionOf = [](const AString& file) {
        const size_t dot = file.rfind(L'.');
        return dot == AString::npos ? AString() : AString(file.substr(dot));
    };
    const AString outer = extensionOf(name);
    // A second extension is sought in front of the last one, for names with something appended.
    // For "model.abc.1" the outer extension is ".1"; cutting its two characters leaves
    // "model.abc", whose extension ".abc" is the inner one.
    const AString inner =
        outer.empty() ? AString() : extensionOf(AString(name.substr(0, name.size() - outer.size())));
    // The loop runs over the types first, so kPartFileA wins when both match: a name with its
    // extension inside and that of kPartFileB outside is still taken as kPartFileA.
    for (int type : {filetype::kPartFileA, filetype::kPartFileB}) {
        const AString wanted = GetFileExtension(type);
        // The test for an empty extension keeps a file without one from matching a type whose own
        // extension text is empty.
        if (!outer.empty() && outer.EqualsNoCase(wanted))
            return type;
        if (!inner.empty() && inner.EqualsNoCase(wanted))
            return type;
    }
    return filetype::kUnknown;
}

int CSolidraDoc::ImportFile(const std::vector<AString>& files, int fileType, int healOption, const AString& options,
                            bool checkModel, double maxStitchTolerance, bool importFreeSurfaces)
{
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    // Without a manager the result is 0; otherwise the manager's value is passed on unchanged.
    return hub ? hub->Import(files, fileType, healOption, options, checkModel, maxStitchTolerance, importFreeSurfaces)
               : 0;
}
