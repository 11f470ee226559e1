#pragma once
// CBooleanDlg: "Subtract" or "Imprint". Splits the selected parts into blank
// parts (the first selected part at the start) and tool parts (the others),
// moved between the two lists with "-->" and "<--", which move every item
// chosen in the list; each change previews the chosen parts (the tools', then
// the blanks') as the view's selection (the caller restores the selection on
// Cancel). Enter in the pattern edit under a list chooses exactly the names
// of that list that match the pattern (* and ?), when any does; it does not
// press OK. While a pattern edit has the focus or its text changes OK is not
// the default button; it is again when the focus leaves the edits for
// anything but the other pattern edit, and Enter elsewhere presses it. OK
// needs at least one part in each list, else it says which list is empty
// and stays open.
#include <vector>

#include "mfc/Dialog.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogUtility.h"

class ISolidra;

class CBooleanDlg : public CDialog {
public:
    enum Kind { kSubtract = 0, kImprint = 1 };
    static const wchar_t* const kNoBlankMessage; // "Invalid selection for blank parts!"
    static const wchar_t* const kNoToolMessage;  // "Invalid selection for tool parts!"

    CBooleanDlg(const std::vector<int>& partIDs, ISolidra* editor, CWnd* parent = nullptr, int kind = kSubtract);
    std::vector<int> GetBlankPartIDs() const { return m_blankIDs; }
    std::vector<int> GetToolPartIDs() const { return m_toolIDs; }
    bool m_cloneTools = false;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    void Move(CDataListBox& from, CDataListBox& to);
    // Chooses the list's items whose names match the pattern edit's text.
    void ChooseByPattern(CDataListBox& list, int patternEdit);
    void EnableArrows();
    // OK as the default button (Enter presses it) or not.
    void SetOKDefault(bool isDefault);
    bool IsOKDefault();
    bool IsPatternEdit(const winsys::Window* window);
    void Preview();
    AString NameOf(int partID) const;

    ISolidra* m_editor;
    int m_kind;
    std::vector<int> m_blankIDs;
    std::vector<int> m_toolIDs;
    bool m_initialising = true;
    CDataListBox m_blankList;
    CDataListBox m_toolList;
};
