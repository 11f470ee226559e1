#include "geomkernel/UserDefinedPrimitiveParameters.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <map>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IGeometryManager.h"
#include "geomkernel/IUserDefinedPrimitiveDLLManager.h"
#include "geomkernel/PluginCall.h"
#include "halvane/CheckedInteger.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Units.h"

namespace {

const wchar_t* const kLibraryWords[4] = {L"syslib", L"userlib", L"PersonalLib", L"testlib"};
constexpr double kDegreesPerRadian = 180.0 / 3.141592653589793;
constexpr int kAngleUnits = Units::kDegree;
// What a plug-in call that threw answers where every int is a meaningful result.
// More parameters than any primitive has: a larger count is a broken plug-in.
constexpr int kMaxParameterCount = 1000;
constexpr int kPluginThrew = std::numeric_limits<int>::min();

char* CopyText(const AString& text)
{
    const std::string narrow = text.ASCII();
    char* copy = static_cast<char*>(std::malloc(narrow.size() + 1));
    std::memcpy(copy, narrow.c_str(), narrow.size() + 1);
    return copy;
}

void Post157(const AString& text, int severity = 1)
{
    IMessageManager* messageManager = GetDesktopMessageManager();
    if (!messageManager)
        return;
    TarvexMessage message(severity, kGeometryMessageCatalog, kMsgUserDefinedPrimitiveText, -1, 6, MessageManagerStrings::kNullStr,
                          MessageManagerStrings::kNullStr, false);
    message.AddArg(text, 0);
    messageManager->AddMessage(message);
}

} // namespace

CUserDefinedPrimitiveParameters::CUserDefinedPrimitiveParameters(IBasicGeometryManager* manager)
    : COperationParameter(manager)
{
    if (auto* geometryManager = dynamic_cast<IGeometryManager*>(manager))
        m_udpDllManager = geometryManager->GetUDPDLLManager();
    ReadUndoableFromStorage();
}

CUserDefinedPrimitiveParameters::CUserDefinedPrimitiveParameters() : COperationParameter(nullptr)
{
    TAV_ASSERT_TEXT(false, "Not Implemented!");
}

CUserDefinedPrimitiveParameters* CUserDefinedPrimitiveParameters::CreateCopy() const
{
    auto* copy = new CUserDefinedPrimitiveParameters(m_pBasicGeomManager);
    copy->AssignFrom(*this);
    return copy;
}

void CUserDefinedPrimitiveParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* udpParams = dynamic_cast<const CUserDefinedPrimitiveParameters*>(&other);
    TAV_ASSERT(udpParams);
    if (!udpParams)
        return;
    m_dllName = udpParams->m_dllName;
    m_noOfParams = udpParams->m_noOfParams;
    m_isValidDLL = udpParams->m_isValidDLL;
    m_libraryType = udpParams->m_libraryType;
    m_vNameValuePair = udpParams->m_vNameValuePair;
    m_interfaceVersion = udpParams->m_interfaceVersion;
    if (!m_udpDllManager)
        m_udpDllManager = udpParams->m_udpDllManager;
}

void* CUserDefinedPrimitiveParameters::Proc(void* (IUserDefinedPrimitiveDLLManager::*getter)(int, const AString&)) const
{
    if (!m_udpDllManager)
        return nullptr;
    return (m_udpDllManager->*getter)(m_libraryType, m_dllName);
}

int CUserDefinedPrimitiveParameters::UsableCount() const
{
    const int pairs = static_cast<int>(m_vNameValuePair.size());
    return m_noOfParams < 0 ? 0 : std::min(m_noOfParams, pairs);
}

int CUserDefinedPrimitiveParameters::ModelLengthUnits() const
{
    return m_pBasicGeomManager ? m_pBasicGeomManager->GetModelUnits() : GetLengthUnitType();
}

// ---------------------------------------------------------------- library

int CUserDefinedPrimitiveParameters::LibraryTypeFromName(const AString& word)
{
    if (word == L"syslib")
        return 0;
    if (word == L"userlib")
        return 1;
    if (word == L"testlib")
        return 3;
    if (word == L"PersonalLib")
        return 2;
    TAV_ASSERT_TEXT(false, "Library name NOT supported");
    return 0;
}

AString CUserDefinedPrimitiveParameters::LibraryTypeToName(int type)
{
    return type >= 0 && type <= 3 ? kLibraryWords[type] : kLibraryWords[0];
}

