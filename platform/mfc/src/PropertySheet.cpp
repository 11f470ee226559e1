/*
 * Shows several dialog pages in one window under a tab strip, either modally with OK, Cancel,
 * Apply and Help buttons or as a modeless child without them. MakeWindow sizes the sheet from the
 * page templates, and ShowPage creates each page's window the first time it is shown. Switching,
 * applying and cancelling first ask the active page, which may refuse. Pages belong to the caller:
 * the sheet keeps raw pointers, so a page must outlive its use by the sheet.
 */
#include "mfc/PropertySheet.h"

#include <algorithm>

#include "winsys/Resources.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CModalWnd)

namespace {
// The sheet's layout: the tab strip over the pages, the buttons below them.
constexpr int kSheetMargin = 7;
constexpr int kSheetTabHeight = 24;
constexpr int kSheetButtonWidth = 75;
constexpr int kSheetButtonHeight = 23;
constexpr int kSheetButtonGap = 6;
constexpr const wchar_t* kSheetWindowClass = L"#32770";
} // namespace

// ---- CPropertyPage ----------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateID, UINT captionID)
    : CDialog(templateID, nullptr), m_captionID(captionID), m_resources(AfxGetResourceHandle())
{
}

CPropertyPage::~CPropertyPage() = default;

CString CPropertyPage::GetCaption() const
{
    // The caption string wins when one is set and can be loaded; otherwise the title in the page's
    // dialog template is used, or an empty string if there is no template.
    HINSTANCE resources = GetResources();
    std::wstring text;
    if (m_captionID && resources && winsys::LoadString(resources, int(m_captionID), text))
        return CString(text);
    const winsys::DialogTemplate* page = resources ? resources->FindDialog(int(GetTemplateID())) : nullptr;
    return page ? CString(page->caption) : CString();
}

void CPropertyPage::SetModified(BOOL changed)
{
    m_modified = changed != 0;
    if (m_sheet)
        m_sheet->UpdateButtons();
}

BOOL CPropertyPage::OnApply()
{
    // OnOK does the work of applying. An override that returns FALSE makes ApplyPages stop at this
    // page.
    OnOK();
    return TRUE;
}

BOOL CPropertyPage::OnCommand(UINT id, int code)
{
    // Calls CWnd directly and bypasses CDialog, so a command on a page is merely routed through
    // its message map.
    return CWnd::OnCommand(id, code);
}

bool CPropertyPage::CreatePageWindow(CPropertySheet& sheet, int x, int y)
{
    HINSTANCE current = AfxGetResourceHandle();
    // The template is looked up through the current resource handle, so the page's own module is
    // made current for the call. The old handle is restored before the result is tested, which
    // covers the failure path too.
    AfxSetResourceHandle(GetResources());
    const bool made = MakeWindow(GetTemplateID(), &sheet);
    AfxSetResourceHandle(current);
    if (!made)
        return false;
    m_pParent = &sheet;
    const winsys::Rect r = m_hWnd->GetRect();
    // Keeps the size and replaces the position: a 200 by 100 page placed at (7, 31) gets the
    // rectangle {7, 31, 207, 131}.
    m_hWnd->SetRect({x, y, x + r.Width(), y + r.Height()});
    OnInitDialog();
    return true;
}

// ---- CPropertySheet ---------------------------------------------------------

CPropertySheet::CPropertySheet(UINT captionID, CWnd* parent, UINT selectPage)
    : m_title(AfxLoadString(int(captionID))), m_active(int(selectPage))
{
    m_pParent = parent;
}

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : m_title(caption ? caption : L""), m_active(int(selectPage))
{
    m_pParent = parent;
}

