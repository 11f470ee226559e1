/*
 * Holds the drawings that a document's 3D views show and spreads changes to those views. The
 * document comes from the factory's template and may be missing, so methods that use it test it
 * first. Views are looked up anew in the document on each call, not cached. Drawings are held as
 * plain pointers and are not deleted here, so they must be removed from the editor before they are
 * destroyed.
 */
#include "lumenta/Editor3D.h"

#include <algorithm>

#include "halvane/Block.h"
#include "mfc/Menu.h"

IMPLEMENT_DYNAMIC(Basic3DDoc, CDocument)
IMPLEMENT_DYNAMIC(CEditor3DDoc, Basic3DDoc)

const wchar_t* const CEditor3D::kEditor3dFunc = L"Editor3D";

bool CEditor3D::GetMenuForHotKey(int type, CMenu& menu, bool withKeyTexts)
{
    constexpr int kViewMenuType = 2;
    // Emptied before the type is checked, so a refused type leaves no old items behind.
    menu.DestroyMenu();
    if (type != kViewMenuType)
        return false;
    auto items = std::make_unique<winsys::Menu>();
    BasicDocBased3DView::AppendCameraItems(*items);
    winsys::Menu shown;
    for (size_t i = 0; i < items->GetItemCount(); ++i) {
        const winsys::Menu::Item& item = items->GetItem(i);
        std::wstring text = item.text;
        // Key texts follow a tab, so "Fit\tHome" becomes "Fit". Without a tab, find gives npos and
        // the whole text stays.
        if (!withKeyTexts)
            text = text.substr(0, text.find(L'\t'));
        shown.AppendItem(item.flags, item.id, text);
    }
    menu.CreatePopupMenu();
    menu.m_hMenu->AppendItem(MF_POPUP, 0, L"&View", std::make_unique<winsys::Menu>(std::move(shown)));
    return true;
}

bool CEditor3D::GetMenu(int type, IDesignInstance*, CMenu*& menu, std::vector<CCmdTarget*>&)
{
    return menu && GetMenuForHotKey(type, *menu, true);
}

CEditor3D::CEditor3D(IDesign* design, Editor3DFactory* factory) : m_design(design), m_factory(factory)
{
    CMultiDocTemplate* docTemplate = factory ? factory->GetDocTemplate() : nullptr;
    CDocument* made = docTemplate ? docTemplate->CreateNewDocument() : nullptr;
    // A document of another class cannot be used and is deleted below, which leaves m_document
    // null. Deleting null when none was made does no harm.
    m_document = dynamic_cast<CEditor3DDoc*>(made);
    if (!m_document) {
        delete made;
        return;
    }
    // Set before OnNewDocument, so the document already knows its editor while it sets itself up.
    m_document->SetEditor3D(this);
    m_document->OnNewDocument();
}

CEditor3D::~CEditor3D()
{
    if (m_document) {
        // Closed while the document is still whole, and deleted only afterwards.
        m_document->OnCloseDocument();
        delete m_document;
        m_document = nullptr;
    }
}

io::ReadError CEditor3D::Read(const io::CBlock& block)
{
    return block.FindFunction(kEditor3dFunc) ? io::kNoError : io::kKeyNotFound;
}

bool CEditor3D::Write(io::CBlock& block)
{
    // Added even when no window is open, so Read finds the section in whatever Write has written.
    io::CBlock_func& windows = block.AddFunction(kEditor3dFunc);
    if (m_document)
        for (CView* view : m_document->GetViews()) {
            if (auto* view3D = dynamic_cast<BasicDocBased3DView*>(view)) {
                io::CBlock_func record(L"Window");
                view3D->WriteWindowPosition(record);
                windows.AddItem(io::CBlock_item(record));
            }
        }
    return true;
}

bool CEditor3D::IsWindowOpen(IDesignInstance* instance)
{
    if (m_document)
        for (CView* view : m_document->GetViews())
            if (auto* view3D = dynamic_cast<BasicDocBased3DView*>(view); view3D && view3D->GetDesignInstance() == instance)
                return true;
    return false;
}

void CEditor3D::CloseAllWindows()
{
    if (m_document)
        m_document->OnCloseDocument();
}

void CEditor3D::RefreshAllViews()
{
    ++m_refreshes;
    if (m_document)
        for (CView* view : m_document->GetViews())
            view->Invalidate();
}

// ---- the drawings the views show ----

void CEditor3D::AddDrawing(IDrawing3D* drawing, IDesignInstance* instance, bool refresh, int showOption)
{
    // The caller adds a drawing once (no look-up: a design holds thousands).
    if (!drawing)
        return;
    m_drawings.push_back({drawing, showOption == 2});
    if (refresh)
        RefreshAllViews();
}