bool CUserDefinedPrimitiveParameters::SetLibrary(int libraryType, const AString& dllName)
{
    m_libraryType = libraryType;
    m_dllName = dllName;
    m_interfaceVersion = 0;
    if (!LoadPlugin())
        return false;
    return ResetToDefaultValues();
}

bool CUserDefinedPrimitiveParameters::SetLibrary(const AString& dllName, const AString& libraryWord)
{
    return SetLibrary(LibraryTypeFromName(libraryWord), dllName);
}

void CUserDefinedPrimitiveParameters::GetLibrary(AString& dllName, AString& libraryWord) const
{
    dllName = m_dllName;
    libraryWord = LibraryTypeToName(m_libraryType);
}

void CUserDefinedPrimitiveParameters::GetLibrary(AString& dllName, int& libraryType) const
{
    dllName = m_dllName;
    libraryType = m_libraryType;
}

int CUserDefinedPrimitiveParameters::GetParameters(std::vector<NameValuePair>& pairs) const
{
    pairs = m_vNameValuePair;
    return m_noOfParams;
}

void CUserDefinedPrimitiveParameters::SetParameters(const std::vector<NameValuePair>& pairs)
{
    TAV_ASSERT_TEXT(static_cast<int>(pairs.size()) == m_noOfParams, "size == m_noOfParams");
    m_vNameValuePair = pairs;
}

// ---------------------------------------------------------------- plug-in information

int CUserDefinedPrimitiveParameters::GetInterfaceVersion() const
{
    if (m_interfaceVersion == 1 || m_interfaceVersion == 2)
        return m_interfaceVersion;
    TAV_ASSERT_TEXT(m_udpDllManager, "m_udpDllManager");
    if (!m_udpDllManager)
        return 0;
    // A version is taken only when its whole set of entry points is there.
    using M = IUserDefinedPrimitiveDLLManager;
    if (Proc(&M::GetPrimitiveParametersDefinitionProc) && Proc(&M::AreParameterValuesValidProc) &&
        Proc(&M::CreatePrimitiveProc)) {
        m_interfaceVersion = 1;
    } else if (Proc(&M::GetPrimitiveParametersDefinition2Proc) && Proc(&M::AreParameterValuesValid2Proc) &&
               Proc(&M::CreatePrimitive2Proc)) {
        m_interfaceVersion = 2;
    } else {
        TAV_ASSERT_TEXT(false, "fp2");
        TAV_ASSERT_TEXT(false, "Valid GetPrimitiveParametersDefinition fp not found!");
        return 0;
    }
    return m_interfaceVersion;
}

bool CUserDefinedPrimitiveParameters::GetPrimitiveTypeInfo(UDPPrimitiveTypeInfo& info) const
{
    std::memset(&info, 0, sizeof(info));
    if (!m_isValidDLL)
        return false;
    auto fn = reinterpret_cast<GetPrimitiveTypeInfoFn>(Proc(&IUserDefinedPrimitiveDLLManager::GetPrimitiveTypeInfoProc));
    const UDPPrimitiveTypeInfo* result = CallPlugin(m_dllName, "GetPrimitiveTypeInfo", nullptr, fn);
    if (!result)
        return false;
    info = *result;
    return true;
}

bool CUserDefinedPrimitiveParameters::GetLengthUnitName(AString& name) const
{
    if (!m_isValidDLL)
        return false;
    auto fn = reinterpret_cast<GetLengthParameterUnitsFn>(
        Proc(&IUserDefinedPrimitiveDLLManager::GetLengthParameterUnitsProc));
    const char* text = CallPlugin(m_dllName, "GetLengthParameterUnits", nullptr, fn);
    if (!text)
        return false;
    name = AString(text);
    return true;
}

int CUserDefinedPrimitiveParameters::GetLengthUnitType() const
{
    AString name;
    if (!GetLengthUnitName(name)) {
        TAV_ASSERT_TEXT(false, "0");
        return Units::kDefaultLength;
    }
    return Units::GetFullUnitType(name, Units::kAllUnitTypes);
}

bool CUserDefinedPrimitiveParameters::GetPrimitiveVersion(AString& version) const
{
    UDPPrimitiveTypeInfo info;
    const bool bSuccess = GetPrimitiveTypeInfo(info) && info.version;
    TAV_ASSERT(bSuccess);
    if (bSuccess)
        version = AString(info.version);
    return bSuccess;
}

bool CUserDefinedPrimitiveParameters::HasParametersDefinition() const
{
    return Proc(&IUserDefinedPrimitiveDLLManager::GetPrimitiveParametersProc) != nullptr;
}

// ---------------------------------------------------------------- loading and values

