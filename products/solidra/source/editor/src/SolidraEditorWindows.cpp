// The design editor's windows: its frames with their 3D views, restoring
// them from the design data and the pictures of the model.
#include "SolidraEditorWindows.h"

#include <algorithm>

#include "desktop/IDesign.h"
#include "drellix/Rasterizer.h"
#include "geomkernel/EntityIDList.h"
#include "halvane/Files.h"
#include "halvane/Block.h"
#include "desktop/IDesktop.h"
#include "halvane/Diagnostics.h"
#include "mfc/WinApp.h"
#include "solidra/CoordinateBarCompanion.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/ModuleDesktop.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraView3DContext.h"
#include "solidra/SolidraViews.h"
#include "solidra/SolidraWindowHooks.h"

namespace {
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
// Equals the Win32 value SW_SHOWMAXIMIZED. The first frame is activated with it; later ones get
// -1, the default of ActivateFrame.
constexpr int kShowMaximized = 3;
} // namespace

// ---- the hooks' view of the windows ----------------------------------------------

std::vector<ISolidraView3D*> CSolidraEditor::WindowsForHooks::GetViews() const
{
    std::vector<ISolidraView3D*> views;
    if (CSolidraDoc* doc = m_editor.GetSolidraDoc())
        for (CView* view : doc->GetViews())
            if (auto* v = dynamic_cast<CSolidraView*>(view))
                views.push_back(v);
    return views;
}

ISolidraFrame* CSolidraEditor::WindowsForHooks::CreateFrame(IDesignInstance* instance)
{
    // Makes a new frame on each call, unlike OpenWindow, which may return one that is already
    // visible. Bringing it to the front is left to ShowFrame.
    return m_editor.OpenFrame(instance, false, kDefaultWidth, kDefaultHeight);
}

void CSolidraEditor::WindowsForHooks::ShowFrame(ISolidraFrame* frame)
{
    // A null frame or one of another class fails the cast, and nothing is shown.
    if (auto* f = dynamic_cast<CSolidraChildFrame*>(frame)) {
        f->ActivateFrame(-1);
        f->OnMDIActivate(true);
    }
}

ISolidraFrame* CSolidraEditor::WindowsForHooks::OpenWindow(IDesignInstance* instance, bool hidden)
{
    return dynamic_cast<CSolidraChildFrame*>(m_editor.OpenWindow(instance, hidden));
}

AString CSolidraEditor::WindowsForHooks::GetWindowTitleText() const
{
    return m_editor.GetWindowText();
}

// The view library's image export through a hidden window.
class CSolidraEditor::ImageHelper : public IExportImageHelper {
public:
    explicit ImageHelper(CSolidraEditor& editor) : m_editor(editor) {}
    // Lets the window hooks set up a frame of the wanted size for a picture. On success the caller
    // has the frame and must give it back through ReleaseImageWindow; on failure it gets null and
    // has nothing to release.
    bool PrepareImageWindow(CFrameWnd*& frame, int width, int height, CSaveImageParams* params,
                            IDesignInstance* instance) override
    {
        WindowsForHooks windows(m_editor);
        CSolidraWindowHooks hooks(windows);
        SolidraImageViewRequest request;
        request.width = width;
        request.height = height;
        request.parameters = params;
        request.instance = instance;
        const bool prepared = hooks.PrepareImageView(request);
        frame = dynamic_cast<CSolidraChildFrame*>(request.frame);
        // The hooks can fail after they have made a frame. It is destroyed here, and the pointer
        // is cleared because it would otherwise refer to a deleted frame.
        if (!prepared && frame) {
            ReleaseImageWindow(frame);
            frame = nullptr;
        }
        return prepared && frame;
    }
    BasicDocBased3DView* GetPlotView(CFrameWnd* frame) override
    {
        auto* f = dynamic_cast<CSolidraChildFrame*>(frame);
        CSolidraView* view = f ? f->Get3DView() : nullptr;
        TAV_ASSERT_TEXT(view, "plotView");
        return view;
    }
    void ReleaseImageWindow(CFrameWnd* frame) override
    {
        // The frame is deleted by this call, so neither it nor its plot view may be used
        // afterwards. A null pointer matches no stored frame.
        m_editor.DestroyFrame(dynamic_cast<CSolidraChildFrame*>(frame));
    }

private:
    // A plain reference, so the editor must outlive the helper; the methods below keep the helper
    // as a local variable for the length of one export.
    CSolidraEditor& m_editor;
};

