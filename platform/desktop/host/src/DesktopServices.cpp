/*
 * Holds the state behind the host's message, progress, toolbar, status and property windows, apart
 * from any drawing. Where a change is announced, Notify comes after the state is in place, so a
 * listener reads the new values; its optional index tells which item changed. Toolbars for
 * user-defined primitives need an order of calls: create the bar and register the command's image,
 * then add the button.
 */
#include "desktop/DesktopServices.h"

#include <algorithm>

#include "desktop/MessageTexts.h"
#include "ventari/ProgressMonitor.h"

using winsys::ModelChangeKind;

// ---- message window ----

CMessageWindow::CMessageWindow()
{
    AddHostMessageTexts(m_catalog);
}

// Keeps two lists: m_messages is the current queue, which can be cleared, saved and restored,
// while m_allPosted keeps every message added. The third message in the queue is announced with
// index 2.
void CMessageWindow::AddMessage(const TarvexMessage& message)
{
    m_messages.push_back(message);
    m_allPosted.push_back(message);
    Notify(ModelChangeKind::kItems, int(m_messages.size()) - 1);
}

AString CMessageWindow::FormatMessageText(const TarvexMessage& message) const
{
    return m_catalog.Format(message);
}

void CMessageWindow::ClearMessages()
{
    m_messages.clear();
    Notify(ModelChangeKind::kItems);
}

std::vector<TarvexMessage> CMessageWindow::SaveQueue()
{
    std::vector<TarvexMessage> saved = std::move(m_messages);
    // Puts the moved-from list into a known empty state before listeners look at it.
    m_messages.clear();
    Notify(ModelChangeKind::kItems);
    return saved;
}

// Replaces the queue rather than adding to it: messages that came in since SaveQueue leave the
// queue and remain only in m_allPosted.
void CMessageWindow::RestoreQueue(std::vector<TarvexMessage> saved)
{
    m_messages = std::move(saved);
    Notify(ModelChangeKind::kItems);
}

// Looks at the current queue only, so cleared or saved messages do not count.
int CMessageWindow::Count(int catalog, int messageID) const
{
    return int(std::count_if(m_messages.begin(), m_messages.end(),
                             [&](const TarvexMessage& m) { return m.IsSame(catalog, messageID); }));
}

// ---- progress window ----

void CProgressWindow::OnMonitorOpened(CProgressMonitor& monitor, const AString& title)
{
    m_open.push_back({&monitor});
    // One flag serves all monitors, so opening another, even a nested one, also withdraws a
    // pending abort request.
    m_abortRequested = false;
    Notify(ModelChangeKind::kItems, int(m_open.size()) - 1);
}

void CProgressWindow::OnMonitorChanged(CProgressMonitor& monitor)
{
    ++m_changes;
    Notify(ModelChangeKind::kRange);
}

void CProgressWindow::OnMonitorClosed(CProgressMonitor& monitor)
{
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(), [&](const Entry& e) { return e.monitor == &monitor; }),
                 m_open.end());
    // The flag outlives an inner monitor: with two open and an abort requested, closing one still
    // lets the other see the request.
    if (m_open.empty())
        m_abortRequested = false;
    Notify(ModelChangeKind::kItems);
}

bool CProgressWindow::IsAbortRequested(CProgressMonitor& monitor)
{
    return m_abortRequested;
}

// ---- toolbars ----

namespace {
// Copies the entries, so the caller's table need not outlive the call. A null table gives an empty
// list.
std::vector<ToolBarIDs> CopyButtons(const ToolBarIDs* buttons)
{
    std::vector<ToolBarIDs> out;
    if (!buttons)
        return out;
    // The table ends with an all-zero entry; 4096 entries at most.
    for (size_t i = 0; i < 4096; ++i) {
        const ToolBarIDs& b = buttons[i];
        // All four fields must be zero to end the table; an entry with commandID 0 but some other
        // field set is copied like the rest.
        if (b.commandID == 0 && b.imageID == 0 && b.state == 0 && b.reserved == 0)
            break;
        out.push_back(b);
    }
    return out;
}
} // namespace