bool CUserDefinedPrimitiveParameters::LoadPlugin()
{
    using M = IUserDefinedPrimitiveDLLManager;
    m_isValidDLL = false;
    if (!m_udpDllManager || !m_udpDllManager->IsUDPLoadable(m_libraryType, m_dllName))
        return false;
    // The plug-in is outside code: what it answers is checked before the record relies on it.
    auto info = reinterpret_cast<GetPrimitiveTypeInfoFn>(Proc(&M::GetPrimitiveTypeInfoProc));
    if (!CallPlugin(m_dllName, "GetPrimitiveTypeInfo", nullptr, info)) {
        Post157(L"The plug-in " + m_dllName + L" gives no primitive type information.");
        return false;
    }
    auto units = reinterpret_cast<GetLengthParameterUnitsFn>(Proc(&M::GetLengthParameterUnitsProc));
    const char* unitText = CallPlugin(m_dllName, "GetLengthParameterUnits", nullptr, units);
    const AString unit(unitText ? unitText : "");
    if (Units::GetUnitType(Units::GetFullUnitType(unit, Units::kAllUnitTypes)) != Units::kLength) {
        Post157(L"The plug-in " + m_dllName + L" gives \"" + unit + L"\" as its length unit, which is no length unit.");
        return false;
    }
    int count = 0;
    bool defined = false;
    const int version = GetInterfaceVersion();
    if (version == 1) {
        auto def = reinterpret_cast<GetPrimitiveParametersDefinitionFn>(Proc(&M::GetPrimitiveParametersDefinitionProc));
        UDPPrimParamDefinition* definition = nullptr;
        count = CallPlugin(m_dllName, "GetPrimitiveParametersDefinition", 0, def, &definition);
        defined = definition != nullptr;
    } else if (version == 2) {
        auto def =
            reinterpret_cast<GetPrimitiveParametersDefinition2Fn>(Proc(&M::GetPrimitiveParametersDefinition2Proc));
        UDPPrimParamDefinition2* definition = nullptr;
        count = CallPlugin(m_dllName, "GetPrimitiveParametersDefinition2", 0, def, &definition);
        defined = definition != nullptr;
    }
    if (!defined || count <= 0 || count > kMaxParameterCount) {
        Post157(AString::Format(L"The plug-in %s defines no usable parameters: its definition gives %d of them "
                                L"(1 to %d%s).",
                                m_dllName.c_str(), count, kMaxParameterCount, defined ? L"" : L", with no list"));
        return false;
    }
    m_noOfParams = count;
    m_isValidDLL = true;
    return true;
}

bool CUserDefinedPrimitiveParameters::SetValuesFromDefinition(const double* values)
{
    m_vNameValuePair.clear();
    auto def = reinterpret_cast<GetPrimitiveParametersDefinitionFn>(
        Proc(&IUserDefinedPrimitiveDLLManager::GetPrimitiveParametersDefinitionProc));
    UDPPrimParamDefinition* definition = nullptr;
    const int count = CallPlugin(m_dllName, "GetPrimitiveParametersDefinition", 0, def, &definition);
    TAV_ASSERT_TEXT(definition, "pUDPPrimParamDefinition");
    if (!definition)
        return false;
    const int lengthUnits = GetLengthUnitType();
    const int modelUnits = ModelLengthUnits();
    for (int i = 0; i < m_noOfParams && i < count; ++i) {
        const UDPPrimParamDefinition& d = definition[i];
        const double number = values ? values[i] : d.defaultValue;
        Value value(Units::kNoUnits);
        switch (d.unitType) {
        case kUDPNoUnit: value = Value(number, Units::kNoUnits); break;
        case kUDPLengthUnit: value = Value(Units::ConvertToSI(number, lengthUnits), modelUnits); break;
        case kUDPAngleUnit: value = Value(Units::ConvertToSI(number, kAngleUnits), kAngleUnits); break;
        default: break;
        }
        m_vNameValuePair.emplace_back(AString(d.name ? d.name : ""), value);
    }
    return true;
}

