#include "geomkernel/UserDefinedPrimitiveDLLManager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ISolidraUtilityFunctions.h"
#include "geomkernel/OperationParameter.h"
#include "geomkernel/PluginCall.h"
#include "geomkernel/UserDefinedPrimitiveInterface.h"
#include "halvane/Diagnostics.h"
#include "halvane/Files.h"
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
constexpr int kLibraryCount = 3;
constexpr int kTestInputLibrary = 3;
const wchar_t* const kPluginFolder = L"UserDefinedPrimitives";
// The test inputs' folder, relative to the current folder: the first when it exists.
const wchar_t* const kTestInputFolders[2] = {L"./../../../../../qa/tarvexcore/geometrycore/TestReplays/UDP/Input/",
                                             L".qa/tarvexcore/geometrycore/TestReplays/UDP/Input/"};
// A plug-in is a shared object, "lib<name>.so" or "<name>.so", the first when both exist.
constexpr const char* kPluginPrefix = "lib";
constexpr const char* kPluginSuffix = ".so";
constexpr const wchar_t* kPluginExtension = L"so";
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

void PostRefusal(const AString& name, const wchar_t* reason)
{
    PostPluginMessage(L"Unable to load library: " + name + L". " + reason);
}

fs::path ToPath(const AString& text)
{
    return fs::path(text.ToUtf8());
}

