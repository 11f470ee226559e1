#pragma once
// CSelectObjectDlg: "Select Object": the model's top-level parts by name,
// the selected ones chosen in the list. Choosing parts in the list (several
// at once), or selecting and deselecting the parts whose names match a
// pattern ("*" any run, "?" one character), changes the live selection at
// once so the view shows it; faces, edges and other entities selected stay
// selected. OK keeps the selection; Cancel restores the one that existed
// when the dialog opened.
#include <vector>

#include "geomkernel/EntityIDList.h"
#include "mfc/Dialog.h"
#include "solidra/DialogControls.h"

class CSolidraManager;
class ISolidraDoc;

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
    // The current selection with the listed parts replaced by those chosen in the list.
    void SelectChosen();

    CSolidraManager* m_hub;
    CDataListBox m_list;
    CEntityIDList m_initialSelection;
    bool m_changed = false;
};

// CSelectFaceDlg: "Select Face": the faces of one top-level part, chosen
// in the object list, as "Face<id>", its selected faces chosen. Choosing
// faces (several at once) changes the live selection at once; other
// entities selected stay selected. A part without a body lists no face. OK
// keeps the selection; Cancel restores the one that existed when the
// dialog opened.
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

// What the two coordinate-system choosers share: a list of systems in
// model order; the one chosen is previewed by selecting it (the document's
// property tabs and views follow, when it has a document); Cancel brings
// back the coordinate systems selected before. GetChosenID is
// id::invalidID when nothing was chosen.
class CCoordinateSystemChoiceDlg : public CDialog {
public:
    int GetChosenID() const { return m_chosenID; }
    // The document whose property tabs and views show each preview.
    void SetDocument(ISolidraDoc* document) { m_document = document; }

protected:
    CCoordinateSystemChoiceDlg(UINT templateID, int listID, CSolidraManager* hub, CWnd* parent);
    // Lists the systems; nothing is chosen yet.
    void Fill(const std::vector<int>& systems);
    void OnCancel() override;
    BOOL OnCommand(UINT id, int code) override;

    CSolidraManager* m_hub;
    int m_chosenID;

private:
    void Preview(const std::vector<int>& systems);

    int m_listID;
    ISolidraDoc* m_document = nullptr;
    std::vector<int> m_ids; // the list's systems, in list order
    std::vector<int> m_initialSystems;
    bool m_filled = false;
};

// CSelectCSDlg: "Select Coordinate System": the model's coordinate systems,
// each with the image of its kind (0 global, 1 relative, 2 on a face).
// In edit mode (0) the global system is refused (message 124 of group
// 120074) and the dialog stays open; in working mode (1) every system is
// taken.
class CSelectCSDlg : public CCoordinateSystemChoiceDlg {
public:
    static constexpr int kGlobalNotEditable = 124;
    static constexpr int kGlobalNotEditableGroup = 120074;
    static constexpr int kGlobalImage = 0, kRelativeImage = 1, kFaceImage = 2;
    CSelectCSDlg(CSolidraManager* hub, int mode, CWnd* parent = nullptr);
    // The image of the item at the index (-1 outside the list).
    int GetItemImage(int index) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int m_mode;
    std::vector<int> m_images; // of the listed systems
};

// CSelectFCSDialog: "Select CS": the coordinate systems made on the first
// selected face.
class CSelectFCSDialog : public CCoordinateSystemChoiceDlg {
public:
    explicit CSelectFCSDialog(CSolidraManager* hub, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
};

// CSelectListDlg: "Reassign Entity List": the model's entity lists but the
// built-in list of all objects, in model order, several chosen at once.
// Object lists show image 0, face lists image 1. OK gives the chosen lists'
// IDs in list order (none when nothing was chosen).
class CSelectListDlg : public CDialog {
public:
    static constexpr int kObjectListImage = 0;
    static constexpr int kFaceListImage = 1;
    explicit CSelectListDlg(CSolidraManager* hub, CWnd* parent = nullptr);
    const std::vector<int>& GetChosenIDs() const { return m_chosenIDs; }
    // The image of the item at the index (-1 outside the list).
    int GetItemImage(int index) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CSolidraManager* m_hub;
    std::vector<int> m_ids;    // the listed lists, in list order
    std::vector<int> m_images; // their images
    std::vector<int> m_chosenIDs;
};
