// GUIDs, the registrar's scripts against the registry, and the ATL module
// with its object map, COM objects and singleton class factory.
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "com/Atl.h"
#include "com/Registrar.h"
#include "winsys/Registry.h"

namespace {
// Fixture that points the registry at a file in the temporary directory. The process ID is part of
// the name, so test processes running side by side do not share keys.
class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_file = std::filesystem::temp_directory_path() / ("com_registry_" + std::to_string(::getpid()) + ".reg");
        // A file left by an earlier process with the same ID would bring its old keys into the
        // test. Removing a file that does not exist is no error.
        std::filesystem::remove(m_file);
        winsys::Registry::UseFile(m_file.string());
    }
    void TearDown() override
    {
        // The registry is switched away from m_file before the file is deleted, so it is not left
        // pointing at a deleted file.
        winsys::Registry::UseFile(std::string());
        std::filesystem::remove(m_file);
    }
    std::filesystem::path m_file;
};

// Covers the script forms the tests rely on: nested keys, text (s) and number (d) data, named
// values (val), a quoted key name and a %MODULE% replacement. Sample.Thing.1 carries no prefix and
// goes on Unregister, while NoRemove keeps CLSID although the script names it.
const char kScript[] = R"(HKCR
{
    Sample.Thing.1 = s 'Sample Class'
    {
        CLSID = s '{11111111-2222-3333-4444-555555555555}'
    }
    NoRemove CLSID
    {
        ForceRemove {11111111-2222-3333-4444-555555555555} = s 'Sample Class'
        {
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
                val Count = d 12
            }
            'TypeLib' = s '{4ABE3963-A6C4-11D4-815F-00104B2A74E1}'
        }
    }
}
)";
// Spelled with the full root name where the script says HKCR, so lookups through it also check how
// the short root name is mapped.
const wchar_t* const kClass = L"HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555555}";
} // namespace

TEST(Guid, ReadsAndWritesItsText)
{
    // Lower-case digits are read, and the text comes back in upper case.
    const GUID g = MakeGUID(L"{4abe3974-a6c4-11d4-815f-00104b2a74e1}");
    EXPECT_EQ(StringFromGUID(g), L"{4ABE3974-A6C4-11D4-815F-00104B2A74E1}");
    GUID out;
    // The braces may be left out when reading.
    EXPECT_TRUE(GUIDFromString(L"4ABE3974-A6C4-11D4-815F-00104B2A74E1", out));
    EXPECT_EQ(out, g);
    // Besides the empty text: a last group one digit short, a dash one place too late with the
    // total length unchanged, and a G where a hexadecimal digit belongs.
    for (const wchar_t* bad : {L"", L"{4ABE3974-A6C4-11D4-815F-00104B2A74E}", L"{4ABE3974A-6C4-11D4-815F-00104B2A74E1}",
                               L"{4ABE3974-A6C4-11D4-815F-00104B2A74EG}"})
        EXPECT_FALSE(GUIDFromString(bad, out));
}

using RegistrarTest = RegistryFile;

TEST_F(RegistrarTest, RegistersAndUnregistersAScript)
{
    CRegistrar registrar;
    // The name is given without the percent signs that surround it in the script.
    registrar.AddReplacement(L"MODULE", L"/opt/lib/libSample.so");
    ASSERT_EQ(registrar.Register(kScript), S_OK) << registrar.GetError();
    EXPECT_EQ(winsys::Registry::GetString(kClass, L""), L"Sample Class");
    EXPECT_EQ(winsys::Registry::GetString(std::wstring(kClass) + L"\\InprocServer32", L""), L"/opt/lib/libSample.so");
    EXPECT_EQ(winsys::Registry::GetDword(std::wstring(kClass) + L"\\InprocServer32", L"Count"), 12u);
    EXPECT_EQ(winsys::Registry::GetString(L"HKEY_CLASSES_ROOT\\Sample.Thing.1\\CLSID", L""),
              L"{11111111-2222-3333-4444-555555555555}");
    // A key left behind in the class's key goes with it (ForceRemove).
    winsys::Registry::SetString(std::wstring(kClass) + L"\\Stale", L"", L"x");
    // A neighbour the script does not mention. If Unregister removed the whole CLSID key instead
    // of the class's own key, this one would go too.
    winsys::Registry::SetString(L"HKEY_CLASSES_ROOT\\CLSID\\{Other}", L"", L"kept");
    ASSERT_EQ(registrar.Unregister(kScript), S_OK) << registrar.GetError();
    EXPECT_FALSE(winsys::Registry::KeyExists(kClass));
    EXPECT_FALSE(winsys::Registry::KeyExists(L"HKEY_CLASSES_ROOT\\Sample.Thing.1"));
    EXPECT_TRUE(winsys::Registry::KeyExists(L"HKEY_CLASSES_ROOT\\CLSID\\{Other}")) << "NoRemove keeps CLSID";
}

