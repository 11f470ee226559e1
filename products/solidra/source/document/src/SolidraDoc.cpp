/*
 * Implements the core of a 3D design document: selection requests go to the editor's data manager,
 * and the history trees, property tabs, status text and views are then brought in line with its
 * new state. Methods that need the editor get it from GetSolidra and check for null. Drawing and
 * picking start in StartDrawOperation or StartSelectionOperation, which end a running operation
 * before a new draw mode is set and then prepare the dialog-mode run. Questions to the user go
 * through ReportMessage or modal dialogs. Data must change before trees and views refresh, because
 * they read the data manager's selection lists.
 */
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraDrawing.h"

#include "desktop/IDesign.h"
#include "desktop/IDesktop.h"
#include "geometrycore/GeometryManager.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "mfc/Dialog.h"
#include "mfc/WinApp.h"
#include "solidra/DocumentDialogs.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraFactory.h"
#include "solidra/ModuleDesktop.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraViews.h"
#include "solidra/TransDialog.h"
#include "winsys/SystemDialogs.h"

IMPLEMENT_DYNCREATE(CSolidraDoc, CEditor3DDoc)


namespace {
// The same id as the table row that runs CDeleteCmdEd; OnCmdMsg catches it before that row while a
// coordinate field has the focus.
constexpr UINT kDeleteCommand = 57632;
// Counts the terminating null, so BrowseForFile keeps at most 259 characters of the path it starts
// from.
constexpr int kFileDialogBufferLength = 260;
} // namespace

CSolidraDoc::CSolidraDoc()
{
    m_pDialogManager = new CDialogManager(this);
    m_ownDialogs = std::make_unique<CDocumentDialogs>(this);
    // A plain pointer to the object m_ownDialogs owns; it must not be deleted through this one.
    m_dialogs = m_ownDialogs.get();
    NoteLifecycle(L"document", true);
}

CSolidraDoc::~CSolidraDoc()
{
    delete m_pCoordinateBar;
    delete m_pDialogManager;
    delete m_pAnalysisDialog;
    delete m_pOperationInDialogMode;
    {
        // The braces keep the switched module state to this one deletion; leaving the block
        // restores the caller's state.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        delete m_pClipPlaneDialog;
    }
    delete m_pFacetingDialog;
    m_pFacetingDialog = nullptr;
    NoteLifecycle(L"document", false);
}

ISolidra* CSolidraDoc::GetSolidra() const
{
    // The cast gives null both without an editor and with an editor of another type, so callers
    // check the result even after the assertion.
    auto* editor = dynamic_cast<ISolidra*>(GetEditor3D());
    TAV_ASSERT_TEXT(editor, "pSdrEditor");
    return editor;
}

CSolidraGUIManager* CSolidraDoc::GetGUIManager() const
{
    ISolidra* editor = GetSolidra();
    return editor && editor->GetManager() ? editor->GetManager()->GetGUIManager() : nullptr;
}

void CSolidraDoc::RefreshViews()
{
    if (ISolidra* editor = GetSolidra())
        editor->RefreshAllViews();
}

void CSolidraDoc::RedrawAllViews()
{
    for (CView* view : GetViews())
        if (dynamic_cast<CSolidraView*>(view)) {
            view->Invalidate(TRUE);
            // UpdateWindow paints at once instead of leaving the paint message in the queue, so
            // the views are up to date when this returns. History trees are in the same view list,
            // and the cast passes over them.
            view->UpdateWindow();
        }
}

void CSolidraDoc::FitAllViews()
{
    for (CView* view : GetViews())
        if (auto* v = dynamic_cast<CSolidraView*>(view))
            v->FitDrawings();
}

void CSolidraDoc::UpdateViewContexts()
{
    for (CView* view : GetViews())
        if (auto* v = dynamic_cast<CSolidraView*>(view))
            v->UpdateViewContext(true);
}

// A view refreshes the clip-plane window. Null means no view is active any more: the analysis and
// faceting windows are destroyed and their pointers nulled, so the destructor's later delete does
// nothing, while the clip-plane window is only hidden and can be shown again.
void CSolidraDoc::SetActiveView(CWnd* view)
{
    m_pActiveView = view;
    if (view) {
        RefreshClipPlaneDialog();
        return;
    }
    delete m_pAnalysisDialog;
    m_pAnalysisDialog = nullptr;
    delete m_pFacetingDialog;
    m_pFacetingDialog = nullptr;
    HideClipPlaneDialog(false);
}

