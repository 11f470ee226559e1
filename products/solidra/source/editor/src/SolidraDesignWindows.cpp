/*
 * Presents one editor's design windows to a host window and makes the history trees and coordinate
 * bars that the host shows. A history tree made here holds its own view on the document and turns
 * the host's gestures into that view's clicks, keys and commands. A coordinate bar made here holds
 * no fields: it looks up the document's bar again at each call. Both the wrapper and the
 * coordinate bar keep plain references, so they must go before the editor and its document.
 */
#include "SolidraDesignWindows.h"

#include "solidra/CoordinateBar.h"
#include "solidra/CoordinateBarCompanion.h"
#include "solidra/GeometryEditorUIManager.h"
#include "solidra/HistoryTreeImages.h"
#include "solidra/HistoryTreeView.h"
#include "mfc/Afx.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraViews.h"

namespace {
// The document's history tree view, made for a host window: what the user
// does in the host's picture goes to the view's control as its clicks,
// keys and expansions.
class HostHistoryTree : public IDesignHistoryTree {
public:
    explicit HostHistoryTree(CSolidraDoc& doc)
    {
        // The view joins the document before its initial update, because that update fills the
        // view from the document it belongs to.
        doc.AddView(&m_view);
        m_view.OnInitialUpdate();
    }
    const winsys::TreeModel& GetModel() override { return m_view.GetTree().GetModel(); }
    int GetImageCount() override { return CHistoryTreeImageList::Get().GetImageCount(); }
    TreeImage GetImage(int index) override
    {
        TreeImage image = HistoryTreeImage::Describe(index);
        image.icon = CHistoryTreeImageList::Get().GetIcon(index);
        // An index without an icon is reported as kNone whatever Describe said, so the host has no
        // picture to draw for it.
        if (!image.icon)
            image.kind = TreeImageKind::kNone;
        return image;
    }
    void Click(HTREEITEM item, bool control) override
    {
        if (IsItem(item))
            m_view.GetTree().OnLButtonDown(item, control);
    }
    void KeyTo(HTREEITEM item) override
    {
        if (!IsItem(item))
            return;
        CHistoryTreeControl& tree = m_view.GetTree();
        tree.DeselectAll();
        tree.SetItemState(item, TVIS_SELECTED, TVIS_SELECTED, true);
        tree.FocusItem(item);
        // The key event comes last, so that its handler finds the new item already selected and
        // focused.
        tree.OnKeyDown(0, 1, 0);
    }
    const winsys::Menu* RightClick(HTREEITEM item) override
    {
        if (!IsItem(item))
            return nullptr;
        // The menu shown last stays in the view after a click that shows none. Comparing the
        // pointers before and after keeps that older menu from being returned for this click.
        const winsys::Menu* before = m_view.GetLastContextMenu();
        m_view.GetTree().OnRButtonDown(item);
        const winsys::Menu* shown = m_view.GetLastContextMenu();
        return shown != before ? shown : nullptr;
    }
    void DoubleClick(HTREEITEM item, bool onButton) override { m_view.OnLButtonDblClk(item, onButton); }
    void Expand(HTREEITEM item, bool open) override
    {
        if (IsItem(item))
            m_view.GetTree().Expand(item, open ? TVE_EXPAND : TVE_COLLAPSE);
    }
    bool RunCommand(int id) override
    {
        // Makes this module's state current until the method returns, so that handlers that load
        // resources find the module's own.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return m_view.OnCmdMsg(UINT(id), CN_COMMAND, nullptr, nullptr);
    }
    bool UpdateCommand(int id, bool& enabled) override
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CCmdUI state{UINT(id)};
        // Two things must hold: some handler took the update and it set the enabled state.
        // Otherwise the answer is false and the caller's enabled keeps its value.
        if (!m_view.OnCmdMsg(UINT(id), CN_UPDATE_COMMAND_UI, &state, nullptr) || !state.m_enableChanged)
            return false;
        enabled = state.m_enabled;
        return true;
    }

private:
    // The host passes handles from its own picture of the tree, which may be older than the tree;
    // a handle the model does not know is ignored by the callers of this check.
    bool IsItem(HTREEITEM item) { return m_view.GetTree().GetModel().IsItem(item); }

    CHistoryTreeView m_view;
};

