/*
 * Asks for the plane, and for a split also which side to keep and which objects to cut, through
 * groups of radio buttons. The order of each group's vector defines the codes: OnInitDialog turns
 * a code into a button, and OnOK turns the checked button back into a code. The members hold the
 * answer once the dialog has ended with IDOK.
 */
#include "solidra/SplitSectionDlg.h"

#include <vector>

#include "solidra/DialogControls.h"
#include "solidra/DialogResourceIDs.h"

namespace {
const std::vector<int> kSplitPlaneRadios = {IDC_PLANE_XY, IDC_PLANE_YZ, IDC_PLANE_XZ};
const std::vector<int> kSplitSideRadios = {IDC_SIDE_BOTH, IDC_SIDE_POSITIVE, IDC_SIDE_NEGATIVE}; // by side code
const std::vector<int> kSplitObjectRadios = {IDC_SPLIT_ENTIRE, IDC_SPLIT_CROSSING};

// Maps a code to a control ID, for example plane 1 to IDC_PLANE_YZ. A code outside the group gives
// 0 instead of reading past the vector.
int RadioOfCode(const std::vector<int>& group, int code)
{
    return code >= 0 && code < int(group.size()) ? group[size_t(code)] : 0;
}
} // namespace

CSplitDlg::CSplitDlg(int plane, const AString& title, CWnd* parent)
    : CDialog(IDD_SPLIT, parent), m_plane(plane), m_title(title)
{
}

BOOL CSplitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_title.c_str());
    dialogcontrols::CheckRadio(*this, kSplitPlaneRadios, RadioOfCode(kSplitPlaneRadios, m_plane));
    // Side and object scope start from fixed choices; just the plane comes from the caller.
    dialogcontrols::CheckRadio(*this, kSplitSideRadios, IDC_SIDE_POSITIVE);
    dialogcontrols::CheckRadio(*this, kSplitObjectRadios, IDC_SPLIT_ENTIRE);
    return TRUE;
}

BOOL CSplitDlg::OnCommand(UINT id, int code)
{
    // The groups are tried in turn, and the first that accepts the click ends the search. Keeping
    // them separate lets a click change one group without clearing the others.
    if (dialogcontrols::FollowRadioClick(*this, kSplitPlaneRadios, int(id)) ||
        dialogcontrols::FollowRadioClick(*this, kSplitSideRadios, int(id)) ||
        dialogcontrols::FollowRadioClick(*this, kSplitObjectRadios, int(id)))
        return TRUE;
    return CDialog::OnCommand(id, code);
}

void CSplitDlg::OnOK()
{
    // A negative result means no button is checked, and the member then keeps its earlier value.
    if (const int plane = dialogcontrols::CheckedRadio(*this, kSplitPlaneRadios); plane >= 0)
        m_plane = plane;
    if (const int side = dialogcontrols::CheckedRadio(*this, kSplitSideRadios); side >= 0)
        m_side = side;
    // Index 1 is IDC_SPLIT_CROSSING. Index 0, or nothing checked, means entire.
    m_crossingOnly = dialogcontrols::CheckedRadio(*this, kSplitObjectRadios) == 1;
    EndDialog(IDOK);
}

CSectionDlg::CSectionDlg(int plane, CWnd* parent) : CDialog(IDD_SECTION, parent), m_plane(plane) {}

BOOL CSectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    dialogcontrols::CheckRadio(*this, kSplitPlaneRadios, RadioOfCode(kSplitPlaneRadios, m_plane));
    return TRUE;
}

BOOL CSectionDlg::OnCommand(UINT id, int code)
{
    if (dialogcontrols::FollowRadioClick(*this, kSplitPlaneRadios, int(id)))
        return TRUE;
    return CDialog::OnCommand(id, code);
}

void CSectionDlg::OnOK()
{
    if (const int plane = dialogcontrols::CheckedRadio(*this, kSplitPlaneRadios); plane >= 0)
        m_plane = plane;
    EndDialog(IDOK);
}