// Animation frames are filed under drawing pointers, so changes to the drawings have to end the
// animations first.
void CEditor3D::EndViewAnimations()
{
    for (BasicDocBased3DView* view : Views3D(true))
        if (view->IsAnimating())
            view->EndAnimation();
}

// The drawing must still exist during this call, because ForgetDrawingOrder looks at the object
// itself. Delete it afterwards.
void CEditor3D::RemoveDrawing(IDrawing3D* drawing, IDesignInstance* instance, bool refresh)
{
    EndViewAnimations();
    for (BasicDocBased3DView* view : Views3D(true))
        view->ForgetDrawingOrder(drawing);
    std::erase_if(m_drawings, [&](const Shown& s) { return s.drawing == drawing; });
    if (refresh)
        RefreshAllViews();
}

void CEditor3D::ReplaceDrawing(IDrawing3D* oldDrawing, IDrawing3D* newDrawing, IDesignInstance* instance, bool refresh)
{
    // Passing the same drawing twice reports a change within it, so animations and sorting places
    // are kept.
    if (oldDrawing != newDrawing) {
        EndViewAnimations();
        for (BasicDocBased3DView* view : Views3D(true))
            view->ForgetDrawingOrder(oldDrawing);
    }
    // The new drawing takes over the entry, with its place in the list and its hidden flag.
    for (Shown& s : m_drawings)
        if (s.drawing == oldDrawing)
            s.drawing = newDrawing;
    ++m_replacements;
    if (refresh)
        RefreshAllViews();
}

std::vector<BasicDocBased3DView*> CEditor3D::Views3D(bool all) const
{
    std::vector<BasicDocBased3DView*> views;
    if (!m_document)
        return views;
    // For the active view the list holds one view or none, so callers can loop over it either way.
    if (!all) {
        if (BasicDocBased3DView* active = GetActiveView3D())
            views.push_back(active);
        return views;
    }
    for (CView* view : m_document->GetViews())
        if (auto* shown = dynamic_cast<BasicDocBased3DView*>(view))
            views.push_back(shown);
    return views;
}

// Active here means the only 3D view. With two or more the answer is null, and calls for the
// active view then do nothing.
BasicDocBased3DView* CEditor3D::GetActiveView3D() const
{
    BasicDocBased3DView* only = nullptr;
    if (m_document)
        for (CView* view : m_document->GetViews())
            if (auto* shown = dynamic_cast<BasicDocBased3DView*>(view)) {
                if (only)
                    return nullptr;
                only = shown;
            }
    return only;
}

void CEditor3D::SetShown(IDrawing3D* drawing, bool shown, bool allViews)
{
    // The flag on the entry records hiding in all views. A change to the active view alone leaves
    // it as it was.
    if (allViews)
        for (Shown& s : m_drawings)
            if (s.drawing == drawing)
                s.hidden = !shown;
    for (BasicDocBased3DView* view : Views3D(allViews)) {
        if (shown)
            view->ShowDrawing(drawing);
        else
            view->HideDrawing(drawing);
    }
}

void CEditor3D::HideInAllViews(IDrawing3D* drawing) { SetShown(drawing, false, true); }
void CEditor3D::ShowInAllViews(IDrawing3D* drawing) { SetShown(drawing, true, true); }
void CEditor3D::HideInActiveView(IDrawing3D* drawing) { SetShown(drawing, false, false); }
void CEditor3D::ShowInActiveView(IDrawing3D* drawing) { SetShown(drawing, true, false); }

bool CEditor3D::FitToDrawingsBBox(const std::vector<IDrawing3D*>& drawings, bool allViews)
{
    bool fitted = false;
    // FitToDrawings stands before the || so that each view is fitted, even after one has
    // succeeded.
    for (BasicDocBased3DView* view : Views3D(allViews))
        fitted = view->FitToDrawings(drawings) || fitted;
    return fitted;
}

bool CEditor3D::HoldsDrawing(const IDrawing3D* drawing) const
{
    return std::any_of(m_drawings.begin(), m_drawings.end(), [&](const Shown& s) { return s.drawing == drawing; });
}

// Answers from the entry's flag and does not ask the views, so a drawing hidden only in the active
// view gives false.
bool CEditor3D::IsHiddenInAllViews(const IDrawing3D* drawing) const
{
    return std::any_of(m_drawings.begin(), m_drawings.end(),
                       [&](const Shown& s) { return s.drawing == drawing && s.hidden; });
}

bool CEditor3D::DoesEditorHaveAnyView() const
{
    // Counts views of any class, unlike Views3D, which keeps only 3D ones.
    return m_document && !m_document->GetViews().empty();
}