bool CUserDefinedPrimitiveParameters::SetValuesFromDefinition2(const std::vector<UDPParam>& values)
{
    m_vNameValuePair.clear();
    auto def = reinterpret_cast<GetPrimitiveParametersDefinition2Fn>(
        Proc(&IUserDefinedPrimitiveDLLManager::GetPrimitiveParametersDefinition2Proc));
    UDPPrimParamDefinition2* definition = nullptr;
    const int count = CallPlugin(m_dllName, "GetPrimitiveParametersDefinition2", 0, def, &definition);
    TAV_ASSERT_TEXT(definition, "pUDPPrimParamDefinition2");
    if (!definition)
        return false;
    const int lengthUnits = GetLengthUnitType();
    const int modelUnits = ModelLengthUnits();
    for (int i = 0; i < m_noOfParams && i < count; ++i) {
        const UDPPrimParamDefinition2& d = definition[i];
        const UDPParam& p = i < static_cast<int>(values.size()) ? values[i] : d.defaultValue;
        Value value(Units::kNoUnits);
        switch (p.dataType) {
        case kUDPParamDataType_Double:
            if (d.unitType == kUDPNoUnit)
                value = Value(p.doubleValue, Units::kNoUnits);
            else if (d.unitType == kUDPLengthUnit)
                value = Value(Units::ConvertToSI(p.doubleValue, lengthUnits), modelUnits);
            else if (d.unitType == kUDPAngleUnit)
                value = Value(Units::ConvertToSI(p.doubleValue, kAngleUnits), kAngleUnits);
            break;
        case kUDPParamDataType_String: value.SetStringValue(AString(p.stringValue ? p.stringValue : "")); break;
        case kUDPParamDataType_Int: value.SetIntValue(p.intValue); break;
        default: TAV_ASSERT_TEXT(false, "Invalid data type!"); break;
        }
        m_vNameValuePair.emplace_back(AString(d.name ? d.name : ""), value);
    }
    return true;
}

bool CUserDefinedPrimitiveParameters::ResetToDefaultValues()
{
    switch (GetInterfaceVersion()) {
    case 1: return SetValuesFromDefinition(nullptr);
    case 2: return SetValuesFromDefinition2({});
    default: return false;
    }
}

void CUserDefinedPrimitiveParameters::GetDoubleValues(std::vector<double>& values, std::vector<int>& unitTypes) const
{
    values.clear();
    unitTypes.clear();
    std::map<AString, int> nameUnitTypeMap;
    auto def = reinterpret_cast<GetPrimitiveParametersDefinitionFn>(
        Proc(&IUserDefinedPrimitiveDLLManager::GetPrimitiveParametersDefinitionProc));
    UDPPrimParamDefinition* definition = nullptr;
    const int count = CallPlugin(m_dllName, "GetPrimitiveParametersDefinition", 0, def, &definition);
    for (int i = 0; definition && i < count; ++i)
        nameUnitTypeMap[AString(definition[i].name ? definition[i].name : "")] = definition[i].unitType;
    const int lengthUnits = GetLengthUnitType();
    for (const auto& [name, value] : m_vNameValuePair) {
        int unitType = kUDPNoUnit;
        auto iter = nameUnitTypeMap.find(name);
        TAV_ASSERT(iter != nameUnitTypeMap.end());
        if (iter != nameUnitTypeMap.end()) {
            unitType = iter->second;
        } else {
            const bool expr = !value.IsNumber();
            TAV_ASSERT(!expr);
            if (!expr) {
                const int kind = Units::GetUnitType(value.GetUnits());
                unitType = kind == Units::kAngle ? kUDPAngleUnit : (kind == Units::kLength ? kUDPLengthUnit : kUDPNoUnit);
            }
        }
        const double si = value.GetValue();
        double number = si;
        if (unitType == kUDPAngleUnit)
            number = si * kDegreesPerRadian;
        else if (unitType != kUDPNoUnit)
            number = Units::ConvertFromSI(si, lengthUnits);
        values.push_back(number);
        unitTypes.push_back(unitType);
    }
}

