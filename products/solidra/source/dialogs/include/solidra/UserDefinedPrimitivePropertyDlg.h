#pragma once
// CUserDefinedPrimitivePropertyDlg: the parameters of a new user-defined
// primitive, asked before the part is made. Its "Parameters" grid shows the
// rows of the plug-in part's operation server in create mode over the
// command's record (the common rows, "DLL Name", "DLL Location", "DLL
// Version" and one row per plug-in parameter); beside it the plug-in's own
// description (name, company, version, date and purpose, opened scrolled
// to its end). OK writes every edited row into the record through the
// server; a text that does not read, or a row the server refuses (a plug-in
// that is not installed), says so and keeps the dialog open with the record
// as it was. Cancel writes nothing. The dialog cannot be made smaller than
// it opens.
#include <memory>
#include <vector>

#include "mfc/Dialog.h"
#include "solidra/TarvexGrid.h"

class CGeometryData;
class IPropServer;
class ISolidra;
class Property;
struct UDPPrimitiveTypeInfo;

class CUserDefinedPrimitivePropertyDlg : public CDialog {
public:
    static constexpr int kParametersTab = 20;
    static constexpr const wchar_t* kNotTaken = L"The parameters were not taken: see the message window.";
    CUserDefinedPrimitivePropertyDlg(ISolidra* editor, CGeometryData* data, CWnd* parent = nullptr);
    ~CUserDefinedPrimitivePropertyDlg() override;

    CTarvexGrid& GetGrid() { return m_grid; }
    // The plug-in's description as the info fields show it: name, company, version, date, purpose.
    std::vector<AString> GetInfoTexts() const;
    // The smallest size the dialog takes (its size when it opened).
    int GetMinimumWidth() const { return m_minimumWidth; }
    int GetMinimumHeight() const { return m_minimumHeight; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FillInfo();

    ISolidra* m_editor;
    CGeometryData* m_data;
    std::unique_ptr<IPropServer> m_server;
    CTarvexGrid m_grid;
    // The rows as shown when the dialog opened, in grid order.
    std::vector<std::unique_ptr<Property>> m_rows;
    int m_minimumWidth = 0;
    int m_minimumHeight = 0;
};