CPropertySheet::~CPropertySheet()
{
    // A sheet whose window still exists takes its pages' windows with it;
    // a sheet that holds its pages destroys its window before they go.
    DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // A page can be in the sheet once, since its index doubles as its tab position.
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    if (m_hWnd)
        if (winsys::Window* tabs = m_hWnd->FindChild(AFX_IDC_TAB_CONTROL))
            tabs->AddItem(page->GetCaption());
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    const auto at = std::find(m_pages.begin(), m_pages.end(), page);
    return at == m_pages.end() ? -1 : int(at - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(m_active);
}

void CPropertySheet::SetTitle(LPCTSTR title)
{
    m_title = title ? title : L"";
    SetWindowText(m_title.c_str());
}

bool CPropertySheet::MakeWindow(CWnd* parent, bool withButtons)
{
    if (m_hWnd || m_pages.empty())
        return false;
    // As large as the largest page.
    int pageWidth = 0, pageHeight = 0;
    // Measures templates instead of windows because the pages have no windows yet. A page whose
    // template isn't found adds nothing to the size.
    for (const CPropertyPage* page : m_pages)
        if (const winsys::DialogTemplate* t =
                page->GetResources() ? page->GetResources()->FindDialog(int(page->GetTemplateID())) : nullptr) {
            pageWidth = std::max(pageWidth, t->rect.Width());
            pageHeight = std::max(pageHeight, t->rect.Height());
        }
    const int width = pageWidth + 2 * kSheetMargin;
    const int tabsBottom = kSheetMargin + kSheetTabHeight + pageHeight + kSheetMargin;
    // For a 200 by 100 page, width is 214 and tabsBottom is 7 + 24 + 100 + 7 = 138; the height is
    // then 175 with buttons and 145 without.
    const int height = tabsBottom + (withButtons ? kSheetButtonHeight + 2 * kSheetMargin : kSheetMargin);
    // CreateEx overwrites m_pParent with its parent argument, which is null for a modal sheet, so
    // the owner is saved and put back.
    CWnd* owner = m_pParent;
    if (!CreateEx(winsys::ControlKind::kWindow, kSheetWindowClass, m_title.c_str(), {0, 0, width, height}, parent, 0))
        return false;
    m_pParent = parent ? parent : owner;
    m_withButtons = withButtons;
    const auto add = [this](winsys::ControlKind kind, int id, const wchar_t* text, const winsys::Rect& rect) {
        return AddOwnControl(kind, id, text, rect);
    };
    winsys::Window* tabs =
        add(winsys::ControlKind::kTab, AFX_IDC_TAB_CONTROL, L"", {kSheetMargin / 2, kSheetMargin / 2, width - kSheetMargin / 2, tabsBottom});
    for (const CPropertyPage* page : m_pages)
        tabs->AddItem(page->GetCaption());
    if (withButtons) {
        // Right-aligned in this order: OK, Cancel, Apply, Help.
        std::vector<std::pair<int, const wchar_t*>> buttons = {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
            buttons.emplace_back(ID_APPLY_NOW, L"&Apply");
        if (m_psh.dwFlags & PSH_HASHELP)
            buttons.emplace_back(IDHELP, L"Help");
        // This is the right edge of the first button. With a width of 400 and three buttons it is
        // 400 - 7 - 2 * 81 = 231, and the last button ends at 393, one margin from the border.
        int right = width - kSheetMargin - (int(buttons.size()) - 1) * (kSheetButtonWidth + kSheetButtonGap);
        const int top = tabsBottom + kSheetMargin;
        for (const auto& [id, text] : buttons) {
            add(winsys::ControlKind::kButton, id, text, {right - kSheetButtonWidth, top, right, top + kSheetButtonHeight});
            right += kSheetButtonWidth + kSheetButtonGap;
        }
        MarkDefaultButton();
    }
    m_active = std::clamp(m_active, 0, GetPageCount() - 1);
    const int start = m_active;
    // No page counts as active until ShowPage succeeds. If the requested page refuses, the first
    // one that accepts is used; if none does, m_active stays at -1 and the sheet opens without a
    // page.
    m_active = -1;
    if (!ShowPage(start))
        for (int i = 0; i < GetPageCount() && m_active < 0; ++i)
            ShowPage(i);
    UpdateButtons();
    return true;
}

bool CPropertySheet::ShowPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page || !m_hWnd)
        return false;
    winsys::Window* tabs = m_hWnd->FindChild(AFX_IDC_TAB_CONTROL);
    // A later visit finds the window and skips this, so the page's OnInitDialog isn't repeated and
    // its controls keep their contents.
    if (!page->GetSafeHwnd() && !page->CreatePageWindow(*this, kSheetMargin, kSheetMargin + kSheetTabHeight)) {
        // The strip may already have moved to the clicked tab, so its selection is set back to the
        // page still showing.
        if (tabs)
            tabs->SetSelection(m_active);
        return false;
    }
    if (!page->OnSetActive()) {
        if (tabs)
            tabs->SetSelection(m_active);
        return false;
    }
    // The old page is hidden only now, after the new one has accepted; a refusal above leaves the
    // display as it was.
    if (CPropertyPage* old = GetActivePage(); old && old != page && old->GetSafeHwnd())
        old->GetSafeHwnd()->SetVisible(false);
    m_active = index;
    page->GetSafeHwnd()->SetVisible(true);
    if (tabs)
        tabs->SetSelection(index);
    UpdateButtons();
    return true;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!GetPage(index))
        return FALSE;
    // Before the window exists the index is just remembered, and MakeWindow starts from it.
    if (!m_hWnd) {
        m_active = index;
        return TRUE;
    }
    if (index == m_active)
        return TRUE;
    // The current page may refuse to be left, for instance when its input is invalid; the tab
    // strip is then reset to it.
    if (CPropertyPage* old = GetActivePage(); old && old->GetSafeHwnd() && !old->OnKillActive()) {
        if (winsys::Window* tabs = m_hWnd->FindChild(AFX_IDC_TAB_CONTROL))
            tabs->SetSelection(m_active);
        return FALSE;
    }
    return ShowPage(index);
}