std::vector<UDPParam> CUserDefinedPrimitiveParameters::GetUDPParams2(const AString& version) const
{
    std::vector<UDPParam> params;
    UDPPrimParamDefinition2* definition = nullptr;
    int count = 0;
    if (version.empty()) {
        auto def = reinterpret_cast<GetPrimitiveParametersDefinition2Fn>(
            Proc(&IUserDefinedPrimitiveDLLManager::GetPrimitiveParametersDefinition2Proc));
        count = CallPlugin(m_dllName, "GetPrimitiveParametersDefinition2", 0, def, &definition);
    } else {
        auto old = reinterpret_cast<GetOldPrimitiveParametersDefinition2Fn>(
            Proc(&IUserDefinedPrimitiveDLLManager::GetOldPrimitiveParametersDefinition2Proc));
        const std::string narrow = version.ASCII();
        count = CallPlugin(m_dllName, "GetOldPrimitiveParametersDefinition2", 0, old, narrow.c_str(), &definition);
    }
    if (!definition || static_cast<int>(m_vNameValuePair.size()) != count) {
        TAV_ASSERT_TEXT(false, "m_vNameValuePair.size() == numParams");
        return params;
    }
    const int lengthUnits = GetLengthUnitType();
    for (int i = 0; i < count; ++i) {
        const UDPPrimParamDefinition2& d = definition[i];
        const Value& value = m_vNameValuePair[i].second;
        UDPParam p = d.defaultValue;
        auto convert = [&](double si) {
            if (d.unitType == kUDPAngleUnit)
                return si * kDegreesPerRadian;
            if (d.unitType != kUDPNoUnit)
                return Units::ConvertFromSI(si, lengthUnits);
            return si;
        };
        switch (d.defaultValue.dataType) {
        case kUDPParamDataType_Double: p.doubleValue = convert(value.GetValue()); break;
        case kUDPParamDataType_Int: {
            const double number = value.GetParameterType() == val::kInteger ? value.GetIntValue() : value.GetValue();
            const double converted = std::trunc(convert(number));
            p.intValue = io::CheckedInteger<int>(converted).value_or(0);
            break;
        }
        case kUDPParamDataType_String:
            TAV_ASSERT(d.unitType == kUDPNoUnit);
            p.stringValue = CopyText(value.IsString() ? value.StringValue() : value.GetValueText());
            break;
        default: TAV_ASSERT_TEXT(false, "Unknown Data Type!"); break;
        }
        params.push_back(p);
    }
    return params;
}

void CUserDefinedPrimitiveParameters::FreeStrings(std::vector<UDPParam>& params)
{
    for (UDPParam& p : params)
        if (p.dataType == kUDPParamDataType_String) {
            std::free(p.stringValue);
            p.stringValue = nullptr;
        }
}

// ---------------------------------------------------------------- record operations

bool CUserDefinedPrimitiveParameters::Validate() const
{
    TAV_ASSERT(m_isValidDLL);
    if (!m_isValidDLL)
        return false;
    char* error = nullptr;
    bool valid = false;
    const int version = GetInterfaceVersion();
    if (version == 1) {
        auto fn = reinterpret_cast<AreParameterValuesValidFn>(
            Proc(&IUserDefinedPrimitiveDLLManager::AreParameterValuesValidProc));
        std::vector<double> values;
        std::vector<int> unitTypes;
        GetDoubleValues(values, unitTypes);
        if (fn && static_cast<int>(values.size()) >= m_noOfParams)
            valid = CallPlugin(m_dllName, "AreParameterValuesValid", 0, fn, &error, values.data()) != 0;
    } else if (version == 2) {
        auto fn = reinterpret_cast<AreParameterValuesValid2Fn>(
            Proc(&IUserDefinedPrimitiveDLLManager::AreParameterValuesValid2Proc));
        std::vector<UDPParam> params = GetUDPParams2(AString());
        if (params.empty()) {
            TAV_ASSERT_TEXT(false, "size");
            return false;
        }
        valid = CallPlugin(m_dllName, "AreParameterValuesValid2", 0, fn, &error, params.data()) != 0;
        FreeStrings(params);
    }
    if (!valid)
        Post157(error ? AString(error) : AString());
    return valid;
}

bool CUserDefinedPrimitiveParameters::HasLengthValues() const
{
    for (int i = 0; i < UsableCount(); ++i)
        if (Units::GetUnitType(m_vNameValuePair[i].second.GetUnits()) == Units::kLength)
            return true;
    return false;
}

void CUserDefinedPrimitiveParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    for (int i = 0; i < UsableCount(); ++i) {
        Value& value = m_vNameValuePair[i].second;
        if (Units::GetUnitType(value.GetUnits()) == Units::kLength)
            ScaleValueForUnitChange(fromUnits, toUnits, rescale, value, factor);
    }
}

void CUserDefinedPrimitiveParameters::GetValueList(std::vector<Value*>& values)
{
    for (int i = 0; i < UsableCount(); ++i)
        values.push_back(&m_vNameValuePair[i].second);
}

