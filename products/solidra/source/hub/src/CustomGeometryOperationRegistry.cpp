/*
 * Keeps one map from operation name to definition, shared by the functions here, which register,
 * look up, list and clear its entries.
 */
#include "solidra/CustomGeometryOperationRegistry.h"

#include <map>

#include "halvane/Diagnostics.h"

namespace {
std::map<AString, CustomGeometryOperationDefinition>& RegisteredCustomOperations()
{
    // Made at the first call, so registration also works from other files' static initialisers.
    static std::map<AString, CustomGeometryOperationDefinition> operations;
    return operations;
}
} // namespace

void CustomGeometryOperationRegistry::Register(const CustomGeometryOperationDefinition& definition)
{
    auto& operations = RegisteredCustomOperations();
    TAV_ASSERT_TEXT(operations.find(definition.GetName()) == operations.end(),
                    "globalCustomGeomOperations.find(customGeomOpName) == globalCustomGeomOperations.end()");
    // Where the assertion lets execution go on, a second definition of the same name replaces the
    // first.
    operations[definition.GetName()] = definition;
}

bool CustomGeometryOperationRegistry::Contains(const AString& name)
{
    return RegisteredCustomOperations().count(name) != 0;
}

const CustomGeometryOperationDefinition* CustomGeometryOperationRegistry::Find(const AString& name)
{
    auto& operations = RegisteredCustomOperations();
    auto iter = operations.find(name);
    TAV_ASSERT_TEXT(iter != operations.end(), "iter != globalCustomGeomOperations.end()");
    // The pointer leads into the map and is dead after Clear; later registrations do not move it.
    return iter == operations.end() ? nullptr : &iter->second;
}

void CustomGeometryOperationRegistry::ListNames(std::vector<AString>& names)
{
    for (const auto& [name, definition] : RegisteredCustomOperations())
        names.push_back(name);
}

void CustomGeometryOperationRegistry::Clear()
{
    RegisteredCustomOperations().clear();
}
