#include "geomkernel/UserDefinedPrimitiveDLLManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ISolidraUtilityFunctions.h"
#include "geomkernel/OperationParameter.h"
#include "geomkernel/UserDefinedPrimitiveInterface.h"
#include "halvane/Diagnostics.h"
#include "halvane/System.h"

namespace fs = std::filesystem;

const char* const UDPDLLFunctionPointers::kExportNames[UDPDLLFunctionPointers::kExportCount] = {
    "GetPrimitiveTypeInfo",
    "GetPrimitiveParametersDefinition",
    "GetPrimitiveParametersDefinition2",
    "GetLengthParameterUnits",
    "AreParameterValuesValid",
    "AreParameterValuesValid2",
    "CreatePrimitive",
    "CreatePrimitive2",
    "GetPrimitiveParameters",
    "GetRegisteredFaceNames",
    "GetRegisteredEdgeNames",
    "GetRegisteredVertexNames",
    "ProjectParametersOnToValidPlane",
    "MapParametersDefinitionVersions",
    "ProjectParametersOnToValidPlane2",
    "GetOldPrimitiveParametersDefinition2",
    "MapParametersDefinitionVersions2",
    "SetDllFullPath",
};

namespace {

const wchar_t* const kLibraryNodeNames[3] = {L"SysLib", L"UserLib", L"PersonalLib"};
constexpr int kMaxDepth = 10;
constexpr int kMaxFiles = 500;

AString& TestInputDirectory()
{
    static AString folder;
    return folder;
}

CUserDefinedPrimitiveDLLManager* g_manager = nullptr;
int g_referenceCount = 0;

void PostPluginMessage(const AString& text)
{
    COperationParameter::PostRecordMessage(GetDesktopMessageManager(), kMsgUserDefinedPrimitiveText, -1, {text});
}

fs::path ToPath(const AString& text)
{
    return fs::path(text.ToUtf8());
}

// True when `inner` lies strictly inside `folder` (both canonical).
bool IsInside(const fs::path& inner, const fs::path& folder)
{
    const fs::path relative = inner.lexically_relative(folder);
    if (relative.empty() || relative == ".")
        return false;
    for (const fs::path& part : relative)
        if (part == "..")
            return false;
    return true;
}

} // namespace

UDPTreeNode& UDPTreeNode::operator=(const UDPTreeNode& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    children.clear();
    for (const auto& child : other.children) {
        auto copy = std::make_unique<UDPTreeNode>(*child);
        copy->parent = this;
        children.push_back(std::move(copy));
    }
    return *this;
}

// ---------------------------------------------------------------- singleton

CUserDefinedPrimitiveDLLManager* AcquireUDPDLLManager(ISolidraUtilityFunctions* utilities)
{
    ++g_referenceCount;
    if (!g_manager)
        g_manager = new CUserDefinedPrimitiveDLLManager(utilities);
    return g_manager;
}

void ReleaseUDPDLLManager()
{
    if (g_referenceCount <= 0)
        return;
    if (--g_referenceCount == 0) {
        delete g_manager;
        g_manager = nullptr;
    }
}

// ---------------------------------------------------------------- manager

CUserDefinedPrimitiveDLLManager::CUserDefinedPrimitiveDLLManager(ISolidraUtilityFunctions* utilities)
    : m_pIGeomUtilityFuncs(utilities)
{
    BuildUDPTree();
}

CUserDefinedPrimitiveDLLManager::~CUserDefinedPrimitiveDLLManager()
{
    UnloadAllUDPDLLs();
}

void CUserDefinedPrimitiveDLLManager::SetTestInputDirectory(const AString& folder)
{
    TestInputDirectory() = folder;
}

int CUserDefinedPrimitiveDLLManager::GetUDPTree(UDPTreeNode& tree)
{
    tree = m_udpTree;
    return static_cast<int>(tree.children.size());
}

int CUserDefinedPrimitiveDLLManager::RefreshUDPTree(UDPTreeNode& tree)
{
    // Parts of open designs may still call the entry points handed out
    // earlier: loaded plug-ins stay loaded until the manager goes, and the
    // tree alone is rebuilt from the folders.
    BuildUDPTree();
    return GetUDPTree(tree);
}

bool CUserDefinedPrimitiveDLLManager::GetLibraryDirectory(int libraryType, AString& folder)
{
    folder.clear();
    if (libraryType == 3) {
        // Test inputs come from an explicitly chosen folder only, never from
        // a folder relative to the current directory.
        if (TestInputDirectory().empty())
            return false;
        folder = TestInputDirectory();
        if (folder.back() != L'/')
            folder += L"/";
        return true;
    }
    if (libraryType < 0 || libraryType > 2) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    TAV_ASSERT(m_pIGeomUtilityFuncs);
    if (!m_pIGeomUtilityFuncs)
        return true;
    AString library;
    switch (libraryType) {
    case 0: library = m_pIGeomUtilityFuncs->GetSystemLibraryDir(); break;
    case 1: library = m_pIGeomUtilityFuncs->GetUserLibraryDir(); break;
    default: library = m_pIGeomUtilityFuncs->GetPersonalLibraryDir(); break;
    }
    if (library.empty())
        return true;
    folder = library + L"/UserDefinedPrimitives/";
    return true;
}