TEST_F(RegistrarTest, AScriptThatDoesNotReadChangesNothing)
{
    // In order: a quote never closed, an unknown root, an unknown type letter, a missing closing
    // brace, a replacement nobody added, and a number above 4294967295, the largest a 32-bit value
    // holds.
    const char* const bad[] = {
        "HKCR { Key = s 'open }",
        "HKXX { Key }",
        "HKCR { Key = q 'text' }",
        "HKCR { Key { val Name = s 'x' }",
        "HKCR { Key = s '%UNKNOWN%' }",
        "HKCR { Key = d 99999999999 }",
    };
    for (const char* script : bad) {
        // A fresh registrar for each script, so an error text cannot be left over from the
        // previous case.
        CRegistrar registrar;
        // A good block stands in front of the bad one. A registrar that wrote keys as it read
        // would leave Before behind, so its absence shows that a script is applied as a whole or
        // not at all.
        EXPECT_EQ(registrar.Register(std::string("HKCR { Before = s 'b' }\n") + script), DISP_E_EXCEPTION) << script;
        EXPECT_FALSE(registrar.GetError().empty());
        EXPECT_FALSE(winsys::Registry::KeyExists(L"HKEY_CLASSES_ROOT\\Before")) << script;
    }
}

namespace {
const IID IID_IThing = MakeGUID(L"{22222222-2222-3333-4444-555555555555}");
// The protected destructor stops callers from deleting through an IThing pointer; they give the
// object up with Release.
class IThing : public IUnknown {
public:
    virtual int Value() = 0;

protected:
    ~IThing() = default;
};
// Number of CThing objects alive, raised by the constructor and lowered by the destructor. A leak
// leaves it above zero, and a second object behind the singleton would make it 2.
int g_things = 0;
class CThing : public IThing {
public:
    CThing() { ++g_things; }
    virtual ~CThing() { --g_things; }
    // Answers both IIDs with the same address and anything else with null, which callers of
    // CreateInstance see as E_NOINTERFACE. It adds no reference itself.
    void* InternalQueryInterface(REFIID iid)
    {
        return iid == IID_IUnknown || iid == IID_IThing ? static_cast<IThing*>(this) : nullptr;
    }
    int Value() override { return 42; }
};
const CLSID CLSID_Thing = MakeGUID(L"{33333333-2222-3333-4444-555555555555}");
} // namespace

TEST(AtlModule, ObjectsLockTheModuleAndTheSingletonFactoryKeepsOne)
{
    CComModule module;
    winsys::ModuleResources resources(L"Sample", &g_things);
    // The entry with a null CLSID ends the map, since Init is given no length.
    AtlObjectMapEntry map[] = {{&CLSID_Thing, 0, &CComClassFactorySingleton<CThing>::CreateClassObject,
                                &CComCreator<CThing>::CreateInstance, nullptr},
                               {nullptr, 0, nullptr, nullptr, nullptr}};
    ASSERT_EQ(module.Init(map, &resources), S_OK);
    EXPECT_EQ(module.GetLockCount(), 0);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(module.GetClassObject(CLSID_Thing, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(module.GetLockCount(), 1) << "the caller's reference locks; the map's does not";
    IThing* a = nullptr;
    IThing* b = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IThing, reinterpret_cast<void**>(&a)), S_OK);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IThing, reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_EQ(a, b);
    EXPECT_EQ(g_things, 1);
    EXPECT_EQ(a->Value(), 42);
    void* unused = nullptr;
    // The factory pointer merely serves as some non-null outer object; asking for aggregation is
    // enough to be refused.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IThing, &unused), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IThing, nullptr), E_POINTER);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &unused), E_NOINTERFACE);
    // Both pointers name one object, but each CreateInstance handed out its own reference, so two
    // releases are due.
    a->Release();
    b->Release();
    factory->Release();
    // The singleton keeps its object (and with it a lock) until the module ends.
    EXPECT_EQ(module.GetLockCount(), 1);
    // Ending the module drops the singleton's object, which takes the object count and the lock
    // count from 1 to 0.
    module.Term();
    EXPECT_EQ(g_things, 0);
    EXPECT_EQ(module.GetLockCount(), 0);

    // Plain creation: the object goes again when it lacks the interface.
    EXPECT_EQ(CComCreator<CThing>::CreateInstance(nullptr, IID_IClassFactory, &unused), E_NOINTERFACE);
    EXPECT_EQ(g_things, 0);
}