// The document's own coordinate bar as the host presents it: the document
// shows it in the desktop's status bar while a drawing takes points (and
// owns its panes there); between drawings the host has no fields to show.
class HostCoordinateBar : public IDesignCoordinateBar {
public:
    explicit HostCoordinateBar(CSolidraDoc& doc) : m_doc(doc) {}
    winsys::Window* GetField(int index) override
    {
        C3DCoordinateBar* bar = Shown();
        return bar && index >= 0 && index < 3 ? bar->GetField(index) : nullptr;
    }
    // Enter goes the road of the bar's own Enter key: the document applies the typed point.
    bool Accept() override
    {
        if (!Shown())
            return false;
        m_doc.OnCoordinateBarKey(UINT(C3DCoordinateBar::kEnterCommand));
        return true;
    }
    AString GetLabel(int index) override
    {
        C3DCoordinateBar* bar = Shown();
        return bar ? bar->GetLabel(index) : AString();
    }
    winsys::Window* GetSelector(int index) override
    {
        C3DCoordinateBar* bar = Shown();
        if (!bar)
            return nullptr;
        return index == 0 ? bar->GetModeSelector() : index == 1 ? bar->GetSystemSelector() : nullptr;
    }
    void OnSelectorChanged(int index) override
    {
        C3DCoordinateBar* bar = Shown();
        if (bar && index == 0)
            bar->OnInputModeChanged();
        else if (bar && index == 1)
            bar->OnCoordinateSystemChanged();
    }
    AString GetUnitText() override
    {
        C3DCoordinateBar* bar = Shown();
        return bar ? bar->GetUnitText() : AString();
    }

private:
    C3DCoordinateBar* Shown()
    {
        // Without a companion, or with one whose bar is not created, the result is null and the
        // methods above give null, false or an empty text. The bar comes and goes with drawings,
        // so its pointer must not be kept between calls.
        auto* companion = dynamic_cast<CCoordinateBarCompanion*>(m_doc.GetCoordinateBar());
        return companion && companion->GetBar().IsCreated() ? &companion->GetBar() : nullptr;
    }

    CSolidraDoc& m_doc;
};
} // namespace

BasicDocBased3DView* CSolidraDesignWindows::ShowWindow(IDesignInstance* instance)
{
    auto* frame = dynamic_cast<CSolidraChildFrame*>(m_editor.OpenWindow(instance, false));
    // A window without a 3D view counts as no window and is not activated.
    if (!frame || !frame->Get3DView())
        return nullptr;
    frame->ActivateFrame();
    frame->OnMDIActivate(true);
    return frame->Get3DView();
}

BasicDocBased3DView* CSolidraDesignWindows::ShowContextWindow(IViewContextSource& source)
{
    auto* frame = dynamic_cast<CSolidraChildFrame*>(m_editor.OpenDesignWindow(source));
    return frame ? frame->Get3DView() : nullptr;
}

AString CSolidraDesignWindows::GetToolTip(BasicDocBased3DView* view)
{
    // The cast gives null for a null view and for a view of another type, so both end in an empty
    // text.
    auto* shown = dynamic_cast<CSolidraView*>(view);
    return shown && shown->IsToolTipActive() ? shown->GetToolTipText() : AString();
}

AString CSolidraDesignWindows::GetModeTitle()
{
    IGeometryEditorUIManager* ui = m_editor.GetManager() ? m_editor.GetManager()->GetCurrentEditorUIManager() : nullptr;
    if (!ui)
        return AString();
    // The kind is a different number from the editor mode: 0 means 3D here, while SetEditorMode
    // takes 2 for 3D and 0 for one of the 2D modes.
    return ui->GetEditorKind() == 0 ? L"3D Modeler" : L"2D Modeler";
}

void CSolidraDesignWindows::SetMenusChangedHandler(std::function<void()> handler)
{
    m_editor.SetMenusChangedHandler(std::move(handler));
}

std::unique_ptr<IDesignHistoryTree> CSolidraDesignWindows::CreateHistoryTree()
{
    CSolidraDoc* doc = m_editor.GetSolidraDoc();
    return doc ? std::make_unique<HostHistoryTree>(*doc) : nullptr;
}

std::unique_ptr<IDesignCoordinateBar> CSolidraDesignWindows::CreateCoordinateBar()
{
    CSolidraDoc* doc = m_editor.GetSolidraDoc();
    return doc ? std::make_unique<HostCoordinateBar>(*doc) : nullptr;
}

void CSolidraDesignWindows::SetPropertyWindow(IDocumentPropertyWindow* window)
{
    if (CSolidraDoc* doc = m_editor.GetSolidraDoc())
        doc->SetPropertyWindows(window, doc->GetPropertyDialog());
}

void CSolidraDesignWindows::SetPropertyDialog(IDocumentPropertyWindow* dialog)
{
    if (CSolidraDoc* doc = m_editor.GetSolidraDoc())
        doc->SetPropertyWindows(doc->GetPropertyWindow(), dialog);
}

void CSolidraDesignWindows::ShowSelectionProperties()
{
    CSolidraDoc* doc = m_editor.GetSolidraDoc();
    if (!doc)
        return;
    doc->ShowSelectionProperties();
    // The status bar counts the same selection, unless a drawing's prompt stands there.
    CSolidraGUIManager* gui = m_editor.GetManager() ? m_editor.GetManager()->GetGUIManager() : nullptr;
    if (!gui || !gui->IsInGUIOperation(true))
        doc->SetSelectionStatusText();
}
