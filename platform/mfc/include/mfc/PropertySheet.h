#pragma once
// Property sheets and their pages. A CPropertySheet shows its pages one at a
// time behind a tab strip (a tab control of the window system whose items
// are the pages' captions, in the order the pages were added, and whose
// selection is the page in front). A page is a dialog made from its own
// template; its window, a child of the sheet's window, is made when the page
// is first brought to the front (OnInitDialog runs then), so a page the
// user never opened has no window and is told nothing.
//
// Changing the page asks the page in front to let go (OnKillActive, which
// by default reads its controls back through the data exchange; false keeps
// it in front), then brings the new one to the front (OnSetActive; false
// keeps the old one).
//
// DoModal shows the sheet with OK, Cancel and Apply (unless PSH_NOAPPLYNOW),
// and Help when PSH_HASHELP is set (enabled for a page with PSP_HASHELP).
// OK: the page in front lets go, then every page with a window, in order,
// is asked OnApply (by default OnOK and true); a page that answers false is
// brought to the front and the sheet stays open. Apply does the same without
// ending and is enabled only while a page is modified (SetModified). Cancel
// asks the page in front (OnQueryCancel) and then resets every page with a
// window (OnReset, by default OnCancel). The windows are destroyed before
// DoModal returns IDOK or IDCANCEL.
//
// Create makes the sheet as a child window of another window instead (a
// sheet inside a dialog): tab strip and pages only, no buttons; the owning
// window reads the pages itself.
#include <memory>
#include <vector>

#include "mfc/Afx.h"
#include "mfc/Dialog.h"

// Flags of the sheet (m_psh.dwFlags) and of a page (m_psp.dwFlags).
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_HASHELP = 0x00000200;
inline constexpr DWORD PSP_HASHELP = 0x00000020;

// The ids of the sheet's own controls.
inline constexpr int AFX_IDC_TAB_CONTROL = 0x3020;
inline constexpr int ID_APPLY_NOW = 0x3021;
inline constexpr int IDHELP = 9;

// The buttons PressButton presses.
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // The caption is the string of `captionID`, or the template's caption
    // without one. The page keeps the resources current at construction:
    // its window is made from them whenever it is first shown.
    explicit CPropertyPage(UINT templateID, UINT captionID = 0);
    ~CPropertyPage() override;

    // A page is shown only by its sheet: -1.
    intptr_t DoModal() override { return -1; }

    CString GetCaption() const;
    // The sheet the page was added to (null: none).
    CPropertySheet* GetSheet() const { return m_sheet; }
    // Marks the page changed; the sheet's Apply follows.
    void SetModified(BOOL changed = TRUE);
    bool IsModified() const { return m_modified; }

    virtual BOOL OnSetActive() { return TRUE; }
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    virtual BOOL OnApply();
    virtual void OnReset() { OnCancel(); }
    virtual BOOL OnQueryCancel() { return TRUE; }

    struct {
        DWORD dwFlags = PSP_HASHELP;
    } m_psp;

protected:
    // A page keeps its values: the sheet decides when the dialog ends.
    void OnOK() override {}
    void OnCancel() override {}
    // The page's commands go to its message map only (OK and Cancel are the sheet's).
    BOOL OnCommand(UINT id, int code) override;

private:
    friend class CPropertySheet;
    // Makes the page's window inside the sheet at (x, y) and fills it; false
    // when its template is missing.
    bool CreatePageWindow(CPropertySheet& sheet, int x, int y);

    HINSTANCE GetResources() const { return m_resources ? m_resources : AfxGetResourceHandle(); }

    UINT m_captionID;
    HINSTANCE m_resources;
    CPropertySheet* m_sheet = nullptr;
    bool m_modified = false;
};

class CPropertySheet : public CModalWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(UINT captionID, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    // Pages are the caller's; they must outlive the sheet's window (a sheet
    // class that holds its pages destroys its window in its destructor).
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    // The page in front; before the window exists, the page it starts with
    // (shown again, a sheet starts on the page it was left on).
    int GetActiveIndex() const { return m_active; }
    // Brings the page to the front as the tab strip does; false when it
    // does not exist or a page refused.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    void SetTitle(LPCTSTR title);
    CString GetTitle() const { return m_title; }

    // IDOK or IDCANCEL; -1 when there is no page or a window exists.
    virtual intptr_t DoModal();
    // The sheet as a visible child window of `parent` (tab strip and pages);
    // false without a parent window, without pages, or when it exists.
    virtual BOOL Create(CWnd* parent);
    BOOL DestroyWindow() override;
    // What a click on the sheet's button does (PSBTN_...); false when the
    // sheet has no such button or it is disabled.
    BOOL PressButton(int button);

    struct {
        DWORD dwFlags = PSH_HASHELP;
    } m_psh;

protected:
    // After the window and the first page exist.
    BOOL OnInitDialog() override { return TRUE; }
    BOOL OnCommand(UINT id, int code) override;
    // Closing the window is Cancel.
    void OnClose() override;

private:
    friend class CPropertyPage;
    bool MakeWindow(CWnd* parent, bool withButtons);
    // Brings the page to the front (making its window first); false when it refused.
    bool ShowPage(int index);
    // The page in front lets go, then every page with a window applies; false
    // when a page refused (it is in front then).
    bool ApplyPages();
    bool CancelPages();
    void UpdateButtons();

    CString m_title;
    std::vector<CPropertyPage*> m_pages;
    int m_active = 0;
    bool m_withButtons = false;
};