// ---- frames ------------------------------------------------------------------------------

CSolidraChildFrame* CSolidraEditor::OpenFrame(IDesignInstance* instance, bool hidden, int width, int height)
{
    auto frame = std::make_unique<CSolidraChildFrame>();
    // Until the frame is added to m_frames the local unique_ptr owns it, so a failed creation
    // deletes it and leaves the list as it was.
    if (!frame->CreateClient(GetSolidraDoc(), instance, width, height))
        return nullptr;
    CSolidraView* view = frame->Get3DView();
    view->InitializeView(!hidden);
    // From here m_frames owns the frame and callers only borrow the pointer returned. Growth of
    // the vector moves the unique_ptrs and not the frames, so that pointer holds until the frame's
    // entry is erased.
    m_frames.push_back(std::move(frame));
    return m_frames.back().get();
}

void CSolidraEditor::DestroyFrame(CSolidraChildFrame* frame)
{
    // Erasing the entry deletes the frame. A pointer that is not in the list changes nothing.
    std::erase_if(m_frames, [&](const auto& f) { return f.get() == frame; });
}

int CSolidraEditor::CreateRegion(const Value (&paddings)[6], bool asRegion, IDesignEditorInstance* instance)
{
    return m_pManager ? m_pManager->CreateRegion(paddings, asRegion, instance) : int(id::invalidID);
}

// Makes sure the active design instance has a window, then gives the keyboard focus to the
// document's active view. The order is needed because that view may exist only once the window has
// been opened.
void CSolidraEditor::ActivateActiveView()
{
    IDesignEditorInstance* active = m_pManager ? m_pManager->GetActiveDesignEditorInstance() : nullptr;
    if (IDesignInstance* instance = active ? active->GetDesignInstance() : nullptr)
        OpenWindow(instance, false);
    CSolidraDoc* doc = GetSolidraDoc();
    if (CWnd* view = doc ? doc->GetActiveView() : nullptr)
        view->SetFocus();
}

// Shows the instance's window, reusing a visible one when there is one. A hidden request skips the
// reuse and makes a new frame, so a picture never takes over a window the user is working in.
CFrameWnd* CSolidraEditor::OpenWindow(IDesignInstance* instance, bool hidden)
{
    TavProfileScope profile(L"CSolidraEditor::OpenWindow_IDesignInstance");
    if (!instance)
        return nullptr;
    if (!hidden)
        for (const auto& frame : m_frames)
            if (frame->Get3DView() && frame->Get3DView()->GetDesignInstance() == instance &&
                frame->Get3DView()->IsWindowVisible()) {
                frame->ActivateFrame(-1);
                frame->OnMDIActivate(true);
                return frame.get();
            }
    // The design's window brings the coordinate bar of the desktop's status
    // bar (made when the document first shows it).
    if (CSolidraDoc* doc = GetSolidraDoc(); doc && !hidden && !doc->HasCoordinateBarFactory())
        doc->SetCoordinateBarFactory([](ISolidra* editor) -> std::unique_ptr<IDocumentCoordinateBar> {
            // The lambda captures nothing and looks up the desktop and main window when it is
            // called, so it holds no pointers that could go stale before the document uses it.
            // Whatever is missing is passed on as null.
            CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
            IDesktop* desktop = GetModuleDesktop();
            CWinApp* app = AfxGetApp();
            HWND notify = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
            return std::make_unique<CCoordinateBarCompanion>(editor, hub ? hub->GetGUIManager() : nullptr,
                                                             desktop ? desktop->GetStatusBar() : nullptr, notify);
        });
    // Has to be read before OpenFrame, which adds to m_frames; afterwards the list is never empty
    // and no window would start maximized.
    const bool first = m_frames.empty();
    CSolidraChildFrame* frame = OpenFrame(instance, hidden, kDefaultWidth, kDefaultHeight);
    if (!frame)
        return nullptr;
    // Hidden frames return before the stored views are looked at, so a picture does not use up a
    // view meant for the next window the user opens.
    if (hidden) {
        frame->ActivateFrame(SW_HIDE);
        frame->Get3DView()->ShowWindow(SW_HIDE);
        return frame;
    }
    // Stored views are used up in order, one for each newly shown window: with two stored, the
    // first two windows take them and a third starts with its default view. Reading comes before
    // the activation, so the window appears with the restored view.
    if (!m_storedWindows.empty()) {
        frame->Get3DView()->ReadStoredView(*m_storedWindows.front());
        m_storedWindows.erase(m_storedWindows.begin());
    }
    frame->ActivateFrame(first ? kShowMaximized : -1);
    frame->Get3DView()->ShowWindow(SW_SHOW);
    frame->OnMDIActivate(true);
    return frame;
}