// Objects that are not entity ids are passed over, and the selection call is made even when that
// leaves the list empty. A fitInfo of 1 fits the drawings as well, after the selection.
void CSolidraDoc::UpdateFromUndoableObjects(const std::vector<const MUndoableObject*>& objects, int, int fitInfo)
{
    ISolidra* editor = GetSolidra();
    if (!editor)
        return;
    CEntityIDList list;
    for (const MUndoableObject* object : objects)
        if (const auto* entity = dynamic_cast<const CEntityID*>(object))
            list.Add(*entity);
    editor->GetManager()->GetDataManager()->SelectEntities(list, true, true, false, true);
    if (fitInfo == 1)
        FitAllViews();
}

bool CSolidraDoc::SelectPartsUsingVariables(const std::vector<AString>& variables)
{
    ISolidra* editor = GetSolidra();
    return editor && editor->GetManager()->GetDataManager()->SelectPartsByVariables(variables) > 0;
}

// Visits those of the document's views that are history trees. With skipActive the tree in
// m_pActiveHistoryTree is left out, which is how SelectFromList updates the other trees without
// touching that one.
template <class F>
void CSolidraDoc::ForEachHistoryTree(F&& f, bool skipActive)
{
    for (CView* view : GetViews())
        if (auto* tree = dynamic_cast<CHistoryTreeView*>(view))
            if (!skipActive || tree != m_pActiveHistoryTree)
                f(*tree);
}

void CSolidraDoc::UpdateHistoryTrees(TarvexCommand* command, int)
{
    ForEachHistoryTree([&](CHistoryTreeView& tree) { tree.UpdateItems(command, true); }, false);
}


void CSolidraDoc::SelectFromList(const CEntityIDList& list, bool includeWithoutBody)
{
    if (ISolidra* editor = GetSolidra())
        editor->GetManager()->GetDataManager()->SelectEntities(list, true, true, includeWithoutBody, true);
    ForEachHistoryTree([&](CHistoryTreeView& tree) { tree.SelectParts(list, true, true); }, true);
}

// The flag decides only whether the active tree is skipped; the arguments to the data manager and
// to the trees are fixed.
void CSolidraDoc::AddToSelectionFromList(const CEntityIDList& list, bool flag)
{
    if (ISolidra* editor = GetSolidra())
        editor->GetManager()->GetDataManager()->SelectEntities(list, false, true, true, false);
    ForEachHistoryTree([&](CHistoryTreeView& tree) { tree.AddOperandPartsToSelection(list, true); }, flag);
}

void CSolidraDoc::SelectTreeItemsOfParts(const std::vector<int>& partIDs, bool deselectOthers)
{
    ForEachHistoryTree([&](CHistoryTreeView& tree) { tree.SelectPartsByIds(partIDs, deselectOthers); }, false);
}

void CSolidraDoc::ShowWorkingCoordinateSystem(int csID)
{
    ForEachHistoryTree([&](CHistoryTreeView& tree) { tree.SetWorkingCoordinateSystem(csID); }, false);
}

// Builds the text from the counts above zero. For 2 parts, 0 faces, 3 edges and 4 vertices it
// gives "2 objects, 3 edges, 4 vertices are selected"; for 0, 5, 0, 0 it gives "5 faces are
// selected", with no leading comma because the text was still empty.
AString CSolidraDoc::FormatSelectionStatus(int parts, int faces, int edges, int vertices)
{
    AString text;
    if (parts >= 1)
        text = AString::Format(L"%d objects", parts);
    const auto append = [&text](int count, const wchar_t* first, const wchar_t* later) {
        if (count > 0)
            text += AString::Format(text.empty() ? first : later, count);
    };
    append(faces, L"%d faces", L", %d faces");
    append(edges, L"%d edges", L", %d edges");
    append(vertices, L"%d vertices", L", %d vertices");
    return text.empty() ? AString(L"Nothing is selected") : text + L" are selected";
}

void CSolidraDoc::SetSelectionStatusText()
{
    // Counted before the data manager is looked up, so a call that shows nothing counts too.
    ++m_statusUpdates;
    ISolidra* editor = GetSolidra();
    CSolidraDataManager* data = editor && editor->GetManager() ? editor->GetManager()->GetDataManager() : nullptr;
    if (!data)
        return;
    SetStatusText(FormatSelectionStatus(int(data->m_SelectedParts.size()), int(data->m_SelectedFaces.size()),
                                        int(data->m_SelectedEdges.size()), int(data->m_SelectedVertices.size())));
}

