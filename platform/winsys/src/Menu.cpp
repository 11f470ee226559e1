/*
 * Holds menus as trees, where a popup item owns its submenu, and tables that turn key presses into
 * command ids. Each Menu is a model of its own: a change is told to the observers of the menu that
 * holds the item, not to those of its parent. Calls that take an index work on one level, while
 * calls that take a command id go down into the submenus.
 */
#include "winsys/Menu.h"

namespace winsys {

// The base is built fresh instead of being copied, so observers of `other` do not follow the copy.
Menu::Menu(const Menu& other) : CModel()
{
    *this = other;
}

Menu& Menu::operator=(const Menu& other)
{
    // Assigning a menu to itself would otherwise clear the very items it is about to copy.
    if (this == &other)
        return *this;
    m_items.clear();
    for (const Item& item : other.m_items) {
        Item copy;
        copy.id = item.id;
        copy.text = item.text;
        copy.flags = item.flags;
        // The copy constructor runs again for each level, so the two trees share no submenu.
        if (item.popup)
            copy.popup = std::make_unique<Menu>(*item.popup);
        m_items.push_back(std::move(copy));
    }
    Notify(ModelChangeKind::kItems);
    return *this;
}

Menu::~Menu()
{
    Notify(ModelChangeKind::kDestroyed);
}

void Menu::AppendItem(UINT flags, int id, const std::wstring& text, std::unique_ptr<Menu> popup)
{
    InsertItem(m_items.size(), flags, id, text, std::move(popup));
}

void Menu::InsertItem(size_t index, UINT flags, int id, const std::wstring& text, std::unique_ptr<Menu> popup)
{
    // An index past the end appends: with 3 items, index 9 becomes 3.
    if (index > m_items.size())
        index = m_items.size();
    Item item;
    item.flags = flags;
    // Separators and popups carry no command, so their id is stored as 0 whatever the caller
    // passed.
    item.id = (flags & (MF_SEPARATOR | MF_POPUP)) ? 0 : id;
    item.text = (flags & MF_SEPARATOR) ? std::wstring() : text;
    // An item has a submenu exactly when it has MF_POPUP: a missing one is replaced by an empty
    // menu, and one passed without the flag is discarded.
    if (flags & MF_POPUP)
        item.popup = popup ? std::move(popup) : std::make_unique<Menu>();
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    Notify(ModelChangeKind::kItems, int(index));
}

bool Menu::RemoveItem(size_t index)
{
    if (index >= m_items.size())
        return false;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    // Observers are told after the removal, so this index now names the following item or the end
    // of the list.
    Notify(ModelChangeKind::kItems, int(index));
    return true;
}

void Menu::Clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    Notify(ModelChangeKind::kItems);
}

Menu* Menu::GetSubMenu(size_t index) const
{
    return index < m_items.size() ? m_items[index].popup.get() : nullptr;
}

const Menu::Item* Menu::FindCommand(int id) const
{
    // The search goes depth first in item order and the first match wins. The result points into
    // the item list, so it is good only until the menu holding it changes.
    for (const Item& item : m_items) {
        if (!(item.flags & (MF_SEPARATOR | MF_POPUP)) && item.id == id)
            return &item;
        if (item.popup)
            if (const Item* found = item.popup->FindCommand(id))
                return found;
    }
    return nullptr;
}

bool Menu::SetItemFlags(size_t index, UINT flags)
{
    if (index >= m_items.size())
        return false;
    // The flags that decide what an item is stay as they were, because its id, text and submenu
    // were set up to fit them. Only the remaining flags are replaced.
    const UINT kept = m_items[index].flags & (MF_SEPARATOR | MF_POPUP);
    m_items[index].flags = kept | (flags & ~(MF_SEPARATOR | MF_POPUP));
    Notify(ModelChangeKind::kItems, int(index));
    return true;
}

bool Menu::SetCommandFlag(int id, UINT flag, bool on)
{
    bool found = false;
    // The loop goes on after a match, so every item with this id changes, in submenus too, whereas
    // FindCommand stops at the first.
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        if (!(item.flags & (MF_SEPARATOR | MF_POPUP)) && item.id == id) {
            item.flags = on ? (item.flags | flag) : (item.flags & ~flag);
            Notify(ModelChangeKind::kItems, int(i));
            found = true;
        }
        if (item.popup && item.popup->SetCommandFlag(id, flag, on))
            found = true;
    }
    return found;
}

std::vector<int> Menu::GetCommandIDs() const
{
    std::vector<int> ids;
    for (const Item& item : m_items) {
        if (item.popup) {
            const std::vector<int> sub = item.popup->GetCommandIDs();
            ids.insert(ids.end(), sub.begin(), sub.end());
        } else if (!(item.flags & MF_SEPARATOR)) {
            ids.push_back(item.id);
        }
    }
    return ids;
}

void AcceleratorTable::Append(const AcceleratorTable& other)
{
    m_entries.insert(m_entries.end(), other.m_entries.begin(), other.m_entries.end());
}

int AcceleratorTable::Translate(int key, unsigned modifiers) const
{
    for (const Accelerator& entry : m_entries) {
        unsigned needed = 0;
        if (entry.flags & FSHIFT)
            needed |= MK_SHIFT_HELD;
        if (entry.flags & FCONTROL)
            needed |= MK_CONTROL_HELD;
        if (entry.flags & FALT)
            needed |= MK_ALT_HELD;
        // The modifiers must match exactly: an entry with only FCONTROL does not answer to Ctrl
        // and Shift together. The first match wins, so entries added by Append give way to earlier
        // ones.
        if (entry.key == key && needed == modifiers)
            return entry.command;
    }
    return -1;
}

} // namespace winsys
