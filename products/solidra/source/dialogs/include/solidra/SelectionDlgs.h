#pragma once
// CSelectObjectDlg: "Select Object": the model's top-level parts by name.
// Choosing a part in the list, or selecting and deselecting the parts whose
// names match a pattern ("*" any run, "?" one character), changes the live
// selection at once so the view shows it; faces, edges and other entities
// selected stay selected. OK keeps the selection; Cancel restores the one
// that existed when the dialog opened.
#include <set>
#include <vector>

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

// CSelectCSDlg: "Select Coordinate System": the model's coordinate systems
// in model order. The one chosen is previewed by selecting it; Cancel
// brings back the coordinate systems selected before. In edit mode (0) the
// global system is refused (message 124 of group 120074) and the dialog
// stays open; in working mode (1) every system is taken. GetChosenID is
// id::invalidID when nothing was chosen.
class CSelectCSDlg : public CDialog {
public:
    static constexpr int kGlobalNotEditable = 124;
    static constexpr int kGlobalNotEditableGroup = 120074;
    CSelectCSDlg(CSolidraManager* hub, int mode, CWnd* parent = nullptr);
    int GetChosenID() const { return m_chosenID; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void Preview(const std::vector<int>& systems);

    CSolidraManager* m_hub;
    int m_mode;
    int m_chosenID;
    std::vector<int> m_ids; // the list's systems, in list order
    std::vector<int> m_initialSystems;
    bool m_filled = false;
};
