/*
 * Tests the registry through its static calls and through the text form it is stored in. Most
 * tests write with Registry and read back, either at once or after Reload, which takes the
 * contents from the file again and so stands for a new session. RegistryTree turns the same
 * contents into text with ToText and back with FromText, and a text is taken as a whole or not at
 * all. The last test uses trees of its own and needs neither the shared registry nor a file.
 */
#include <fstream>
#include <sstream>

#include "WinsysTestSupport.h"

using winsys::Registry;
using winsys::RegistryTree;
using winsys::RegistryValue;

using RegistryTest = WinsysTest;

TEST_F(RegistryTest, ValuesAndKeysIgnoreCaseAndKeepTheirSpelling)
{
    const std::wstring key = L"HKEY_CURRENT_USER\\Software\\Tarvex\\3D Editors";
    EXPECT_TRUE(Registry::SetDword(key, L"SnapMode", 31));
    EXPECT_TRUE(Registry::SetString(key, L"RenderMode", L"SmoothShade"));
    EXPECT_EQ(Registry::GetDword(L"hkey_current_user\\SOFTWARE\\tarvex\\3d editors", L"snapmode"), 31u);
    EXPECT_EQ(Registry::GetString(key, L"RENDERMODE"), L"SmoothShade");
    // A value of the other type reads as absent.
    EXPECT_FALSE(Registry::GetString(key, L"SnapMode"));
    // The key is asked for in lower case, but the answer has the spelling it was created with.
    EXPECT_EQ(Registry::GetSubKeys(L"HKEY_CURRENT_USER\\software"), std::vector<std::wstring>{L"Tarvex"});
    // SnapMode was written first and is listed second, so the names do not come in the order of
    // writing.
    EXPECT_EQ(Registry::GetValueNames(key), (std::vector<std::wstring>{L"RenderMode", L"SnapMode"}));
    EXPECT_TRUE(Registry::DeleteValue(key, L"snapmode"));
    EXPECT_FALSE(Registry::GetDword(key, L"SnapMode"));
    // Deleting a key takes its subkeys along, here "3D Editors", and leaves its parent.
    EXPECT_TRUE(Registry::DeleteKey(L"HKEY_CURRENT_USER\\Software\\Tarvex"));
    EXPECT_FALSE(Registry::KeyExists(key));
    EXPECT_TRUE(Registry::KeyExists(L"HKEY_CURRENT_USER\\Software"));
}

TEST_F(RegistryTest, RefusesPathsOutsideTheRoots)
{
    // In turn: no path, an unknown root, an empty part between two backslashes, an empty part at
    // the end, and a line break inside a name.
    for (const wchar_t* path : {L"", L"HKEY_NOWHERE\\A", L"HKEY_CURRENT_USER\\\\A", L"HKEY_CURRENT_USER\\A\\",
                                L"HKEY_CURRENT_USER\\line\nbreak"})
        EXPECT_FALSE(Registry::SetDword(path, L"x", 1)) << std::string(path, path + wcslen(path));
    // A root cannot be deleted itself, only the keys below it.
    EXPECT_FALSE(Registry::DeleteKey(L"HKEY_CURRENT_USER"));
    EXPECT_FALSE(Registry::SetDword(L"HKEY_CURRENT_USER\\A", L"bad\tname", 1));
}

TEST_F(RegistryTest, EveryChangeReachesTheFileAndANewSessionReadsIt)
{
    const std::wstring key = L"HKEY_CLASSES_ROOT\\CLSID\\{4ABE3974-A6C4-11D4-815F-00104B2A74E1}";
    // Holds what the quoted text form could break on: quotes, a backslash, a tab, a line break, a
    // control character and characters outside ASCII. Such characters are allowed in a value's
    // data, although a tab in its name is refused.
    const std::wstring odd = L"tab\there \"quoted\" back\\slash\nline \u00e9\u4e2d \U0001F600 \x01";
    // An empty value name is accepted, unlike an empty key path.
    Registry::SetString(key, L"", L"solidradll Class");
    Registry::SetString(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    Registry::SetString(key, L"odd", odd);
    Registry::SetDword(key, L"max", 0xFFFFFFFFu);
    Registry::Reload();
    EXPECT_EQ(Registry::GetString(key, L""), L"solidradll Class");
    EXPECT_EQ(Registry::GetString(key + L"\\inprocserver32", L"ThreadingModel"), L"Apartment");
    EXPECT_EQ(Registry::GetString(key, L"odd"), odd);
    EXPECT_EQ(Registry::GetDword(key, L"max"), 0xFFFFFFFFu);
    EXPECT_EQ(Registry::GetLoadError(), "");
    // The text reads back to the same text.
    RegistryTree again;
    ASSERT_TRUE(again.FromText(Registry::Snapshot().ToText(), nullptr));
    EXPECT_EQ(again.ToText(), Registry::Snapshot().ToText());
}

TEST_F(RegistryTest, ADamagedFileIsSetAsideAndNothingOfItIsLost)
{
    const auto file = m_folder / "registry.reg";
    const std::string damaged = "SOLIDRA REGISTRY 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:zz\n";
    std::ofstream(file) << damaged;
    Registry::Reload();
    EXPECT_NE(Registry::GetLoadError().find("line 3"), std::string::npos) << Registry::GetLoadError();
    EXPECT_FALSE(Registry::KeyExists(L"HKEY_CURRENT_USER\\A"));
    std::ifstream kept(m_folder / "registry.reg.damaged");
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), damaged);
    // The registry goes on working in a new file.
    EXPECT_TRUE(Registry::SetDword(L"HKEY_CURRENT_USER\\B", L"y", 2));
    // This second Reload shows that the new file can be read and that the damaged one is not
    // picked up again.
    Registry::Reload();
    EXPECT_EQ(Registry::GetDword(L"HKEY_CURRENT_USER\\B", L"y"), 2u);
}

TEST(RegistryTreeText, RefusesWhatIsNotARegistryText)
{
    // The cases without a remark are, in order: a string that is not closed, text after the
    // closing quote, a dword of nine hexadecimal digits where 32 bits hold eight, an unknown
    // escape, and a byte that never occurs in UTF-8.
    const char* const bad[] = {
        "something else\n",
        "SOLIDRA REGISTRY 1\n\"x\"=dword:1\n",                     // a value before any key
        "SOLIDRA REGISTRY 1\n[HKEY_CURRENT_USER\\A\n",            // no ]
        "SOLIDRA REGISTRY 1\n[HKEY_ELSEWHERE\\A]\n",              // unknown root
        "SOLIDRA REGISTRY 1\n[HKEY_CURRENT_USER\\A]\nx=1\n",      // unquoted name
        "SOLIDRA REGISTRY 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"open\n",
        "SOLIDRA REGISTRY 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"a\" b\n",
        "SOLIDRA REGISTRY 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:123456789\n",
        "SOLIDRA REGISTRY 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"\\q\"\n",
        "SOLIDRA REGISTRY 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"\xff\"\n",
    };
    for (const char* text : bad) {
        RegistryTree tree;
        tree.SetValue(L"HKEY_CURRENT_USER\\Kept", L"v", RegistryValue{});
        // Declared inside the loop, so a reason left by an earlier case cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(tree.FromText(text, &why)) << text;
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(tree.KeyExists(L"HKEY_CURRENT_USER\\Kept")) << "a refused text leaves the tree as it was";
    }
}