// A command ID has one combo box: a second request is refused and the first stays unchanged. The
// control gets the minimum height, while dropHeight is only recorded.
bool CToolbarService::AddComboBox(int commandID, int width, int minimumHeight, int dropHeight, UINT style)
{
    if (m_combos.count(commandID))
        return false;
    ComboBox& combo = m_combos[commandID];
    combo.width = width;
    combo.minimumHeight = minimumHeight;
    combo.dropHeight = dropHeight;
    combo.style = style;
    combo.control = std::make_unique<winsys::Window>(winsys::ControlKind::kComboBox, L"ComboBox", nullptr, commandID);
    combo.control->SetRect({0, 0, width, minimumHeight});
    combo.control->SetStyle(style);
    Notify(ModelChangeKind::kChildren);
    return true;
}

winsys::Window* CToolbarService::GetComboBox(int commandID)
{
    auto it = m_combos.find(commandID);
    return it == m_combos.end() ? nullptr : it->second.control.get();
}

// Refuses a null table or an empty name, but not a name already in use. The buttons are copied;
// `resources` is kept as the bare pointer.
bool CToolbarService::CreateToolbar(const AString& name, const ToolBarIDs* buttons, const AString& ownerTitle,
                                    const void* resources, bool shownByDefault)
{
    if (!buttons || name.empty())
        return false;
    m_toolbars.push_back({name, ownerTitle, CopyButtons(buttons), resources, shownByDefault});
    Notify(ModelChangeKind::kItems, int(m_toolbars.size()) - 1);
    return true;
}

// Records the attachment by names only and does not check that such a toolbar exists.
bool CToolbarService::AttachToolbar(const AString& ownerTitle, const AString& name, const ToolBarIDs* buttons)
{
    if (!buttons || name.empty())
        return false;
    m_attachments.push_back({ownerTitle, name, CopyButtons(buttons)});
    Notify(ModelChangeKind::kItems);
    return true;
}

// One name per owner: a later declaration replaces the earlier one.
bool CToolbarService::DeclareUserDefinedPrimitiveToolbar(const AString& ownerTitle, const AString& name)
{
    m_udpToolbars[ownerTitle] = name;
    Notify(ModelChangeKind::kItems);
    return true;
}

// An owner has one such bar. Creating it again, even for another group, drops its buttons and
// destroys the former window, so a pointer returned earlier must no longer be used.
winsys::Window* CToolbarService::CreateUserDefinedPrimitiveToolbar(const AString& groupText, const AString& ownerTitle)
{
    if (groupText.empty() || ownerTitle.empty())
        return nullptr;
    UserDefinedPrimitiveToolbar& toolbar = m_udpBars[ownerTitle];
    toolbar.groupText = groupText;
    toolbar.commands.clear();
    toolbar.floating = false;
    toolbar.bar = std::make_unique<winsys::Window>(winsys::ControlKind::kStatic, ownerTitle + L" " + groupText, nullptr, 0);
    Notify(ModelChangeKind::kItems);
    return toolbar.bar.get();
}

// The group text has to match the owner's present bar; otherwise nothing is removed. Success
// destroys the window.
bool CToolbarService::RemoveUserDefinedPrimitiveToolbar(const AString& groupText, const AString& ownerTitle)
{
    const auto found = m_udpBars.find(ownerTitle);
    if (found == m_udpBars.end() || found->second.groupText != groupText)
        return false;
    m_udpBars.erase(found);
    Notify(ModelChangeKind::kItems);
    return true;
}

// Needs the owner's bar with this group text and an image registered for the command. The same
// command may be added more than once.
bool CToolbarService::AddUserDefinedPrimitiveButton(const AString& groupText, const AString& ownerTitle, int commandID)
{
    const auto found = m_udpBars.find(ownerTitle);
    if (found == m_udpBars.end() || found->second.groupText != groupText || !m_commandImages.count(commandID))
        return false;
    found->second.commands.push_back(commandID);
    Notify(ModelChangeKind::kItems);
    return true;
}