bool CUserDefinedPrimitiveParameters::CreatePrimitive(void* callbacks, void* context) const
{
    const int version = GetInterfaceVersion();
    if (version == 1) {
        auto fn = reinterpret_cast<CreatePrimitiveFn>(Proc(&IUserDefinedPrimitiveDLLManager::CreatePrimitiveProc));
        std::vector<double> values;
        std::vector<int> unitTypes;
        GetDoubleValues(values, unitTypes);
        return fn && static_cast<int>(values.size()) >= m_noOfParams && CallPlugin(m_dllName, "CreatePrimitive", 0, fn, callbacks, context, values.data()) > 0;
    }
    if (version == 2) {
        auto fn = reinterpret_cast<CreatePrimitive2Fn>(Proc(&IUserDefinedPrimitiveDLLManager::CreatePrimitive2Proc));
        std::vector<UDPParam> params = GetUDPParams2(AString());
        if (params.empty() || !fn)
            return false;
        const bool ok = CallPlugin(m_dllName, "CreatePrimitive2", 0, fn, callbacks, context, params.data()) > 0;
        FreeStrings(params);
        return ok;
    }
    return false;
}

bool CUserDefinedPrimitiveParameters::ProjectOnToValidPlane()
{
    auto fn = reinterpret_cast<ProjectParametersOnToValidPlaneFn>(
        Proc(&IUserDefinedPrimitiveDLLManager::ProjectParametersOnToValidPlaneProc));
    if (!fn)
        return true;
    std::vector<double> current;
    std::vector<int> unitTypes;
    GetDoubleValues(current, unitTypes);
    if (static_cast<int>(current.size()) < m_noOfParams)
        return false;
    std::vector<double> projected = current;
    const int result =
        CallPlugin(m_dllName, "ProjectParametersOnToValidPlane", kPluginThrew, fn, current.data(), projected.data());
    if (result == kPluginThrew)
        return false;
    if (result != 0)
        return true;
    return SetValuesFromDefinition(projected.data());
}

bool CUserDefinedPrimitiveParameters::ProjectOnToValidPlane2()
{
    auto fn = reinterpret_cast<ProjectParametersOnToValidPlane2Fn>(
        Proc(&IUserDefinedPrimitiveDLLManager::ProjectParametersOnToValidPlane2Proc));
    std::vector<UDPParam> current = fn ? GetUDPParams2(AString()) : std::vector<UDPParam>();
    if (!fn || current.empty())
        return false;
    std::vector<UDPParam> projected = current;
    const int result =
        CallPlugin(m_dllName, "ProjectParametersOnToValidPlane2", kPluginThrew, fn, current.data(), projected.data());
    bool ok = result != kPluginThrew;
    if (result == 0)
        ok = SetValuesFromDefinition2(projected);
    FreeStrings(current);
    return ok;
}

bool CUserDefinedPrimitiveParameters::MapParametersToCurrentVersion(const AString& currentVersion,
                                                                    const AString& storedVersion)
{
    if (currentVersion.CompareNoCase(storedVersion) == 0)
        return true;
    const int version = GetInterfaceVersion();
    if (version == 1) {
        auto fn = reinterpret_cast<MapParametersDefinitionVersionsFn>(
            Proc(&IUserDefinedPrimitiveDLLManager::MapParametersDefinitionVersionsProc));
        if (!fn) {
            Post157(L"Function MapParametersDefinitionVersions not found in " + m_dllName +
                        L". Using default parameters.",
                    0);
            ResetToDefaultValues();
            return false;
        }
        std::vector<double> oldValues;
        std::vector<int> unitTypes;
        GetDoubleValues(oldValues, unitTypes);
        const int noOfOldParams = static_cast<int>(oldValues.size());
        TAV_ASSERT(noOfOldParams == static_cast<int>(m_vNameValuePair.size()));
        std::vector<UDPPrimParamDefinition> old(noOfOldParams);
        static char dummy[] = "Dummy Description";
        for (int i = 0; i < noOfOldParams; ++i) {
            old[i].name = CopyText(m_vNameValuePair[i].first);
            old[i].description = dummy;
            old[i].unitType = unitTypes[i];
            old[i].defaultValue = oldValues[i];
        }
        std::vector<double> mapped(std::max(m_noOfParams, 1), 0.0);
        double* mappedPtr = mapped.data();
        const std::string narrow = storedVersion.ASCII();
        const int result = CallPlugin(m_dllName, "MapParametersDefinitionVersions", 0, fn, &mappedPtr, narrow.c_str(),
                                      noOfOldParams, old.data());
        for (auto& d : old)
            std::free(d.name);
        return result != 0 && mappedPtr == mapped.data() && SetValuesFromDefinition(mapped.data());
    }
    if (version == 2) {
        auto oldDef = Proc(&IUserDefinedPrimitiveDLLManager::GetOldPrimitiveParametersDefinition2Proc);
        auto fn = reinterpret_cast<MapParametersDefinitionVersions2Fn>(
            Proc(&IUserDefinedPrimitiveDLLManager::MapParametersDefinitionVersions2Proc));
        if (!oldDef || !fn) {
            Post157(AString(L"Function ") +
                        (oldDef ? L"MapParametersDefinitionVersions2" : L"GetOldPrimitiveParametersDefinition2") +
                        L" not found in " + m_dllName + L". Using default parameters.",
                    0);
            ResetToDefaultValues();
            return false;
        }
        std::vector<UDPParam> oldValues = GetUDPParams2(storedVersion);
        if (oldValues.empty())
            return false; // the stored values do not match the old definition
        std::vector<UDPParam> mapped(std::max(m_noOfParams, 1));
        for (UDPParam& p : mapped) {
            std::memset(&p, 0, sizeof(p));
        }
        const std::string narrow = storedVersion.ASCII();
        const int result = CallPlugin(m_dllName, "MapParametersDefinitionVersions2", 0, fn, mapped.data(),
                                      narrow.c_str(), static_cast<int>(oldValues.size()), oldValues.data());
        FreeStrings(oldValues);
        if (result == 0)
            return false;
        mapped.resize(std::max(m_noOfParams, 0));
        return SetValuesFromDefinition2(mapped);
    }
    return false;
}