// Finds or makes the window that shows this view context source. A design that does not open
// context windows alone gets its ordinary window first, which is why the frames are searched after
// that.
CFrameWnd* CSolidraEditor::OpenDesignWindow(IViewContextSource& source)
{
    IDesignInstance* instance = source.GetDesignInstance();
    if (!instance)
        return nullptr;
    auto* em = dynamic_cast<IEMDesign*>(instance->GetDesign());
    TAV_ASSERT_TEXT(em, "iEMDesign");
    if (em && !em->OpensContextWindowsAlone())
        OpenWindow(instance, false);
    // The active view first, then any other that shows the source.
    CSolidraView* active = GetActiveSolidraView();
    for (const auto& frame : m_frames) {
        CSolidraView* view = frame->Get3DView();
        // When the active view already shows the source, its frame is returned without being
        // activated again. Only the second pass activates the frame it finds.
        if (view && view == active && view->GetViewContext()->ShowsSource(&source))
            return frame.get();
    }
    for (const auto& frame : m_frames)
        if (CSolidraView* view = frame->Get3DView(); view && view->GetViewContext()->ShowsSource(&source)) {
            frame->ActivateFrame(-1);
            frame->OnMDIActivate(true);
            return frame.get();
        }
    const bool first = m_frames.empty();
    CSolidraChildFrame* frame = OpenFrame(instance, false, kDefaultWidth, kDefaultHeight);
    if (!frame)
        return nullptr;
    // The context is set before the frame is shown, so the view does not appear first in the
    // design's own context.
    frame->Get3DView()->SetObjectTransformationContextFrom(source);
    frame->ActivateFrame(first ? kShowMaximized : -1);
    frame->Get3DView()->ShowWindow(SW_SHOW);
    frame->OnMDIActivate(true);
    return frame;
}

// Restores windows from separate stored blocks. They are wrapped in the block layout that the
// window hooks read, in the order given and without the null entries; the hooks then open the
// frames by calling back through WindowsForHooks.
void CSolidraEditor::OpenWindow(const std::vector<const io::CBlock_func*>& windows, IDesignInstance* instance)
{
    io::CBlock stored(L"EditorData");
    io::CBlock_func& editor3D = stored.AddFunction(CSolidraWindowHooks::kEditor3dFunc);
    for (const io::CBlock_func* window : windows)
        if (window)
            editor3D.AddUnnamed(*window);
    // Made on first use and then kept, while the hooks object below lives only for the one call.
    if (!m_windowsForHooks)
        m_windowsForHooks = std::make_unique<WindowsForHooks>(*this);
    CSolidraWindowHooks(*m_windowsForHooks).OpenWindow(stored, instance);
}

