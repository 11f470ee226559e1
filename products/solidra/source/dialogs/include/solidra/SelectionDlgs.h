#pragma once
// CSelectObjectDlg: "Select Object": the model's top-level parts by name.
// Choosing a part in the list, or selecting and deselecting the parts whose
// names match a pattern ("*" any run, "?" one character), changes the live
// selection at once so the view shows it; faces, edges and other entities
// selected stay selected. OK keeps the selection; Cancel restores the one
// that existed when the dialog opened.
#include <set>

#include "geomkernel/EntityIDList.h"
#include "mfc/Dialog.h"
#include "solidra/DialogControls.h"

class CSolidraManager;

class CSelectObjectDlg : public CDialog {
public:
    static constexpr int kSelectCommand = 47386;
    static constexpr int kDeselectCommand = 47387;
    explicit CSelectObjectDlg(CSolidraManager* hub, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL OnCommand(UINT id, int code) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    // Selects or deselects the parts whose names match the pattern.
    void ApplyPattern(bool select);
    void OnListChanged();
    // The current selection with the listed parts replaced by `chosen`.
    void SelectChosen();

    CSolidraManager* m_hub;
    CDataListBox m_list;
    CEntityIDList m_initialSelection;
    std::set<int> m_chosen;
    bool m_changed = false;
};

// CSelectFaceDlg: "Select Face": the faces of one top-level part, chosen
// in the object list, as "Face<id>". Choosing a face changes the live
// selection at once; other entities selected stay selected. A part without
// a body lists no face. OK keeps the selection; Cancel restores the one
// that existed when the dialog opened.
class CSelectFaceDlg : public CDialog {
public:
    explicit CSelectFaceDlg(CSolidraManager* hub, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void OnObjectChanged();
    void OnFaceChanged();

    CSolidraManager* m_hub;
    CDataListBox m_objects;
    CDataListBox m_faces;
    CEntityIDList m_initialSelection;
    bool m_changed = false;
};