// ---------------------------------------------------------------- names

bool CUserDefinedPrimitiveParameters::GetParameterNames(std::vector<AString>& names) const
{
    if (!m_isValidDLL)
        return false;
    names.clear();
    auto fn = reinterpret_cast<GetPrimitiveParametersFn>(Proc(&IUserDefinedPrimitiveDLLManager::GetPrimitiveParametersProc));
    if (!fn || m_noOfParams <= 0)
        return false;
    std::vector<char*> texts(m_noOfParams, nullptr);
    const int count = CallPlugin(m_dllName, "GetPrimitiveParameters", -1, fn, texts.data());
    if (count != m_noOfParams) {
        TAV_ASSERT_TEXT(false, "User made an error in the GetPrimitiveParameter function");
        return false;
    }
    for (char* text : texts)
        names.push_back(AString(text ? text : ""));
    return true;
}

bool CUserDefinedPrimitiveParameters::GetParameterPropertyInfo(std::vector<int>& kinds, std::vector<int>& flags,
                                                               std::vector<AString>& descriptions) const
{
    const int version = GetInterfaceVersion();
    kinds.clear();
    flags.clear();
    descriptions.clear();
    if (version == 1) {
        auto def = reinterpret_cast<GetPrimitiveParametersDefinitionFn>(
            Proc(&IUserDefinedPrimitiveDLLManager::GetPrimitiveParametersDefinitionProc));
        UDPPrimParamDefinition* definition = nullptr;
        const int numParams = CallPlugin(m_dllName, "GetPrimitiveParametersDefinition", 0, def, &definition);
        TAV_ASSERT(numParams == m_noOfParams);
        TAV_ASSERT_TEXT(definition, "pUDPPrimParamDefinition");
        if (numParams != m_noOfParams || !definition)
            return false;
        for (int i = 0; i < numParams; ++i) {
            kinds.push_back(3);
            flags.push_back(0);
            descriptions.push_back(AString(definition[i].description ? definition[i].description : ""));
        }
        return true;
    }
    if (version == 2) {
        auto def = reinterpret_cast<GetPrimitiveParametersDefinition2Fn>(
            Proc(&IUserDefinedPrimitiveDLLManager::GetPrimitiveParametersDefinition2Proc));
        UDPPrimParamDefinition2* definition = nullptr;
        const int numParams = CallPlugin(m_dllName, "GetPrimitiveParametersDefinition2", 0, def, &definition);
        TAV_ASSERT(numParams == m_noOfParams);
        TAV_ASSERT_TEXT(definition, "pUDPPrimParamDefinition2");
        if (numParams != m_noOfParams || !definition)
            return false;
        for (int i = 0; i < numParams; ++i) {
            kinds.push_back(definition[i].propertyKind);
            flags.push_back(definition[i].propertyFlags);
            descriptions.push_back(AString(definition[i].description ? definition[i].description : ""));
        }
        return true;
    }
    return false;
}