void CSolidraEditor::CloseWindows(IDesignInstance* instance)
{
    // Erases each frame of the instance, hidden ones included, and thereby deletes them. Pointers
    // to these frames from OpenWindow are invalid afterwards.
    std::erase_if(m_frames, [&](const auto& f) { return f->Get3DView() && f->Get3DView()->GetDesignInstance() == instance; });
}

void CSolidraEditor::CloseAllWindows()
{
    // The frames owned here go before the base class closes its windows.
    m_frames.clear();
    CEditor3D::CloseAllWindows();
}

CSolidraView* CSolidraEditor::GetActiveSolidraView() const
{
    CSolidraDoc* doc = GetSolidraDoc();
    // Null also when the active view is of another class, so callers have to test the result even
    // when the document has an active view.
    return doc ? dynamic_cast<CSolidraView*>(doc->GetActiveView()) : nullptr;
}

// ---- pictures ------------------------------------------------------------------------------

bool CSolidraEditor::ExportImageToFile(const AString& path, int width, int height, const CSolidraSaveImageParams& params,
                                       IDesignInstance* instance, AString& error)
{
    // Only 0 by 0 asks for a default size: the active view's plot size, or 640 by 480 without such
    // a view. A pair such as 0 by 600 is passed on unchanged.
    if (width == 0 && height == 0) {
        width = kDefaultWidth;
        height = kDefaultHeight;
        if (CSolidraView* active = GetActiveSolidraView())
            active->GetPlotSize(width, height);
    }
    // A local copy, because the parameters arrive as const while the export takes a pointer to an
    // object it may change.
    CSolidraSaveImageParams switches = params;
    ImageHelper helper(*this);
    std::string why;
    const bool saved = BasicDocBased3DView::ExportImageToFile(&helper, path.ToUtf8(), width, height, &switches,
                                                              instance, &why);
    // The error is cleared on success. On failure it is never left empty, since the fixed text
    // stands in when the export gives no reason.
    error = saved ? AString() : AString::FromUtf8(why.empty() ? "the picture could not be made" : why);
    return saved;
}

// Renders the model into memory through a prepared window. The selection is taken off for the
// drawing, so that highlighting does not get into the picture, and is put back afterwards.
bool CSolidraEditor::CopyModelImage(IDesignInstance* instance, int width, int height, ModelImage& image)
{
    // Both switches 1 ("False", as the export's script texts say): the copy
    // shows the model alone, whatever the view or the options show.
    CSolidraSaveImageParams params(CSolidraSaveImageParams::kOff, CSolidraSaveImageParams::kOff);
    ImageHelper helper(*this);
    CFrameWnd* frame = nullptr;
    // The size is tested first, so a width or height below 1 makes no window. When the preparation
    // fails, the helper has already released its frame, and returning needs no cleanup.
    if (width < 1 || height < 1 || !helper.PrepareImageWindow(frame, width, height, &params, instance))
        return false;
    CEntityIDList selection;
    CSolidraDataManager* data = m_pManager ? m_pManager->GetDataManager() : nullptr;
    // Must be read before DeselectAll, which leaves nothing to remember.
    if (data)
        data->GetSelection(selection);
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->DeselectAll(true);
    // Clears what the caller's image held before, so no old pixels or sizes remain next to the new
    // ones.
    image = ModelImage();
    if (BasicDocBased3DView* view = helper.GetPlotView(frame)) {
        drellix::Rasterizer raster(width, height);
        view->Render(raster);
        image.width = width;
        image.height = height;
        image.colors = raster.Colors();
    }
    if (data)
        Select(selection, 1, true);
    // Comes last because the plot view belongs to this frame and is gone once the frame is
    // deleted.
    helper.ReleaseImageWindow(frame);
    return true;
}

