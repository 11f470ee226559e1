#pragma once
// CUserDefinedPrimitiveDLLManager: finds the user-defined-primitive plug-ins
// of the desktop's libraries, presents them as a tree of names, loads a
// plug-in on first use, checks its exports and hands out its entry points.
// One manager serves the process (AcquireUDPDLLManager / ReleaseUDPDLLManager).
//
// A plug-in is a shared object in a library's "UserDefinedPrimitives" folder
// or one of its sub-folders: "Antennas/libHorn.so" or "Antennas/Horn.so" is
// the plug-in "Antennas/Horn" (the "lib" file when both exist). Nothing else
// loads: a plug-in name comes from a design or a script, and the path it
// makes (and the file, through symbolic links) must lie inside the folder.
//
// Entry points stay valid until RefreshUDPTree or the manager's end, which
// unload every plug-in; callers ask for them at each call.
#include <map>

#include "geomkernel/IUserDefinedPrimitiveDLLManager.h"

class ISolidraUtilityFunctions;

// The entry points of one loaded plug-in (null for an absent export).
struct UDPDLLFunctionPointers {
    enum Export {
        kGetPrimitiveTypeInfo,
        kGetPrimitiveParametersDefinition,
        kGetPrimitiveParametersDefinition2,
        kGetLengthParameterUnits,
        kAreParameterValuesValid,
        kAreParameterValuesValid2,
        kCreatePrimitive,
        kCreatePrimitive2,
        kGetPrimitiveParameters,
        kGetRegisteredFaceNames,
        kGetRegisteredEdgeNames,
        kGetRegisteredVertexNames,
        kProjectParametersOnToValidPlane,
        kMapParametersDefinitionVersions,
        kProjectParametersOnToValidPlane2,
        kGetOldPrimitiveParametersDefinition2,
        kMapParametersDefinitionVersions2,
        kSetDllFullPath,
        kExportCount
    };
    static const char* const kExportNames[kExportCount];

    void* m_hLib = nullptr;
    void* procs[kExportCount] = {};
};

class CUserDefinedPrimitiveDLLManager : public IUserDefinedPrimitiveDLLManager {
public:
    explicit CUserDefinedPrimitiveDLLManager(ISolidraUtilityFunctions* utilities);
    ~CUserDefinedPrimitiveDLLManager() override;
    CUserDefinedPrimitiveDLLManager(const CUserDefinedPrimitiveDLLManager&) = delete;
    CUserDefinedPrimitiveDLLManager& operator=(const CUserDefinedPrimitiveDLLManager&) = delete;

    int GetUDPTree(UDPTreeNode& tree) override;
    int RefreshUDPTree(UDPTreeNode& tree) override;
    // Types 0 to 2: the utility functions' library folder + "/UserDefinedPrimitives/"
    // (empty without one); type 3: the test-input folder (SetTestInputDirectory),
    // by default "./../../../../../qa/tarvexcore/geometrycore/TestReplays/UDP/Input/"
    // when it exists, else ".qa/tarvexcore/geometrycore/TestReplays/UDP/Input/".
    bool GetLibraryDirectory(int libraryType, AString& folder) override;
    bool IsUDPLoadable(int libraryType, const AString& name) override;

    void* GetPrimitiveTypeInfoProc(int t, const AString& n) override;
    void* GetLengthParameterUnitsProc(int t, const AString& n) override;
    void* GetPrimitiveParametersDefinitionProc(int t, const AString& n) override;
    void* AreParameterValuesValidProc(int t, const AString& n) override;
    void* CreatePrimitiveProc(int t, const AString& n) override;
    void* GetPrimitiveParametersDefinition2Proc(int t, const AString& n) override;
    void* AreParameterValuesValid2Proc(int t, const AString& n) override;
    void* CreatePrimitive2Proc(int t, const AString& n) override;
    void* GetPrimitiveParametersProc(int t, const AString& n) override;
    void* GetRegisteredFaceNamesProc(int t, const AString& n) override;
    void* GetRegisteredEdgeNamesProc(int t, const AString& n) override;
    void* GetRegisteredVertexNamesProc(int t, const AString& n) override;
    void* ProjectParametersOnToValidPlaneProc(int t, const AString& n) override;
    void* MapParametersDefinitionVersionsProc(int t, const AString& n) override;
    void* ProjectParametersOnToValidPlane2Proc(int t, const AString& n) override;
    void* GetOldPrimitiveParametersDefinition2Proc(int t, const AString& n) override;
    void* MapParametersDefinitionVersions2Proc(int t, const AString& n) override;

    // The plug-in's path without extension; false (message 157 but for an
    // unknown type) for an unknown library type, a library without folder, a
    // name that is empty, absolute or leads outside the folder, a shared
    // object linked from outside it, or type 3 without a chosen folder.
    bool GetUDPFullPath(int libraryType, const AString& name, AString& path);
    bool FindLoadedUDPDLL(const AString& path, UDPDLLFunctionPointers& out) const;
    bool FindOrLoadUDPDLL(const AString& path, UDPDLLFunctionPointers& out);
    // Loads the plug-in's shared object and takes it when it exports
    // GetPrimitiveTypeInfo, GetLengthParameterUnits and the definition,
    // validity and creation functions of at least one interface version
    // (those of the other are kept as far as they go); otherwise releases it
    // and posts message 157 naming what is missing. SetDllFullPath, when
    // exported, is told the shared object's path.
    bool LoadUDPDLL(const AString& path, UDPDLLFunctionPointers& out);
    // Releases every loaded plug-in and empties the tree.
    void UnloadAllUDPDLLs();
    void BuildUDPTree();
    int ScanLibraryFolder(const AString& folder, UDPTreeNode* node);
    static UDPTreeNode* FindOrAppendChild(UDPTreeNode* node, const AString& name);

    // The folder of library type 3 (test inputs), the only one type-3
    // plug-ins load from; empty: the default folder, from which none loads.
    static void SetTestInputDirectory(const AString& folder);
    size_t GetLoadedCount() const { return m_loadedDLLs.size(); }

private:
    void* GetProc(int libraryType, const AString& name, UDPDLLFunctionPointers::Export which);

    ISolidraUtilityFunctions* m_pIGeomUtilityFuncs;
    UDPTreeNode m_udpTree;
    std::map<AString, UDPDLLFunctionPointers> m_loadedDLLs;
};

// The process-wide manager: made on the first acquire with the given utility
// functions, destroyed by the release that balances the last acquire.
CUserDefinedPrimitiveDLLManager* AcquireUDPDLLManager(ISolidraUtilityFunctions* utilities);
void ReleaseUDPDLLManager();
