#pragma once
// The process-wide manager of user-defined-primitive plug-ins, as the
// parameter records and operations see it: whether a plug-in can be loaded,
// and its entry points. Library types: 0 system, 1 user, 2 personal, 3 test
// input. A plug-in is named by its path below the library's
// "UserDefinedPrimitives" folder, without extension.
#include <memory>
#include <vector>

#include "halvane/AString.h"

// One node of the tree of discovered plug-in names.
struct UDPTreeNode {
    AString name;
    UDPTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<UDPTreeNode>> children;

    UDPTreeNode() = default;
    explicit UDPTreeNode(const AString& n) : name(n) {}
    UDPTreeNode(const UDPTreeNode& other) { *this = other; }
    UDPTreeNode& operator=(const UDPTreeNode& other);
};

class IUserDefinedPrimitiveDLLManager {
public:
    virtual ~IUserDefinedPrimitiveDLLManager() = default;

    // Replaces the tree by a copy of the discovered names; answers the number of library nodes.
    virtual int GetUDPTree(UDPTreeNode& tree) = 0;
    // Unloads every plug-in (entry points handed out before must not be
    // called again), discovers again, then as GetUDPTree.
    virtual int RefreshUDPTree(UDPTreeNode& tree) = 0;
    virtual bool GetLibraryDirectory(int libraryType, AString& folder) = 0;
    virtual bool IsUDPLoadable(int libraryType, const AString& name) = 0;

    // Entry points: null when the plug-in cannot be loaded or lacks the export.
    virtual void* GetPrimitiveTypeInfoProc(int libraryType, const AString& name) = 0;
    virtual void* GetLengthParameterUnitsProc(int libraryType, const AString& name) = 0;
    virtual void* GetPrimitiveParametersDefinitionProc(int libraryType, const AString& name) = 0;
    virtual void* AreParameterValuesValidProc(int libraryType, const AString& name) = 0;
    virtual void* CreatePrimitiveProc(int libraryType, const AString& name) = 0;
    virtual void* GetPrimitiveParametersDefinition2Proc(int libraryType, const AString& name) = 0;
    virtual void* AreParameterValuesValid2Proc(int libraryType, const AString& name) = 0;
    virtual void* CreatePrimitive2Proc(int libraryType, const AString& name) = 0;
    virtual void* GetPrimitiveParametersProc(int libraryType, const AString& name) = 0;
    virtual void* GetRegisteredFaceNamesProc(int libraryType, const AString& name) = 0;
    virtual void* GetRegisteredEdgeNamesProc(int libraryType, const AString& name) = 0;
    virtual void* GetRegisteredVertexNamesProc(int libraryType, const AString& name) = 0;
    virtual void* ProjectParametersOnToValidPlaneProc(int libraryType, const AString& name) = 0;
    virtual void* MapParametersDefinitionVersionsProc(int libraryType, const AString& name) = 0;
    virtual void* ProjectParametersOnToValidPlane2Proc(int libraryType, const AString& name) = 0;
    virtual void* GetOldPrimitiveParametersDefinition2Proc(int libraryType, const AString& name) = 0;
    virtual void* MapParametersDefinitionVersions2Proc(int libraryType, const AString& name) = 0;
};