// Made on first use and kept for the document's life. The manager is handed over as a function and
// not as a pointer, so it is looked up when asked for and may still be missing when the
// interaction object is made.
IDocumentInteraction* CSolidraDoc::GetInteraction()
{
    if (!m_interaction) {
        m_interaction = std::make_unique<CDocumentInteraction>(
            [this]() -> CSolidraManager* {
                ISolidra* editor = GetSolidra();
                return editor ? editor->GetManager() : nullptr;
            },
            this);
    }
    return m_interaction.get();
}

// Hands on only the body ids of the list. The data manager goes first: the trees and the status
// text read its selection lists, and would show the old selection if they were refreshed before
// it.
void CSolidraDoc::SelectParts(const CEntityIDList& list)
{
    ISolidra* editor = GetSolidra();
    if (!editor)
        return;
    editor->GetManager()->GetDataManager()->SelectPartList(list.GetBodyIDs());
    ShowDesignSelectionInTrees();
    ShowSelectionProperties();
    SetSelectionStatusText();
    RefreshViews();
}

// The second argument to the data manager is true only for mode 1 without add; SelectFromList
// passes true there and AddToSelectionFromList false. Unlike SelectParts, this does not refresh
// the property tabs.
void CSolidraDoc::SelectEntities(const CEntityIDList& list, int mode, int existingOnly, bool add)
{
    ISolidra* editor = GetSolidra();
    if (!editor)
        return;
    CSolidraDataManager* data = editor->GetManager()->GetDataManager();
    // The region part can be picked; a part without a body cannot.
    data->SelectEntities(list, mode == 1 && !add, true, false, existingOnly != 0);
    ShowDesignSelectionInTrees();
    SetSelectionStatusText();
    RefreshViews();
}

// Copies the data manager's selection into the trees, the active one included, and changes nothing
// in the data manager itself. Callers therefore run it after their selection call.
void CSolidraDoc::ShowDesignSelectionInTrees()
{
    ISolidra* editor = GetSolidra();
    if (!editor)
        return;
    CSolidraDataManager* data = editor->GetManager()->GetDataManager();
    CEntityIDList parts;
    for (int id : data->m_SelectedParts)
        parts.AddBody(id);
    ForEachHistoryTree(
        [&](CHistoryTreeView& tree) {
            tree.SelectPartsFromDesign(parts, true);
            tree.SelectPlanes(data->m_SelectedPlanes, false);
            tree.SelectPoints(data->m_SelectedPoints, false);
            tree.SelectCoordinateSystems(data->m_SelectedCoordinateSystems, false);
        },
        false);
}

void CSolidraDoc::SetPartsVisibility(const std::vector<int>& partIDs, bool visible)
{
    RefreshViews();
}

void CSolidraDoc::PreviewSelectionTransparency(double value)
{
    // A negative value stands for no preview; ClearTransparencyPreview tests for that and then
    // skips the refresh.
    m_transparencyPreview = value;
    RefreshViews();
}

void CSolidraDoc::ClearTransparencyPreview()
{
    if (m_transparencyPreview < 0)
        return;
    m_transparencyPreview = -1;
    RefreshViews();
}

// Records the message and shows it in a box, returning the button pressed. Without an editor or
// desktop the message is still recorded but no box opens and the answer is 0, which matches
// neither IDYES nor IDCANCEL in StartDrawOperation. Without a message manager the box shows the
// number alone, such as "7/25" for message 25.
int CSolidraDoc::ReportMessage(int messageID, int contextCode, int severity, const std::vector<AString>& arguments,
                               UINT style)
{
    ISolidra* editor = GetSolidra();
    TarvexMessage message(severity, kGeometryMessageCatalog, messageID, contextCode);
    for (const AString& a : arguments)
        message.AddArg(a);
    IMessageManager* messages = GetDesktopMessageManager();
    if (messages)
        messages->AddMessage(message);
    IDesktop* desktop = editor ? editor->GetDesktop() : nullptr;
    if (!desktop)
        return 0;
    // The editor is not null here, because the desktop was obtained from it.
    const TarvexCommandContext context = MakeCommandContext(editor->GetManager());
    const AString text = messages ? messages->FormatMessageText(message) : AString::Format(L"7/%d", messageID);
    return desktop->MessageBox(text, style, &context);
}

