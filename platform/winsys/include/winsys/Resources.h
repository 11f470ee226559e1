#pragma once
// ModuleResources: the resources of one module (a program or a shared
// library): string table, menus, accelerator tables, dialog templates with
// their controls' rectangles, bitmaps and icons by id, and texts of other resource
// types by (type, id) such as the "REGISTRY" scripts of COM registration.
// A module makes its table once, from C++ tables of its own; the table
// stands for the module's instance handle (HINSTANCE), and knows the file
// the module was loaded from.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "winsys/Menu.h"
#include "winsys/Window.h"

namespace winsys {

struct DialogControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::kStatic;
    std::wstring text;
    Rect rect;
    unsigned style = 0;
};

struct DialogTemplate {
    std::wstring caption;
    Rect rect;
    std::vector<DialogControlTemplate> controls;
};

class ModuleResources {
public:
    // `name` is the module's name ("Solidra"); `anchor` is any address inside
    // the module's code or data, by which its file is found.
    ModuleResources(std::wstring name, const void* anchor) : m_name(std::move(name)), m_anchor(anchor) {}

    const std::wstring& GetName() const { return m_name; }
    // The path of the file the module was loaded from (empty when unknown).
    std::wstring GetModuleFileName() const;

    void AddString(int id, std::wstring text) { m_strings[id] = std::move(text); }
    void AddMenu(int id, Menu menu) { m_menus[id] = std::move(menu); }
    void AddAccelerators(int id, AcceleratorTable table) { m_accelerators[id] = std::move(table); }
    void AddDialog(int id, DialogTemplate dialog) { m_dialogs[id] = std::move(dialog); }
    void AddBitmap(int id) { m_bitmaps.insert(id); }
    void AddIcon(int id) { m_icons.insert(id); }
    void AddCustom(const std::wstring& type, int id, std::string data) { m_custom[{type, id}] = std::move(data); }

    // Each answers null (false) when the module has no such resource.
    const std::wstring* FindString(int id) const;
    const Menu* FindMenu(int id) const;
    const AcceleratorTable* FindAccelerators(int id) const;
    const DialogTemplate* FindDialog(int id) const;
    // The ids of the module's dialog templates, in increasing order.
    std::vector<int> GetDialogIDs() const;
    bool HasBitmap(int id) const { return m_bitmaps.count(id) > 0; }
    bool HasIcon(int id) const { return m_icons.count(id) > 0; }
    const std::string* FindCustom(const std::wstring& type, int id) const;
    bool HasCustomType(const std::wstring& type) const;

private:
    std::wstring m_name;
    const void* m_anchor;
    std::map<int, std::wstring> m_strings;
    std::map<int, Menu> m_menus;
    std::map<int, AcceleratorTable> m_accelerators;
    std::map<int, DialogTemplate> m_dialogs;
    std::set<int> m_bitmaps;
    std::set<int> m_icons;
    std::map<std::pair<std::wstring, int>, std::string> m_custom;
};

} // namespace winsys

using HINSTANCE = const winsys::ModuleResources*;

namespace winsys {
// The window system's calls on a module's resources. Each loaded object is
// a new copy that the caller gives back (DestroyAcceleratorTable,
// DestroyMenu); null when the module has no such resource.
HACCEL LoadAccelerators(HINSTANCE instance, int id);
bool DestroyAcceleratorTable(HACCEL table);
HMENU LoadMenu(HINSTANCE instance, int id);
bool DestroyMenu(HMENU menu);
// The string; false (and `text` untouched) when the module has none of that id.
bool LoadString(HINSTANCE instance, int id, std::wstring& text);
} // namespace winsys
