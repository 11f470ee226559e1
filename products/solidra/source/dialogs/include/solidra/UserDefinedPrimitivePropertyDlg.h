#pragma once
// CUserDefinedPrimitivePropertyDlg: the parameters of a new user-defined
// primitive, asked before the part is made: a resizable dialog around a
// property sheet of two pages. "Parameters" is a property tab (type 20)
// filled by the plug-in part's operation server in create mode over the
// command's record: the common rows, "DLL Name", "DLL Location", "DLL
// Version" and one row per plug-in parameter, each of its kind (a file name
// is a button that opens the file dialog, a choice a drop-down list). "Info"
// is the plug-in's own description (name, company, version, date and
// purpose, opened scrolled to its end).
//
// The dialog is the tab's property editor: the server registers itself on
// the tab, and the rows edited in it are gathered per server. OK writes
// them into the record through the server; a text that does not read, or a
// row the server refuses (a plug-in that is not installed), says so and
// keeps the dialog open with the record as it was. Cancel writes nothing.
// The dialog cannot be made smaller than it opens; the sheet and the two
// buttons follow its size.
#include <memory>
#include <vector>

#include "mfc/PropertySheet.h"
#include "solidra/DlgItemResizer.h"
#include "solidra/PropTabPage.h"
#include "ventari/PropSheet.h"
#include "ventari/PropTab.h"
#include "winsys/Model.h"

class CGeometryData;
class ISolidra;
class IPropServer;

// The plug-in's description, from the record's plug-in.
class CUDPInfoPage : public CPropertyPage {
public:
    CUDPInfoPage();
    void SetData(CGeometryData* data) { m_data = data; }
    // Name, company, version, date, purpose; empty for a plug-in without a description.
    std::vector<AString> GetInfoTexts() const;
    // The name and company fields and the purpose reach to near the page's edges.
    void FitFields();

protected:
    BOOL OnInitDialog() override;

private:
    CGeometryData* m_data = nullptr;
};

class CUserDefinedPrimitivePropertyDlg : public CDialog, public IPropEditor, private winsys::IModelObserver {
public:
    static constexpr int kParametersTab = 20;
    static constexpr const wchar_t* kNotTaken = L"The parameters were not taken: see the message window.";
    CUserDefinedPrimitivePropertyDlg(ISolidra* editor, CGeometryData* data, CWnd* parent = nullptr);
    ~CUserDefinedPrimitivePropertyDlg() override;
    CUserDefinedPrimitivePropertyDlg(const CUserDefinedPrimitivePropertyDlg&) = delete;
    CUserDefinedPrimitivePropertyDlg& operator=(const CUserDefinedPrimitivePropertyDlg&) = delete;

    CPropertySheet& GetSheet() { return m_sheet; }
    // The tab of the type, or null.
    PropTab* GetPropTab(int tabType) const;
    bool HasPropTab(int tabType) const { return GetPropTab(tabType) != nullptr; }
    // The tab's page (the first of the sheet); null without the tab.
    CPropTabPage* GetParametersPage() const { return m_parametersPage.get(); }
    CUDPInfoPage& GetInfoPage() { return m_infoPage; }
    PropChangeManager& GetPropChangeManager() { return m_changes; }
    // The smallest size the dialog takes (its size when it opened).
    int GetMinimumWidth() const { return m_minimumWidth; }
    int GetMinimumHeight() const { return m_minimumHeight; }

    // ---- IPropEditor ----
    // Takes the server on the tab of the type; false (asserting) without that tab.
    bool AddPropServer(IPropServer* server, int tabType) override;

    BOOL DestroyWindow() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void AddParametersTab();
    void RemoveAllTabs();
    void OnModelChanged(const winsys::ModelChange& change) override;
    void StopWatching();
    // Keeps the dialog at least as large as it opened.
    void KeepMinimumSize();

    ISolidra* m_editor;
    CGeometryData* m_data;
    CPropertySheet m_sheet;
    std::vector<std::unique_ptr<PropTab>> m_tabs;
    std::unique_ptr<CPropTabPage> m_parametersPage;
    PropChangeManager m_changes;
    CUDPInfoPage m_infoPage;
    std::unique_ptr<IPropServer> m_server;
    winsys::Window* m_watched = nullptr;
    int m_minimumWidth = 0;
    int m_minimumHeight = 0;
    bool m_clamping = false;
    // The sheet and the buttons follow the dialog; the tab strip and the
    // pages follow the sheet.
    CDlgItemResizer m_windowResizer;
    CDlgItemResizer m_sheetResizer;
};