// ---- framework overrides ----

BOOL CSolidraDoc::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // Delete while a coordinate field has the focus edits the field.
    if (id == kDeleteCommand && code == CN_COMMAND && HasFocusedCoordinateField()) {
        m_coordinateBar->DeleteInFocusedField();
        // TRUE ends the routing, so the Delete row of the command table does not run as well and
        // the selected objects stay.
        return TRUE;
    }
    return CEditor3DDoc::OnCmdMsg(id, code, extra, handlerInfo);
}

// Offers the factory's table only while an operation runs; null means the document has no table of
// its own to give.
HACCEL CSolidraDoc::GetDefaultAccelerator()
{
    CSolidraGUIManager* gui = GetGUIManager();
    ISolidra* editor = GetSolidra();
    if (!gui || !gui->IsInGUIOperation(true) || !editor || !editor->GetFactory())
        return nullptr;
    return editor->GetFactory()->GetAccelerators();
}

void CSolidraDoc::CloseAllWindows()
{
    ISolidra* editor = GetSolidra();
    IDesktop* desktop = editor ? editor->GetDesktop() : nullptr;
    if (IPropertyManager* properties = desktop ? desktop->GetPropertyManager() : nullptr)
        properties->UnregisterPropOwner(this);
    // Closing may delete this document, as MFC does with auto-delete ones, so it comes last and no
    // member is touched after it. The document has to leave the property manager before that.
    OnCloseDocument();
}

void CSolidraDoc::SelectDrawings(const std::vector<IDrawing3D*>& drawings)
{
    std::vector<CSolidraDrawing*> parts;
    // Captures the vector by reference, so it works on the drawings collected below even though it
    // is defined while the vector is empty.
    const auto clearMarks = [&parts] {
        for (CSolidraDrawing* drawing : parts) {
            drawing->ClearSelectedFaces();
            drawing->ClearSelectedEdges();
            drawing->ClearSelectedVertices();
        }
    };
    CEntityIDList list;
    for (IDrawing3D* drawing : drawings)
        if (auto* part = dynamic_cast<CSolidraDrawing*>(drawing)) {
            parts.push_back(part);
            list.AddBody(part->GetPartIDDirect());
        }
    clearMarks();
    if (parts.empty())
        return;
    SelectParts(list);
    // Selecting the parts may mark their entities again: the parts are
    // chosen whole.
    clearMarks();
}

// ---- ISolidraDoc ----

void CSolidraDoc::SelectAll(bool includeHidden)
{
    ISolidra* editor = GetSolidra();
    if (!editor)
        return;
    CSolidraDataManager* data = editor->GetManager()->GetDataManager();
    data->SelectAllParts(includeHidden);
    ShowDesignSelectionInTrees();
    ShowSelectionProperties();
    SetSelectionStatusText();
    RefreshViews();
}

// The parameter is the reverse of the skipActive argument of ForEachHistoryTree: true clears the
// active tree too. The design is told first, then the data manager is cleared, and the status text
// that follows reads the emptied lists.
void CSolidraDoc::DeselectAll(bool includeActiveTree)
{
    ISolidra* editor = GetSolidra();
    if (!editor)
        return;
    if (IDesign* design = editor->GetDesignEditor()->GetDesign())
        design->OnDeselectAll();
    editor->GetManager()->GetDataManager()->ClearSelection();
    ForEachHistoryTree([](CHistoryTreeView& tree) { tree.DeselectAllItems(); }, !includeActiveTree);
    ShowSelectionProperties();
    SetSelectionStatusText();
    RefreshViews();
}

// The three values are both the starting colour and the result, and Cancel leaves them unchanged.
// RGB keeps the low byte of each, so they should lie between 0 and 255. The module state is
// switched for the length of the call, as in the other dialogs here.
bool CSolidraDoc::ChooseColor(short& red, short& green, short& blue)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CColorDialog dialog(RGB(red, green, blue), CC_FULLOPEN | CC_RGBINIT);
    if (dialog.DoModal() != IDOK)
        return false;
    const COLORREF colour = dialog.GetColor();
    red = short(GetRValue(colour));
    green = short(GetGValue(colour));
    blue = short(GetBValue(colour));
    return true;
}

bool CSolidraDoc::ChooseTransparency(double& value)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CTransDialog dialog(value, this);
    if (dialog.DoModal() != IDOK)
        return false;
    value = dialog.GetTransparency();
    return true;
}