bool CToolbarService::FloatToolbar(winsys::Window* bar, int left, int top, DWORD style)
{
    for (auto& [owner, toolbar] : m_udpBars)
        if (bar && toolbar.bar.get() == bar) {
            const winsys::Rect place = bar->GetRect();
            // Moves the bar and keeps its size: {10, 20, 110, 50} floated to 200, 300 becomes
            // {200, 300, 300, 330}.
            bar->SetRect({left, top, left + place.right - place.left, top + place.bottom - place.top});
            toolbar.floating = true;
            toolbar.floatStyle = style;
            Notify(ModelChangeKind::kItems);
            return true;
        }
    return false;
}

// Registering a command again replaces its image and texts. No listener is told of it.
bool CToolbarService::RegisterCommandImage(int commandID, const AString& imageFile, const AString& toolTip,
                                           const AString& statusText)
{
    if (m_refuseImages || imageFile.empty())
        return false;
    m_commandImages[commandID] = {imageFile, toolTip, statusText};
    return true;
}

const CToolbarService::UserDefinedPrimitiveToolbar*
CToolbarService::FindUserDefinedPrimitiveToolbar(const AString& ownerTitle) const
{
    const auto found = m_udpBars.find(ownerTitle);
    return found == m_udpBars.end() ? nullptr : &found->second;
}

// The pointers lead into m_toolbars itself, not to copies, and keep the order of creation.
std::vector<const CToolbarService::Toolbar*> CToolbarService::GetToolbarsOf(const AString& owner) const
{
    std::vector<const Toolbar*> out;
    for (const Toolbar& t : m_toolbars)
        if (t.owner == owner)
            out.push_back(&t);
    return out;
}

// ---- status bar ----

void CStatusBar::SetPromptText(const AString& text)
{
    // An unchanged text is not announced, which spares listeners a needless update.
    if (m_prompt == text)
        return;
    m_prompt = text;
    Notify(ModelChangeKind::kText);
}

void CStatusBar::SetPanes(const std::vector<Pane>& panes)
{
    m_panes = panes;
    Notify(ModelChangeKind::kItems);
}

// Replaces the first pane with the same id and announces its index. An unknown id gives false; no
// pane is added.
bool CStatusBar::SetPane(const Pane& pane)
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == pane.id) {
            m_panes[i] = pane;
            Notify(ModelChangeKind::kItems, int(i));
            return true;
        }
    return false;
}

void CStatusBar::RemovePanes()
{
    if (m_panes.empty())
        return;
    m_panes.clear();
    Notify(ModelChangeKind::kItems);
}

// ---- property manager ----

void CPropertyManager::RegisterPropOwner(IPropOwner* owner)
{
    // Null and repeated owners are ignored, so one UnregisterPropOwner is enough to remove an
    // owner.
    if (owner && std::find(m_owners.begin(), m_owners.end(), owner) == m_owners.end()) {
        m_owners.push_back(owner);
        Notify(ModelChangeKind::kItems);
    }
}

void CPropertyManager::UnregisterPropOwner(IPropOwner* owner)
{
    auto it = std::find(m_owners.begin(), m_owners.end(), owner);
    if (it == m_owners.end())
        return;
    m_owners.erase(it);
    // Cleared before Notify, so that no listener finds an owner as current that is no longer
    // registered.
    if (m_current == owner)
        m_current = nullptr;
    Notify(ModelChangeKind::kItems);
}

// Null is accepted and means no current owner; any other must be registered first, or the present
// choice stays and the result is false. Setting the same owner again still notifies.
bool CPropertyManager::SetCurrentOwner(IPropOwner* owner)
{
    if (owner && std::find(m_owners.begin(), m_owners.end(), owner) == m_owners.end())
        return false;
    m_current = owner;
    Notify(ModelChangeKind::kSelection);
    return true;
}
