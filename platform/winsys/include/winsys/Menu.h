#pragma once
// Menu and AcceleratorTable: the menu and key-accelerator objects of the
// window system. A menu holds items in order (command items, separators and
// pop-ups that own their sub-menu); every change is told to its observers.
// An accelerator table maps keys with modifiers to command ids.
#include <memory>
#include <string>
#include <vector>

#include "winsys/Model.h"
#include "winsys/WinTypes.h"

// Item flags of menus.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;

namespace winsys {

class Menu : public CModel {
public:
    struct Item {
        int id = 0; // command id; 0 for separators and pop-ups
        std::wstring text;
        UINT flags = MF_STRING;
        std::unique_ptr<Menu> popup; // the sub-menu of a pop-up
    };

    Menu() = default;
    // A deep copy, without observers.
    Menu(const Menu& other);
    Menu& operator=(const Menu& other);
    ~Menu() override;

    size_t GetItemCount() const { return m_items.size(); }
    const Item& GetItem(size_t index) const { return m_items[index]; }
    // Appends a command item, a separator (MF_SEPARATOR) or a pop-up
    // (MF_POPUP with the sub-menu, which the menu takes).
    void AppendItem(UINT flags, int id, const std::wstring& text, std::unique_ptr<Menu> popup = nullptr);
    void InsertItem(size_t index, UINT flags, int id, const std::wstring& text, std::unique_ptr<Menu> popup = nullptr);
    bool RemoveItem(size_t index);
    void Clear();
    // The sub-menu of item `index`, or null.
    Menu* GetSubMenu(size_t index) const;
    // The first item with the command id, searched through the sub-menus
    // too; null when none.
    const Item* FindCommand(int id) const;
    bool SetItemFlags(size_t index, UINT flags);
    // Sets or clears the flag of every item with the command id; false when none has it.
    bool SetCommandFlag(int id, UINT flag, bool on);
    // Every command id of the menu and its sub-menus, in order.
    std::vector<int> GetCommandIDs() const;

private:
    std::vector<Item> m_items;
};

struct Accelerator {
    uint8_t flags = FVIRTKEY; // FVIRTKEY, FSHIFT, FCONTROL, FALT
    int key = 0;              // key code (FVIRTKEY) or character
    int command = 0;
};

class AcceleratorTable {
public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(std::vector<Accelerator> entries) : m_entries(std::move(entries)) {}

    const std::vector<Accelerator>& GetEntries() const { return m_entries; }
    void Append(const Accelerator& entry) { m_entries.push_back(entry); }
    void Append(const AcceleratorTable& other);
    // The command of the first entry that matches the key with exactly these
    // modifiers held (MK_..._HELD), or -1.
    int Translate(int key, unsigned modifiers) const;

private:
    std::vector<Accelerator> m_entries;
};

} // namespace winsys