// The path with every symbolic link of its existing part resolved; empty on failure.
fs::path Canonical(const fs::path& path)
{
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? fs::path() : canonical;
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

bool IsRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The shared object a plug-in path (without extension) names, canonical; empty when there is none.
fs::path PluginFileOf(const fs::path& withoutExtension)
{
    const std::string base = withoutExtension.filename().string();
    if (base.empty())
        return fs::path();
    for (const std::string& file : {kPluginPrefix + base + kPluginSuffix, base + kPluginSuffix}) {
        const fs::path candidate = withoutExtension.parent_path() / file;
        if (IsRegularFile(candidate))
            return Canonical(candidate);
    }
    return fs::path();
}

// The plug-in name of a shared object's file name: without the suffix and the prefix.
std::string PluginNameOf(const std::string& fileName)
{
    std::string name = fileName.substr(0, fileName.size() - std::strlen(kPluginSuffix));
    const size_t prefix = std::strlen(kPluginPrefix);
    if (name.size() > prefix && name.compare(0, prefix, kPluginPrefix) == 0)
        name.erase(0, prefix);
    return name;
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
    // Callers ask for entry points at each call, so a plug-in replaced on
    // disk is the new one from the next call on.
    UnloadAllUDPDLLs();
    BuildUDPTree();
    return GetUDPTree(tree);
}

bool CUserDefinedPrimitiveDLLManager::GetLibraryDirectory(int libraryType, AString& folder)
{
    folder.clear();
    if (libraryType == kTestInputLibrary) {
        folder = TestInputDirectory();
        if (folder.empty()) {
            std::error_code ec;
            folder = fs::is_directory(ToPath(kTestInputFolders[0]), ec) ? kTestInputFolders[0] : kTestInputFolders[1];
        } else if (folder.back() != L'/') {
            folder += L"/";
        }
        return true;
    }
    if (libraryType < 0 || libraryType >= kLibraryCount) {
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
    // Without a library folder there is no plug-in folder (never "/UserDefinedPrimitives/").
    if (library.empty())
        return true;
    if (library.back() != L'/')
        library += L"/";
    folder = library + kPluginFolder + L"/";
    return true;
}

bool CUserDefinedPrimitiveDLLManager::GetUDPFullPath(int libraryType, const AString& name, AString& path)
{
    static const wchar_t* const kOutside = L"The plug-in must lie in the library's UserDefinedPrimitives folder.";
    path.clear();
    AString folder;
    if (!GetLibraryDirectory(libraryType, folder))
        return false;
    // The test inputs' default folder depends on the current folder: nothing loads from it.
    if (libraryType == kTestInputLibrary && TestInputDirectory().empty()) {
        PostRefusal(name, L"Test-input plug-ins load only from a test-input folder that the program chose.");
        return false;
    }
    // The name comes from a design or a script: it must stay inside the folder.
    const fs::path relative = ToPath(name);
    const fs::path base = Canonical(ToPath(folder));
    if (folder.empty() || base.empty() || name.empty() || relative.is_absolute() || relative.has_root_name() ||
        relative.has_root_directory()) {
        PostRefusal(name, kOutside);
        return false;
    }
    const fs::path candidate = Canonical(base / relative);
    if (candidate.empty() || !IsInside(candidate, base)) {
        PostRefusal(name, kOutside);
        return false;
    }
    // So must the shared object it names, followed through symbolic links.
    const fs::path file = PluginFileOf(candidate);
    if (!file.empty() && !IsInside(file, base)) {
        PostRefusal(name, kOutside);
        return false;
    }
    path = AString::FromUtf8(candidate.string());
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

namespace {
// The first required entry point (or pair of alternatives) the plug-in lacks; null when it has them all.
const wchar_t* MissingRequiredExport(void* const (&procs)[UDPDLLFunctionPointers::kExportCount])
{
    using E = UDPDLLFunctionPointers;
    if (!procs[E::kGetPrimitiveTypeInfo])
        return L"GetPrimitiveTypeInfo";
    if (!procs[E::kGetPrimitiveParametersDefinition] && !procs[E::kGetPrimitiveParametersDefinition2])
        return L"GetPrimitiveParametersDefinition or GetPrimitiveParametersDefinition2";
    if (!procs[E::kAreParameterValuesValid] && !procs[E::kAreParameterValuesValid2])
        return L"AreParameterValuesValid or AreParameterValuesValid2";
    if (!procs[E::kGetLengthParameterUnits])
        return L"GetLengthParameterUnits";
    if (!procs[E::kCreatePrimitive] && !procs[E::kCreatePrimitive2])
        return L"CreatePrimitive or CreatePrimitive2";
    return nullptr;
}

// True when the definition, validity and creation functions of one interface version are all there.
bool HasCompleteSignature(void* const (&procs)[UDPDLLFunctionPointers::kExportCount])
{
    using E = UDPDLLFunctionPointers;
    return (procs[E::kGetPrimitiveParametersDefinition] && procs[E::kAreParameterValuesValid] &&
            procs[E::kCreatePrimitive]) ||
           (procs[E::kGetPrimitiveParametersDefinition2] && procs[E::kAreParameterValuesValid2] &&
            procs[E::kCreatePrimitive2]);
}
} // namespace

bool CUserDefinedPrimitiveDLLManager::LoadUDPDLL(const AString& path, UDPDLLFunctionPointers& out)
{
    out = UDPDLLFunctionPointers();
    const fs::path file = PluginFileOf(ToPath(path));
    const AString fileName = file.empty() ? path + AString(kPluginSuffix) : AString::FromUtf8(file.string());
    TarvDllHandle module = file.empty() ? nullptr : TarvLoadDll(fileName);
    if (!module) {
        if (!file.empty())
            TavDebug(L"GeometryCore", 0, L"%ls\n", TarvGetLastDllError().c_str());
        PostPluginMessage(L"Unable to load library: " + fileName);
        return false;
    }
    void* procs[UDPDLLFunctionPointers::kExportCount] = {};
    for (int i = 0; i < UDPDLLFunctionPointers::kExportCount; ++i)
        procs[i] = TarvGetProc(module, UDPDLLFunctionPointers::kExportNames[i]);

    if (const wchar_t* missing = MissingRequiredExport(procs)) {
        PostPluginMessage(AString::Format(L"Unable to find all required functions in the library: %s. Missing "
                                          L"function is: %s.",
                                          fileName.c_str(), missing));
        TarvCloseDll(module);
        return false;
    }
    // One complete interface version suffices; functions of the other are kept as they come.
    if (!HasCompleteSignature(procs)) {
        PostPluginMessage(AString::Format(L"Unable to find all required functions in the library: %s. "
                                          L"GetPrimitiveParametersDefinition, AreParameterValuesValid and "
                                          L"CreatePrimitive should be from either signature one or two.",
                                          fileName.c_str()));
        TarvCloseDll(module);
        return false;
    }
    // A plug-in that throws while it is told its path is refused like one that lacks functions.
    if (auto setPath = reinterpret_cast<SetDllFullPathFn>(procs[UDPDLLFunctionPointers::kSetDllFullPath])) {
        const std::string narrow = fileName.ToUtf8();
        if (!CallPluginProcedure(fileName, "SetDllFullPath", setPath, narrow.c_str())) {
            TarvCloseDll(module);
            return false;
        }
    }
    out.m_hLib = module;
    std::copy(std::begin(procs), std::end(procs), std::begin(out.procs));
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
    UDPTreeNode* libraries[kLibraryCount];
    for (int i = 0; i < kLibraryCount; ++i)
        libraries[i] = FindOrAppendChild(&m_udpTree, kLibraryNodeNames[i]);
    for (int i = 0; i < kLibraryCount; ++i) {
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
    std::vector<LongFileName> found;
    const fs::path base = folder.empty() ? fs::path() : Canonical(ToPath(folder));
    if (!base.empty())
        CFileUtilities::RecursiveFind(LongFileName(base), found, kPluginExtension, kMaxDepth, kMaxFiles);
    bool listed = false;
    for (const LongFileName& file : found) {
        // Only what the loader would load is listed: a shared object inside the folder.
        const fs::path path = file.ToPath();
        const std::string fileName = path.filename().string();
        if (!fileName.ends_with(kPluginSuffix) || !IsInside(Canonical(path), base))
            continue;
        const fs::path relative = path.parent_path().lexically_relative(base) / PluginNameOf(fileName);
        UDPTreeNode* current = node;
        for (const fs::path& part : relative) {
            if (part == ".")
                continue;
            current = FindOrAppendChild(current, AString::FromUtf8(part.string()));
            if (!current) {
                TAV_ASSERT_TEXT(false, "0");
                break;
            }
        }
        listed = true;
    }
    // A library without plug-ins does not show.
    if (!listed) {
        if (UDPTreeNode* parent = node->parent) {
            auto& siblings = parent->children;
            siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                          [node](const auto& child) { return child.get() == node; }),
                           siblings.end());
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