bool CSolidraDoc::BrowseForFile(AString& path, const AString& filter)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The path the dialog starts from fits its buffer of 260 characters.
    const AString start = path.substr(0, kFileDialogBufferLength - 1);
    CFileDialog dialog(TRUE, nullptr, start.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.c_str());
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}

void CSolidraDoc::ShowCommandDialog(int type)
{
    if (m_pDialogManager)
        m_pDialogManager->ShowDialog(type);
}

void CSolidraDoc::HideCommandDialog(int type)
{
    TAV_ASSERT_TEXT(m_pDialogManager, "m_pDialogManager");
    if (m_pDialogManager && m_pDialogManager->HasDialog(type))
        m_pDialogManager->HideDialog(type, false);
}

void CSolidraDoc::HideLineDialog(bool flag)
{
    // The same number as kCreateLineDialog in StartBoundaryLine; the two must agree, or the dialog
    // shown there is not the one hidden here.
    constexpr int kLineDialog = 19;
    if (m_pDialogManager && m_pDialogManager->HasDialog(kLineDialog))
        m_pDialogManager->HideDialog(kLineDialog, flag);
}

// The two command ids are kept for PostLineCommand, which sends the first for false and the second
// for true. The faces and the point count go to the GUI manager only once the operation has
// started, because starting one ends whatever ran before.
void CSolidraDoc::StartBoundaryLine(const AString& text, const std::vector<int>& faceIDs, int cancelCommand,
                                    int completionCommand, int value, int numPoints)
{
    m_firstLineCommand = cancelCommand;
    m_secondLineCommand = completionCommand;
    m_createLineValue = value;
    m_createLineText = text;
    constexpr int kCreateLineDialog = 19;
    ShowCommandDialog(kCreateLineDialog);
    CSolidraGUIManager* gui = GetGUIManager();
    if (!gui || !StartSelectionOperation(kCreateLineDialog, true))
        return;
    gui->SetBoundaryLineFaces(faceIDs);
    gui->SetBoundaryLinePointCount(numPoints);
}

void CSolidraDoc::PostLineCommand(bool second)
{
    CWinApp* app = AfxGetApp();
    // Posted and not sent, so the command runs from the message loop after the current handler has
    // returned.
    if (app && app->m_pMainWnd)
        app->m_pMainWnd->PostMessage(WM_COMMAND, second ? m_secondLineCommand : m_firstLineCommand, 0);
}

void CSolidraDoc::SetStatusText(const AString& text)
{
    IDesktop* desktop = GetModuleDesktop();
    if (IStatusBar* bar = desktop ? desktop->GetStatusBar() : nullptr)
        bar->SetPromptText(text);
}

void CSolidraDoc::AssignMaterial(void*)
{
    if (ISolidra* editor = GetSolidra())
        editor->GetManager()->GetDataManager()->AssignMaterialToSelection(nullptr);
}

// Returns the stored name only if the project's material database knows it, and an empty string
// otherwise. The stored name itself is left alone, so it counts again once a database that has it
// is available.
AString CSolidraDoc::GetDefaultMaterial()
{
    ISolidra* editor = GetSolidra();
    IDesign* design = editor ? editor->GetDesignEditor()->GetDesign() : nullptr;
    IProject* project = design ? design->GetProject() : nullptr;
    IMaterialDatabase* materials = project ? project->GetMaterialDatabase() : nullptr;
    return materials && materials->FindMaterial(m_defaultMaterial) ? m_defaultMaterial : AString();
}

void CSolidraDoc::SetDefaultMaterial(const AString& name)
{
    m_defaultMaterial = name;
    if (!GetDefaultMaterial().empty())
        RefreshMaterialCombo();
}

bool CSolidraDoc::IsPropertyOwnerCurrent()
{
    ISolidra* editor = GetSolidra();
    IDesktop* desktop = editor ? editor->GetDesktop() : nullptr;
    IPropertyManager* properties = desktop ? desktop->GetPropertyManager() : nullptr;
    return properties && properties->IsCurrentOwner(this) && properties->AreTabsShown();
}

bool CSolidraDoc::IsPartDrawingVisibleInView(CSolidraViewManager* viewManager, const CEntityID& id)
{
    // The first view with this view manager decides; views after it are not asked.
    for (CView* view : GetViews())
        if (auto* v = dynamic_cast<CSolidraView*>(view); v && v->GetViewManager() == viewManager)
            return v->IsPartDrawingVisible(id);
    return false;
}

