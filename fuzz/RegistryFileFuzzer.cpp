// The registry file on any text: it reads or is refused, and what it reads
// writes a text that reads back to the same text. Every key and value of what
// was read is visited, and a refused text leaves the tree as it was.
#include "FuzzSupport.h"
#include "winsys/Registry.h"

namespace {

using winsys::RegistryTree;
using winsys::RegistryValue;

// Visits the key and everything below it; the number of values seen.
size_t Visit(const RegistryTree& tree, const std::wstring& path)
{
    size_t values = 0;
    for (const std::wstring& name : tree.GetValueNames(path)) {
        fuzz::Require(tree.GetValue(path, name).has_value(), "a listed value is found by its name");
        ++values;
    }
    for (const std::wstring& sub : tree.GetSubKeys(path))
        values += Visit(tree, path + L"\\" + sub);
    return values;
}

std::vector<fuzz::Seed> Seeds()
{
    RegistryTree tree;
    const std::wstring app = L"HKEY_CURRENT_USER\\Software\\Tarvex\\3D Editors\\Preferences\\Solidra";
    tree.SetValue(app, L"Padding", {RegistryValue::Type::kString, L"0 0 0 0 0 0 0 0 0 0 0 0", 0});
    tree.SetValue(app, L"SnapMode", {RegistryValue::Type::kDword, L"", 31});
    tree.SetValue(app, L"Quoted", {RegistryValue::Type::kString, L"a \"b\" \\ c\n\td\u00e9", 0});
    tree.SetValue(L"HKEY_CLASSES_ROOT\\CLSID\\{0}", L"", {RegistryValue::Type::kString, L"default", 0});
    tree.CreateKey(L"HKEY_LOCAL_MACHINE\\Software\\Empty");
    return {{"preferences", tree.ToText()}};
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegistryTree tree;
    tree.SetValue(L"HKEY_CURRENT_USER\\Before", L"Kept", {RegistryValue::Type::kDword, L"", 7});
    const std::string before = tree.ToText();
    std::string error;
    if (!tree.FromText(fuzz::Text(data, size), &error)) {
        fuzz::Require(!error.empty(), "a refused text says why");
        fuzz::Require(tree.ToText() == before, "a refused text leaves the tree as it was");
        return 0;
    }
    for (const wchar_t* root : {winsys::kHKeyClassesRoot, winsys::kHKeyCurrentUser, winsys::kHKeyLocalMachine})
        Visit(tree, root);
    const std::string written = tree.ToText();
    RegistryTree reread;
    fuzz::Require(reread.FromText(written, &error), "a tree that was read reads again once written");
    fuzz::Require(reread.ToText() == written, "a tree read from its own text writes the same text");
    return 0;
}
