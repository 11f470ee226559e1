#pragma once
// CSolidraOptionsDlg ("Modeler Options"): the modal sheet of the modeller's
// preferences, with the pages "Operation" (clone-before flags of the
// booleans and the projection, face coordinate systems, polylines, the
// history tree's reaction to a selection), "Display" (default colours,
// render mode and transparency, selection feedback, tree layout, history
// visualisation) and "Drawing" (snapping, mouse sensitivity, the measure
// window, point or dialog entry, editing new primitives). Each page reads
// the preferences when it is first shown and writes them on OK, so a page
// never opened writes nothing; the preferences store each value at once.
// The sheet has no Apply and no Help.
#include "mfc/PropertySheet.h"
#include "solidra/ColorPickerBtn.h"
#include "solidra/SolidraPreferences.h"

class CDisplayOptionsPage : public CPropertyPage {
    DECLARE_DYNCREATE(CDisplayOptionsPage)
public:
    // The message the colour button's pick stands for.
    static constexpr UINT kColorPicked = 0x0411;
    CDisplayOptionsPage();

    // Whether the last OK stored the page's values.
    bool WasApplied() const { return m_applied; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnApply() override;
    BOOL OnCommand(UINT id, int code) override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    void ShowSelectedColor();
    void OnColorPicked();
    void OnTransparencyTextChanged();

    CColorPickerBtn m_colorButton;
    CString m_transparencyText;
    // Object, Object Wire, Select, Highlight, Rubberband.
    CSolidraPreferences::Color m_colors[5];
    double m_transparency = 0;
    int m_renderMode = 1;
    bool m_applied = false;
};

class COperationOptionsPage : public CPropertyPage {
    DECLARE_DYNCREATE(COperationOptionsPage)
public:
    COperationOptionsPage();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CSnapOptionsPage : public CPropertyPage {
    DECLARE_DYNCREATE(CSnapOptionsPage)
public:
    CSnapOptionsPage();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    int m_mousePixels = 0;
};

class CSolidraOptionsDlg : public CPropertySheet {
    DECLARE_DYNAMIC(CSolidraOptionsDlg)
public:
    CSolidraOptionsDlg(UINT captionID, CWnd* parent = nullptr, UINT selectPage = 0);
    CSolidraOptionsDlg(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CSolidraOptionsDlg() override;

    CDisplayOptionsPage m_displayPage;
    COperationOptionsPage m_operationPage;
    CSnapOptionsPage m_snapPage;

private:
    void Configure();
};

// What "Modeler Options..." does: runs the sheet, titled from the module's
// string table, on its first page.
void RunModelerOptionsSheet();
