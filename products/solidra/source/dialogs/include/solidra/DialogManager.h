#pragma once
// CDialogManager: the document's modeless command dialogs, one per dialog
// type (the number of the drawing mode it belongs to). A dialog object is
// made on first demand, its window on first show; hiding keeps both, so the
// values typed stay for the next use; the manager destroys them with the
// document.
//
// CModelessDialog: the base of those dialogs. It reads its fields with the
// dialog value utility and hands its command data to the GUI operation that
// runs in the views: on every accepted change as a preview, at OK once as a
// check and then to finish (the operation commits its command). Cancel ends
// the drawing mode. Dialogs that remember their placement keep the window
// rectangle in the registry under the module's key.
#include <functional>
#include <map>
#include <vector>

#include "mfc/Dialog.h"
#include "solidra/DialogUtility.h"

class CGeometryData;
class CModelessDialog;
class CSolidraManager;
class ISolidra;
class ISolidraDoc;

class CDialogManager {
public:
    explicit CDialogManager(ISolidraDoc* document) : m_document(document) {}
    virtual ~CDialogManager();
    CDialogManager(const CDialogManager&) = delete;
    CDialogManager& operator=(const CDialogManager&) = delete;

    // The document's editor, asked anew each time (null without one).
    ISolidra* GetEditor() const;
    CSolidraManager* GetSolidraManager() const;
    ISolidraDoc* GetDocument() const { return m_document; }

    CModelessDialog* FindDialog(int type) const;
    bool HasDialog(int type) const { return FindDialog(type) != nullptr; }
    // Makes the dialog object of a known type (without its window) and keeps
    // it; null for a type without a dialog.
    CModelessDialog* CreateDialogByType(int type);
    void ShowDialog(int type);
    // Shows the create-line dialog (type 19) with the text it is to show.
    void ShowCreateLineDialog(const AString& text);
    // Hides the dialog; with `endOperation` also ends the drawing mode.
    void HideDialog(int type, bool endOperation);
    void HideAllDialogs();
    // Whether any dialog has a window, shown or hidden.
    bool HasOpenDialog() const;

    // Where the dialogs hand their command data: the GUI operations of the
    // design's views, unless a test gives a receiver of its own.
    using OperationReceiver = std::function<bool(const CGeometryData& data, bool finish, bool flag)>;
    void SetOperationReceiverForTests(OperationReceiver receiver) { m_receiver = std::move(receiver); }
    bool ApplyToGUIOperation(const CGeometryData& data, bool finish, bool flag);

private:
    ISolidraDoc* m_document;
    std::map<int, CModelessDialog*> m_dialogs;
    AString m_createLineText;
    OperationReceiver m_receiver;
};

// Where a dialog was left: its window rectangle as "WindowRect" under the
// registry section `key` below the module's key. Restoring moves the window
// there (an empty stored rectangle, or an empty key, leaves it); with `keepSize` only the
// top-left corner moves and the window keeps its size.
void SaveDialogPlacement(CDialog& dialog, const AString& key);
void RestoreDialogPlacement(CDialog& dialog, const AString& key, bool keepSize = false);
// A list of whole numbers (column widths) under the registry section `key`
// below the module's key, stored as one text "a,b,c". Reading gives an empty
// list when the value is missing or any of its entries is not a number.
std::vector<int> ReadDialogNumbers(const AString& key, const AString& value);
void WriteDialogNumbers(const AString& key, const AString& value, const std::vector<int>& numbers);

class CModelessDialog : public CDialog {
    DECLARE_DYNAMIC(CModelessDialog)
public:
    CModelessDialog(CDialogManager* manager, UINT templateID, CWnd* parent);
    ~CModelessDialog() override;

    // Makes the window from the dialog's own template, without parent.
    virtual BOOL CreateDialogWindow() = 0;
    virtual int GetDialogType() const = 0;
    // The window, hidden since its last use, is about to be shown again.
    virtual void OnShowAgain() {}

    // Hides the dialog and leaves the GUI operation running (OK finishes it).
    void CloseDialog();
    // Hides the dialog and ends the drawing mode.
    void CancelDialog();
    // Hands the data to the running GUI operation of every view; true when all accepted it.
    bool ApplyToGUIOperation(const CGeometryData& data, bool finish, bool flag);
    CSolidraManager* GetSolidraManager() const;

    bool CheckMessages(bool report) { return m_dialogUtility.CheckMessages(report); }
    void ReportInvalidAngleUnits() const { m_dialogUtility.ReportInvalidAngleUnits(); }
    void ReportInvalidLengthUnits() const { m_dialogUtility.ReportInvalidLengthUnits(); }
    void ReportInvalidUnits() const { m_dialogUtility.ReportInvalidUnits(); }
    bool ParseAngle(const AString& text, Value& value, bool report)
    {
        return m_dialogUtility.ParseAngle(text, value, report);
    }
    bool ParseLength(const AString& text, Value& value, bool report)
    {
        return m_dialogUtility.ParseLength(text, value, report);
    }
    bool ParseUnitlessValue(const AString& text, Value& value, bool report)
    {
        return m_dialogUtility.ParseUnitlessValue(text, value, report);
    }
    bool ParseDimensionValue(const AString& text, Value& value, bool report)
    {
        return m_dialogUtility.ParseDimensionValue(text, value, report);
    }

    // The registry section below the module's key where the window
    // rectangle is kept ("RotateDlg"); empty: the placement is not kept.
    virtual AString GetPlacementKey() const { return AString(); }
    BOOL DestroyWindow() override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override { CancelDialog(); }
    void SaveWindowRect();
    void RestoreWindowRect();

    CDialogManager* m_dialogManager;
    CDialogUtility m_dialogUtility;
};
