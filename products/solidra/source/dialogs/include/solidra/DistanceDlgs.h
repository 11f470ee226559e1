#pragma once
// The face and edge distance dialogs: one or two lengths, each typed in an
// edit beside a unit combo box, asked before a local face or edge operation
// is applied to the selection. A bare number takes the chosen unit; a
// length with its unit, a design variable or an expression is read as it
// stands. OK reads every field; when one is no length, the problems are
// shown and the dialog stays open with nothing taken. The chamfer and
// fillet dialogs start from the values last accepted in the process.
#include <memory>
#include <vector>

#include "mfc/Dialog.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogUtility.h"

class ISolidra;

class CDistanceDlg : public CDialog {
public:
    const Value& GetDistance(size_t field = 0) const { return m_values.at(field); }

protected:
    struct Field {
        int edit;
        int units;
    };
    CDistanceDlg(UINT templateID, ISolidra* editor, std::vector<Field> fields, std::vector<Value> values);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Called with the values read at OK (the chamfer and fillet remember them).
    virtual void OnAccepted() {}
    Value LengthOf(double modelLength) const;

    CDialogUtility m_utility;
    std::vector<Value> m_values;

private:
    std::vector<std::unique_ptr<CLengthField>> m_fields;
};

class COffsetDlg : public CDistanceDlg {
public:
    explicit COffsetDlg(ISolidra* editor, CWnd* parent = nullptr);
};

class CMoveFaceDlg : public CDistanceDlg {
public:
    explicit CMoveFaceDlg(ISolidra* editor, CWnd* parent = nullptr);
};

class CMoveEdgeDlg : public CMoveFaceDlg {
public:
    explicit CMoveEdgeDlg(ISolidra* editor, CWnd* parent = nullptr) : CMoveFaceDlg(editor, parent) {}

protected:
    BOOL OnInitDialog() override;
};

class CChamferDlg : public CDistanceDlg {
public:
    explicit CChamferDlg(ISolidra* editor, CWnd* parent = nullptr);
    // The process remembers the last accepted chamfer value (reset for tests).
    static void ResetRememberedForTests();

protected:
    void OnAccepted() override;
};

class CFilletDlg : public CDistanceDlg {
public:
    explicit CFilletDlg(ISolidra* editor, CWnd* parent = nullptr);
    const Value& GetRadius() const { return m_values.at(0); }
    const Value& GetSetback() const { return m_values.at(1); }
    // The process remembers the last accepted radius and setback (reset for tests).
    static void ResetRememberedForTests();

protected:
    void OnAccepted() override;
};