bool CUserDefinedPrimitiveDLLManager::GetUDPFullPath(int libraryType, const AString& name, AString& path)
{
    path.clear();
    AString folder;
    if (!GetLibraryDirectory(libraryType, folder) || folder.empty())
        return false;
    // The name comes from a design or a script: it must stay inside the folder.
    const fs::path relative = ToPath(name);
    if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        PostPluginMessage(L"Unable to load library: " + name + L". The plug-in must lie in the library's "
                                                                L"UserDefinedPrimitives folder.");
        return false;
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(ToPath(folder), ec);
    if (ec)
        return false;
    const fs::path candidate = fs::weakly_canonical(base / (relative.string() + ".dll"), ec);
    if (ec || !IsInside(candidate, base)) {
        PostPluginMessage(L"Unable to load library: " + name + L". The plug-in must lie in the library's "
                                                                L"UserDefinedPrimitives folder.");
        return false;
    }
    std::string withoutExtension = candidate.string();
    withoutExtension.resize(withoutExtension.size() - 4);
    path = AString(withoutExtension);
    return true;
}

bool CUserDefinedPrimitiveDLLManager::FindLoadedUDPDLL(const AString& path, UDPDLLFunctionPointers& out) const
{
    out = UDPDLLFunctionPointers();
    auto it = m_loadedDLLs.find(path);
    if (it == m_loadedDLLs.end())
        return false;
    TAV_ASSERT_TEXT(it->second.m_hLib, "udpDLLFunctionPointers.m_hLib");
    out = it->second;
    return true;
}

bool CUserDefinedPrimitiveDLLManager::FindOrLoadUDPDLL(const AString& path, UDPDLLFunctionPointers& out)
{
    if (FindLoadedUDPDLL(path, out))
        return true;
    if (!LoadUDPDLL(path, out))
        return false;
    m_loadedDLLs[path] = out;
    return true;
}

bool CUserDefinedPrimitiveDLLManager::LoadUDPDLL(const AString& path, UDPDLLFunctionPointers& out)
{
    using E = UDPDLLFunctionPointers;
    out = UDPDLLFunctionPointers();
    const AString fileName = path + L".dll";
    TarvDllHandle module = TarvLoadDll(fileName);
    if (!module) {
        PostPluginMessage(L"Unable to load library: " + fileName);
        return false;
    }
    void* procs[E::kExportCount] = {};
    for (int i = 0; i < E::kExportCount; ++i)
        procs[i] = TarvGetProc(module, UDPDLLFunctionPointers::kExportNames[i]);

    const wchar_t* missing = nullptr;
    if (!procs[E::kGetPrimitiveTypeInfo])
        missing = L"GetPrimitiveTypeInfo";
    else if (!procs[E::kGetPrimitiveParametersDefinition] && !procs[E::kGetPrimitiveParametersDefinition2])
        missing = L"GetPrimitiveParametersDefinition or GetPrimitiveParametersDefinition2";
    else if (!procs[E::kAreParameterValuesValid] && !procs[E::kAreParameterValuesValid2])
        missing = L"AreParameterValuesValid or AreParameterValuesValid2";
    else if (!procs[E::kGetLengthParameterUnits])
        missing = L"GetLengthParameterUnits";
    else if (!procs[E::kCreatePrimitive] && !procs[E::kCreatePrimitive2])
        missing = L"CreatePrimitive or CreatePrimitive2";
    if (missing) {
        PostPluginMessage(AString::Format(L"Unable to find all required functions in the library: %s. Missing "
                                          L"function is: %s.",
                                          fileName.c_str(), missing));
        TarvCloseDll(module);
        return false;
    }
    // Each signature that the plug-in starts must be complete: a plug-in
    // mixing the two interface versions is refused rather than driven
    // through entry points it does not have.
    auto count = [&](E::Export a, E::Export b, E::Export c) {
        return (procs[a] ? 1 : 0) + (procs[b] ? 1 : 0) + (procs[c] ? 1 : 0);
    };
    const int one = count(E::kGetPrimitiveParametersDefinition, E::kAreParameterValuesValid, E::kCreatePrimitive);
    const int two = count(E::kGetPrimitiveParametersDefinition2, E::kAreParameterValuesValid2, E::kCreatePrimitive2);
    if ((one != 3 && two != 3) || (one != 0 && one != 3) || (two != 0 && two != 3)) {
        PostPluginMessage(AString::Format(L"Unable to find all required functions in the library: %s. "
                                          L"GetPrimitiveParametersDefinition, AreParameterValuesValid and "
                                          L"CreatePrimitive should be from either signature one or two.",
                                          fileName.c_str()));
        TarvCloseDll(module);
        return false;
    }
    out.m_hLib = module;
    std::copy(std::begin(procs), std::end(procs), std::begin(out.procs));
    if (auto setPath = reinterpret_cast<SetDllFullPathFn>(procs[E::kSetDllFullPath]))
        setPath(fileName.ToUtf8().c_str());
    return true;
}

