#pragma once
// CUserDefinedPrimitiveParameters: the record of a part built by a
// user-defined-primitive plug-in. It names the plug-in by library and path,
// asks the plug-in for its parameters, keeps one Value per parameter and
// converts between those Values and the plain numbers, integers and texts
// that cross the plug-in boundary. It reaches the plug-in only through the
// plug-in manager's entry points.
#include <set>
#include <utility>
#include <vector>

#include "geomkernel/OperationParameter.h"
#include "geomkernel/UserDefinedPrimitiveInterface.h"

class IUserDefinedPrimitiveDLLManager;

class CUserDefinedPrimitiveParameters : public COperationParameter {
public:
    using NameValuePair = std::pair<AString, Value>;

    explicit CUserDefinedPrimitiveParameters(IBasicGeometryManager* manager);
    // For factories only (reports the assertion "Not Implemented!").
    CUserDefinedPrimitiveParameters();
    CUserDefinedPrimitiveParameters(const CUserDefinedPrimitiveParameters&) = delete;
    CUserDefinedPrimitiveParameters& operator=(const CUserDefinedPrimitiveParameters&) = delete;

    // ---- record ----
    CUserDefinedPrimitiveParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // The plug-in's own check; message 157 with its text on failure.
    bool Validate() const override;
    bool HasLengthValues() const override;
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"UserDefinedPrimitiveParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // ---- setup and access ----
    bool SetLibrary(int libraryType, const AString& dllName);
    bool SetLibrary(const AString& dllName, const AString& libraryWord);
    void GetLibrary(AString& dllName, AString& libraryWord) const;
    void GetLibrary(AString& dllName, int& libraryType) const;
    static int LibraryTypeFromName(const AString& word);
    static AString LibraryTypeToName(int type);
    int GetParameters(std::vector<NameValuePair>& pairs) const;
    void SetParameters(const std::vector<NameValuePair>& pairs);
    bool IsValidDLL() const { return m_isValidDLL; }
    int GetNumberOfParameters() const { return m_noOfParams; }

    bool GetPrimitiveTypeInfo(UDPPrimitiveTypeInfo& info) const;
    bool GetLengthUnitName(AString& name) const;
    int GetLengthUnitType() const;
    bool GetPrimitiveVersion(AString& version) const;
    int GetInterfaceVersion() const;
    bool HasParametersDefinition() const;
    bool GetParameterNames(std::vector<AString>& names) const;
    bool GetParameterPropertyInfo(std::vector<int>& kinds, std::vector<int>& flags,
                                  std::vector<AString>& descriptions) const;
    int GetRegisteredFaceNames(std::set<AString>& names) const;
    int GetRegisteredEdgeNames(std::set<AString>& names) const;
    int GetRegisteredVertexNames(std::set<AString>& names) const;

    // ---- plug-in calls ----
    bool CreatePrimitive(void* callbacks, void* context) const;
    bool ProjectOnToValidPlane();
    bool ProjectOnToValidPlane2();
    bool MapParametersToCurrentVersion(const AString& currentVersion, const AString& storedVersion);
    bool ResetToDefaultValues();

private:
    bool LoadPlugin();
    bool SetValuesFromDefinition(const double* values);
    bool SetValuesFromDefinition2(const std::vector<UDPParam>& values);
    // The doubles of version-1 calls and their unit kinds, one per pair.
    void GetDoubleValues(std::vector<double>& values, std::vector<int>& unitTypes) const;
    // The UDPParam values of version-2 calls against the current definition
    // (empty version) or an older one; string copies are the caller's to free.
    std::vector<UDPParam> GetUDPParams2(const AString& version) const;
    static void FreeStrings(std::vector<UDPParam>& params);
    int GetRegisteredNames(void* proc, const wchar_t* kind, std::set<AString>& names) const;
    // The number of pairs that calls may use: never more than the pairs held.
    int UsableCount() const;
    int ModelLengthUnits() const;
    void* Proc(void* (IUserDefinedPrimitiveDLLManager::*getter)(int, const AString&)) const;

    AString m_dllName;
    int m_libraryType = 0;
    bool m_isValidDLL = false;
    int m_noOfParams = -1;
    mutable int m_interfaceVersion = 0;
    std::vector<NameValuePair> m_vNameValuePair;
    IUserDefinedPrimitiveDLLManager* m_udpDllManager = nullptr;
};