// Ends both halves of an operation, the GUI manager's draw mode and the dialog-mode run. The run's
// own end callback, set in OperationInDialogMode, leads here as well.
void CSolidraDoc::EndGUIOperation(bool cancelled, bool hideMeasureDialog)
{
    if (CSolidraGUIManager* gui = GetGUIManager())
        gui->EndDrawMode(cancelled, hideMeasureDialog);
    if (m_pOperationInDialogMode)
        m_pOperationInDialogMode->End();
}

void CSolidraDoc::StartDrawOperation(int mode, bool coordinateBar)
{
    CSolidraGUIManager* gui = GetGUIManager();
    if (!gui)
        return;
    // The running operation ends before the working system may change.
    if (gui->IsInGUIOperation(true) || gui->GetDrawMode() != 0)
        EndGUIOperation(true, false);
    // An editor of non-model objects (modeller type 1) asks whether the new
    // object is one while new objects are model objects; Cancel starts nothing.
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    if (hub && editor->GetModelerTypeValue() == 1 && !hub->GetNewPartsModelFlag()) {
        constexpr int kNonModelQuestion = 130, kNonModelContext = 120072, kQuestionSeverity = 3;
        const int answer =
            ReportMessage(kNonModelQuestion, kNonModelContext, kQuestionSeverity, {}, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        // Yes sets the flag, and the question is then skipped for as long as it stays set; after
        // No it is asked again at the next draw operation.
        if (answer == IDYES) {
            hub->SetNewPartsModelFlag(true);
            FillModelTypeCombo();
        }
    }
    // Comes after the question, so Cancel leaves the working coordinate system as it was.
    SwitchToFaceCoordinateSystem();
    StartSelectionOperation(mode, coordinateBar);
}

bool CSolidraDoc::StartSelectionOperation(int mode, bool coordinateBar)
{
    CSolidraGUIManager* gui = GetGUIManager();
    if (!gui)
        return false;
    // Drawing a clip plane and measuring keep the clip-plane window.
    if (mode != 38 && mode != 30)
        HideClipPlaneDialog(true);
    // One GUI operation at a time: a running one ends as cancelled.
    if (gui->IsInGUIOperation(true) || gui->GetDrawMode() != 0)
        EndGUIOperation(true, false);
    // Dragging goes back to selecting; the multi-mode toggles in the command table show their
    // check only in this drag mode.
    m_dragMode = kSelectDragMode;
    ShowCoordinateBar(coordinateBar);
    // Keys (Escape, X, Y, Z, typed digits) go to the view the operation runs in.
    FocusActiveView();
    gui->SetDrawMode(mode);
    // The mode runs by mouse all the same when it has no dialog-mode record,
    // so the answer is that the operation started rather than the dialog
    // mode's: the callers that wait for a pick or a line depend on it.
    StartDialogMode(mode);
    return true;
}

// Made on first use and kept until the document is destroyed, so the manager passed here is the
// one found at that first call. Both callbacks capture this document, which owns the run and frees
// it in its destructor.
CGeometryOperationInDialogMode& CSolidraDoc::OperationInDialogMode()
{
    if (!m_pOperationInDialogMode) {
        ISolidra* editor = GetSolidra();
        m_pOperationInDialogMode =
            new CGeometryOperationInDialogMode(&m_propEditor, editor ? editor->GetManager() : nullptr);
        m_pOperationInDialogMode->SetEndDrawingMode(
            [this](bool cancelled) { EndGUIOperation(cancelled, true); });
        m_pOperationInDialogMode->SetSwitchToPointEntry([this] { SwitchToPointEntry(); });
    }
    return *m_pOperationInDialogMode;
}

bool CSolidraDoc::StartDialogMode(int mode)
{
    CSolidraGUIManager* gui = GetGUIManager();
    // The dialog shows with dialog point entry only; the run is prepared either way.
    return StartDialogModeRun(mode, gui && !gui->IsMousePointEntry());
}

bool CSolidraDoc::StartDialogModeRun(int mode, bool show)
{
    CGeometryOperationInDialogMode& run = OperationInDialogMode();
    // A run whose operation ended without the document (an undo, another
    // view) is over: its record is not the new mode's.
    if (run.IsRunning())
        run.End();
    return run.Start(mode, show);
}

AString CSolidraDoc::GetEditorName()
{
    CEditor3D* editor = GetEditor3D();
    return editor ? editor->GetEditorName() : AString();
}