void CUserDefinedPrimitiveDLLManager::UnloadAllUDPDLLs()
{
    for (auto& [path, pointers] : m_loadedDLLs)
        TarvCloseDll(pointers.m_hLib);
    m_loadedDLLs.clear();
    m_udpTree.children.clear();
}

bool CUserDefinedPrimitiveDLLManager::IsUDPLoadable(int libraryType, const AString& name)
{
    AString path;
    UDPDLLFunctionPointers pointers;
    return GetUDPFullPath(libraryType, name, path) && FindOrLoadUDPDLL(path, pointers);
}

void* CUserDefinedPrimitiveDLLManager::GetProc(int libraryType, const AString& name,
                                               UDPDLLFunctionPointers::Export which)
{
    AString path;
    UDPDLLFunctionPointers pointers;
    if (!GetUDPFullPath(libraryType, name, path) || !FindOrLoadUDPDLL(path, pointers)) {
        TAV_ASSERT_TEXT(false, "0");
        return nullptr;
    }
    return pointers.procs[which];
}

#define SOLIDRA_UDP_GETTER(Name)                                                         \
    void* CUserDefinedPrimitiveDLLManager::Name##Proc(int t, const AString& n)            \
    {                                                                                    \
        return GetProc(t, n, UDPDLLFunctionPointers::k##Name);                           \
    }
SOLIDRA_UDP_GETTER(GetPrimitiveTypeInfo)
SOLIDRA_UDP_GETTER(GetLengthParameterUnits)
SOLIDRA_UDP_GETTER(GetPrimitiveParametersDefinition)
SOLIDRA_UDP_GETTER(AreParameterValuesValid)
SOLIDRA_UDP_GETTER(CreatePrimitive)
SOLIDRA_UDP_GETTER(GetPrimitiveParametersDefinition2)
SOLIDRA_UDP_GETTER(AreParameterValuesValid2)
SOLIDRA_UDP_GETTER(CreatePrimitive2)
SOLIDRA_UDP_GETTER(GetPrimitiveParameters)
SOLIDRA_UDP_GETTER(GetRegisteredFaceNames)
SOLIDRA_UDP_GETTER(GetRegisteredEdgeNames)
SOLIDRA_UDP_GETTER(GetRegisteredVertexNames)
SOLIDRA_UDP_GETTER(ProjectParametersOnToValidPlane)
SOLIDRA_UDP_GETTER(MapParametersDefinitionVersions)
SOLIDRA_UDP_GETTER(ProjectParametersOnToValidPlane2)
SOLIDRA_UDP_GETTER(GetOldPrimitiveParametersDefinition2)
SOLIDRA_UDP_GETTER(MapParametersDefinitionVersions2)
#undef SOLIDRA_UDP_GETTER

void CUserDefinedPrimitiveDLLManager::BuildUDPTree()
{
    m_udpTree.children.clear();
    UDPTreeNode* libraries[3];
    for (int i = 0; i < 3; ++i)
        libraries[i] = FindOrAppendChild(&m_udpTree, kLibraryNodeNames[i]);
    for (int i = 0; i < 3; ++i) {
        AString folder;
        GetLibraryDirectory(i, folder);
        ScanLibraryFolder(folder, libraries[i]);
    }
}

int CUserDefinedPrimitiveDLLManager::ScanLibraryFolder(const AString& folder, UDPTreeNode* node)
{
    if (!node) {
        TAV_ASSERT_TEXT(false, "0");
        return -1;
    }
    std::vector<fs::path> found;
    std::error_code ec;
    const fs::path base = ToPath(folder);
    if (!folder.empty() && fs::is_directory(base, ec)) {
        fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end && static_cast<int>(found.size()) < kMaxFiles; it.increment(ec)) {
            if (it.depth() > kMaxDepth) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec) && it->path().extension() == ".dll")
                found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    if (found.empty()) {
        UDPTreeNode* parent = node->parent;
        if (parent) {
            auto& siblings = parent->children;
            siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                          [node](const auto& child) { return child.get() == node; }),
                           siblings.end());
        }
        return 0;
    }
    for (const fs::path& file : found) {
        fs::path relative = file.lexically_relative(base);
        relative.replace_extension();
        UDPTreeNode* current = node;
        for (const fs::path& part : relative) {
            current = FindOrAppendChild(current, AString(part.string()));
            if (!current) {
                TAV_ASSERT_TEXT(false, "0");
                break;
            }
        }
    }
    return 0;
}

UDPTreeNode* CUserDefinedPrimitiveDLLManager::FindOrAppendChild(UDPTreeNode* node, const AString& name)
{
    if (!node)
        return nullptr;
    for (auto& child : node->children)
        if (child->name.Compare(name) == 0)
            return child.get();
    auto child = std::make_unique<UDPTreeNode>(name);
    child->parent = node;
    node->children.push_back(std::move(child));
    return node->children.back().get();
}