bool CPropertySheet::ApplyPages()
{
    // The active page gets to check its input before any page applies.
    if (CPropertyPage* front = GetActivePage(); front && front->GetSafeHwnd() && !front->OnKillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = m_pages[size_t(i)];
        // A page that was never shown has no window, hence no user input to apply.
        if (!page->GetSafeHwnd())
            continue;
        if (!page->OnApply()) {
            // Brings the refusing page to the front. ShowPage is used rather than SetActivePage,
            // so the page being left isn't asked again. Pages before this one have already applied
            // their values.
            if (i != m_active)
                ShowPage(i);
            return false;
        }
    }
    // Cleared after all pages have succeeded, so a partial failure leaves the flags set and Apply
    // enabled.
    for (CPropertyPage* page : m_pages)
        page->m_modified = false;
    UpdateButtons();
    return true;
}

bool CPropertySheet::CancelPages()
{
    // Only the active page can veto a cancel; afterwards each page that has a window is told to
    // reset.
    if (CPropertyPage* front = GetActivePage(); front && front->GetSafeHwnd() && !front->OnQueryCancel())
        return false;
    for (CPropertyPage* page : m_pages)
        if (page->GetSafeHwnd())
            page->OnReset();
    return true;
}

void CPropertySheet::UpdateButtons()
{
    if (!m_hWnd)
        return;
    // Apply is enabled while at least one page is modified. The button is absent in a modeless
    // sheet or under PSH_NOAPPLYNOW.
    if (winsys::Window* apply = m_hWnd->FindChild(ID_APPLY_NOW))
        apply->SetEnabled(std::any_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* p) { return p->m_modified; }));
    if (winsys::Window* help = m_hWnd->FindChild(IDHELP)) {
        const CPropertyPage* front = GetActivePage();
        help->SetEnabled(front && (front->m_psp.dwFlags & PSP_HASHELP));
    }
}

intptr_t CPropertySheet::DoModal()
{
    if (IsModalRunning() || !MakeWindow(nullptr, true))
        return -1;
    // RunModal destroys the window on its way out, so the same sheet and pages can be shown again.
    return RunModal();
}

BOOL CPropertySheet::Create(CWnd* parent)
{
    if (!parent || !parent->GetSafeHwnd() || !MakeWindow(parent, false))
        return FALSE;
    // By now the first page has been created and initialised by MakeWindow, so an override here
    // may use it.
    OnInitDialog();
    m_hWnd->SetVisible(true);
    return TRUE;
}

BOOL CPropertySheet::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // The pages and the controls first: the sheet's children go before it.
    for (CPropertyPage* page : m_pages) {
        page->DestroyWindow();
        page->m_modified = false;
    }
    return CModalWnd::DestroyWindow();
}

BOOL CPropertySheet::PressButton(int button)
{
    const int id = button == PSBTN_OK ? IDOK : button == PSBTN_CANCEL ? IDCANCEL : button == PSBTN_APPLYNOW ? ID_APPLY_NOW : 0;
    winsys::Window* control = m_hWnd && id ? m_hWnd->FindChild(id) : nullptr;
    // An unknown button maps to 0 and ends here, as does a missing or disabled one, so code can't
    // press what the user couldn't.
    if (!control || !control->IsEnabled())
        return FALSE;
    return OnCommand(UINT(id), BN_CLICKED);
}

BOOL CPropertySheet::OnCommand(UINT id, int code)
{
    // Message-map handlers come first and can replace the built-in handling below.
    if (CWnd::OnCommand(id, code))
        return TRUE;
    switch (int(id)) {
    case AFX_IDC_TAB_CONTROL:
        if (code == CBN_SELCHANGE)
            if (winsys::Window* tabs = m_hWnd ? m_hWnd->FindChild(AFX_IDC_TAB_CONTROL) : nullptr)
                SetActivePage(tabs->GetSelection());
        return TRUE;
    case IDOK:
        // Returns TRUE even if a page refuses; the command is handled and the sheet simply stays
        // open.
        if (m_withButtons && ApplyPages())
            EndDialog(IDOK);
        return TRUE;
    case ID_APPLY_NOW:
        if (m_withButtons)
            ApplyPages();
        return TRUE;
    case IDCANCEL:
        if (m_withButtons && CancelPages())
            EndDialog(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

void CPropertySheet::OnClose()
{
    // Closing the window acts as Cancel, so the active page can still refuse.
    OnCommand(UINT(IDCANCEL), BN_CLICKED);
}