int CUserDefinedPrimitiveParameters::GetRegisteredNames(void* proc, const wchar_t* kind, std::set<AString>& names) const
{
    names.clear();
    auto fn = reinterpret_cast<GetRegisteredNamesFn>(proc);
    if (!fn)
        return 0;
    std::string word = AString(kind).ToUtf8();
    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    const std::string function = "GetRegistered" + word + "Names";
    char** texts = nullptr;
    const int n = CallPlugin(m_dllName, function.c_str(), 0, fn, &texts);
    int numOfDuplicateNames = 0;
    for (int i = 0; texts && i < n; ++i) {
        const AString name(texts[i] ? texts[i] : "");
        if (!names.insert(name).second) {
            ++numOfDuplicateNames;
            Post157(AString(L"Duplicate named ") + kind + L" \"" + name + L"\" is not registered.");
        }
    }
    TAV_ASSERT(numOfDuplicateNames == 0);
    return (texts ? n : 0) - numOfDuplicateNames;
}

int CUserDefinedPrimitiveParameters::GetRegisteredFaceNames(std::set<AString>& names) const
{
    return GetRegisteredNames(Proc(&IUserDefinedPrimitiveDLLManager::GetRegisteredFaceNamesProc), L"face", names);
}

int CUserDefinedPrimitiveParameters::GetRegisteredEdgeNames(std::set<AString>& names) const
{
    return GetRegisteredNames(Proc(&IUserDefinedPrimitiveDLLManager::GetRegisteredEdgeNamesProc), L"edge", names);
}

int CUserDefinedPrimitiveParameters::GetRegisteredVertexNames(std::set<AString>& names) const
{
    return GetRegisteredNames(Proc(&IUserDefinedPrimitiveDLLManager::GetRegisteredVertexNamesProc), L"vertex", names);
}

// ---------------------------------------------------------------- block

io::ReadError CUserDefinedPrimitiveParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    AString version = L"1.0";
    if (!reading) {
        AString pluginVersion;
        if (m_isValidDLL && GetPrimitiveVersion(pluginVersion))
            version = pluginVersion;
        AString library = LibraryTypeToName(m_libraryType);
        status += io::DoDataExchange(block, false, L"DllName", m_dllName);
        status += io::DoDataExchange(block, false, L"Version", version);
        status += io::DoDataExchange(block, false, L"NoOfParameters", m_noOfParams);
        status += io::DoDataExchange(block, false, L"Library", library);
        io::CBlock& vector = block.AddBlock(L"ParamVector");
        for (const auto& [name, value] : m_vNameValuePair) {
            io::CBlock& pair = vector.AddBlock(L"Pair");
            pair.Add(L"Name", name);
            pair.Add(L"Value", value.IsString() ? value.StringValue() : value.GetValueText());
            if (value.GetParameterType() == val::kInteger)
                pair.Add(L"ParamType", AString(L"IntParam"));
            else if (value.GetParameterType() == val::kText)
                pair.Add(L"ParamType", AString(L"StringParam"));
        }
        RecordError(status);
        return status;
    }

    AString library = LibraryTypeToName(m_libraryType);
    status += io::DoDataExchange(block, true, L"DllName", m_dllName);
    status += io::DoDataExchange(block, true, L"Version", version);
    status += io::DoDataExchange(block, true, L"NoOfParameters", m_noOfParams);
    status += io::DoDataExchange(block, true, L"Library", library);
    m_libraryType = LibraryTypeFromName(library);
    if (const io::CBlock* vector = block.FindBlock(L"ParamVector")) {
        m_vNameValuePair.clear();
        for (const io::CBlock_item& item : *vector) {
            const io::CBlock* pairBlock = item.GetIfBlock();
            if (!pairBlock)
                continue;
            io::CBlock pair(*pairBlock);
            AString name, text, type;
            status += io::DoDataExchange(pair, true, L"Name", name);
            status += io::DoDataExchange(pair, true, L"Value", text);
            io::DoDataExchange(pair, true, L"ParamType", type);
            Value value(Units::kNoUnits);
            int integer = 0;
            if (type == L"IntParam" && text.IsNumber() && text.find_first_of(L".eE") == AString::npos &&
                text.ToInt(integer))
                value.SetIntValue(integer);
            else if (type == L"StringParam")
                value.SetStringValue(text);
            else
                value.SetValueText(text, Units::kNoUnits);
            m_vNameValuePair.emplace_back(name, value);
        }
    } else {
        status += io::kKeyNotFound;
    }
    RecordError(status);
    const io::ReadError combined = status;
    if (combined != io::kNoError && combined != io::kKeyNotFound)
        return combined;
    m_interfaceVersion = 0;
    const int storedCount = m_noOfParams;
    if (!LoadPlugin()) {
        m_noOfParams = storedCount;
        return io::kKeyNotFound;
    }
    AString current;
    if (GetPrimitiveVersion(current))
        MapParametersToCurrentVersion(current, version);
    return combined;
}