// Does the export as a command run by the design instead of calling ExportImageToFile directly. It
// needs both a design and an instance, and its result is that of ExecuteCommand.
bool CSolidraEditor::ExportImageThroughCommand(const std::string& path, int width, int height,
                                               const CSolidraSaveImageParams* params, IDesignInstance* instance)
{
    if (!m_pDesign || !instance)
        return false;
    auto* command = new CExportModelImageToFileCmd(MakeCommandContext(m_pManager, EditorInstanceOf(m_pManager, instance)),
                                                   this, AString::FromUtf8(path), width, height, instance);
    // Without parameters the command keeps the settings it was constructed with.
    if (params)
        command->SetSaveImageParams(*params);
    return m_pDesign->ExecuteCommand(command);
}

// Exports what the active view shows, fitted to the picture, where CopyModelImage renders through
// a window prepared for it. If no view of the editor is active, the first design instance's window
// is opened for the export and destroyed at the end.
bool CSolidraEditor::ExportModelImage(const AString& path, int width, int height, bool withoutGrid, bool withoutAxes,
                                      AString* error)
{
    CSolidraChildFrame* opened = nullptr;
    if (!GetActiveSolidraView()) {
        const std::vector<IDesignInstance*> instances = m_pDesign ? m_pDesign->GetDesignInstances() : std::vector<IDesignInstance*>();
        TAV_ASSERT_TEXT(!instances.empty(), "!\"There is no design instance!!!\"");
        if (instances.empty())
            return false;
        opened = dynamic_cast<CSolidraChildFrame*>(OpenWindow(instances.front(), false));
    }
    // Looked up again, since the view may have become active only through the window opened above.
    CSolidraView* view = GetActiveSolidraView();
    TAV_ASSERT_TEXT(view, "view");
    bool saved = false;
    if (view) {
        CSolidraView::SaveImageRequest request;
        request.path = path.ToUtf8();
        request.width = width;
        request.height = height;
        request.withoutGrid = withoutGrid;
        request.withoutAxes = withoutAxes;
        request.fitAll = true;
        std::string why;
        saved = view->ExportImageWithOptions(request, &why);
        // The caller may pass null when it does not want the reason; otherwise success clears the
        // text.
        if (error)
            *error = saved ? AString() : AString::FromUtf8(why);
    }
    if (opened)
        DestroyFrame(opened);
    return saved;
}

// Plays a variable's animation in the active view, or in a window opened for it, and writes each
// step as a picture when a folder is set. On return error is empty if it succeeded and holds a
// reason if not.
bool CSolidraEditor::AnimateVariable(const CAnimateVariableData& setup, IDesignInstance* instance, AString& error)
{
    CSolidraChildFrame* opened = nullptr;
    if (!GetActiveSolidraView() && instance)
        opened = dynamic_cast<CSolidraChildFrame*>(OpenWindow(instance, false));
    CSolidraView* view = GetActiveSolidraView();
    std::string why = view ? std::string() : "no window to animate in";
    bool shown = view && view->Animate(setup.GetVariable(), setup.GetStart(), setup.GetStop(), setup.GetSteps(), &why);
    if (shown) {
        const AString& folder = setup.GetImageFolder();
        // A failed write sets shown to false, which ends the loop and makes the whole call fail
        // with the reason in why.
        for (int i = 0; i < view->GetAnimationFrameCount() && shown; ++i) {
            // The first frame is already there after Animate, so stepping starts with the second.
            // Three frames take two steps and give frame-1.png to frame-3.png.
            if (i > 0)
                view->StepAnimation();
            if (!folder.empty())
                shown = view->GetPicture().WritePng(
                    LongFileName(folder + L"/frame-" + AString::FromUtf8(std::to_string(i + 1)) + L".png").FilePath().ToUtf8(),
                    &why);
        }
        // Runs after a failed write as well, so a started animation is ended on both outcomes; it
        // is skipped only when Animate itself did not succeed.
        view->EndAnimation();
    }
    error = shown ? AString() : AString::FromUtf8(why.empty() ? "the animation could not be shown" : why);
    if (opened)
        DestroyFrame(opened);
    return shown;
}
