/*
 * Looks up a module's strings, menus, accelerators, dialogs and custom data by number and finds
 * the path of the module's own binary. The Find methods lend pointers to entries held in the
 * module's maps, with null for an unknown id. The free Load functions build on them: they accept a
 * null instance and hand out copies, which the matching Destroy function deletes.
 */
#include "winsys/Resources.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

#include "Utf8.h"

namespace winsys {

std::wstring ModuleResources::GetModuleFileName() const
{
    // dladdr finds the loaded binary that contains the address m_anchor.
    Dl_info info{};
    if (!m_anchor || !dladdr(m_anchor, &info) || !info.dli_fname)
        return std::wstring();
    std::string path = info.dli_fname;
    // The main program is named by the loader as it was started; its real
    // file is the one the process runs.
    char resolved[4096];
    // If realpath fails, the loader's own name for the file is kept.
    if (realpath(path.c_str(), resolved))
        path = resolved;
    bool ok = true;
    std::wstring wide = utf8::FromUtf8(path, ok);
    // A path that is not valid UTF-8 gives an empty string, not the part decoded so far.
    return ok ? wide : std::wstring();
}

const std::wstring* ModuleResources::FindString(int id) const
{
    auto it = m_strings.find(id);
    return it == m_strings.end() ? nullptr : &it->second;
}

const Menu* ModuleResources::FindMenu(int id) const
{
    auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : &it->second;
}

const AcceleratorTable* ModuleResources::FindAccelerators(int id) const
{
    auto it = m_accelerators.find(id);
    return it == m_accelerators.end() ? nullptr : &it->second;
}

const DialogTemplate* ModuleResources::FindDialog(int id) const
{
    auto it = m_dialogs.find(id);
    return it == m_dialogs.end() ? nullptr : &it->second;
}

std::vector<int> ModuleResources::GetDialogIDs() const
{
    std::vector<int> ids;
    for (const auto& entry : m_dialogs)
        ids.push_back(entry.first);
    return ids;
}

const std::string* ModuleResources::FindCustom(const std::wstring& type, int id) const
{
    auto it = m_custom.find({type, id});
    return it == m_custom.end() ? nullptr : &it->second;
}

bool ModuleResources::HasCustomType(const std::wstring& type) const
{
    // The map's key needs an id as well as a type, so a search by type alone has to walk the
    // entries.
    for (const auto& [key, data] : m_custom)
        if (key.first == type)
            return true;
    return false;
}

} // namespace winsys

namespace winsys {

HACCEL LoadAccelerators(HINSTANCE instance, int id)
{
    const winsys::AcceleratorTable* table = instance ? instance->FindAccelerators(id) : nullptr;
    // The caller owns this copy, so deleting it leaves the module's table as it was.
    return table ? new winsys::AcceleratorTable(*table) : nullptr;
}

bool DestroyAcceleratorTable(HACCEL table)
{
    delete table;
    return table != nullptr;
}

HMENU LoadMenu(HINSTANCE instance, int id)
{
    const winsys::Menu* menu = instance ? instance->FindMenu(id) : nullptr;
    return menu ? new winsys::Menu(*menu) : nullptr;
}

bool DestroyMenu(HMENU menu)
{
    delete menu;
    return menu != nullptr;
}

bool LoadString(HINSTANCE instance, int id, std::wstring& text)
{
    const std::wstring* found = instance ? instance->FindString(id) : nullptr;
    // On failure `text` keeps its old value; a stored empty string still counts as found.
    if (!found)
        return false;
    text = *found;
    return true;
}

} // namespace winsys
