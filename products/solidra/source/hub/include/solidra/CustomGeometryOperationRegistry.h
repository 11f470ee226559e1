#pragma once
// The module-wide table of custom geometry operations, one definition per
// name: the factory registers the operations it offers once per process;
// the document lists them and starts the one the user chooses.
#include <vector>

#include "solidra/CustomGeometryOperationDefinition.h"

class CustomGeometryOperationRegistry {
public:
    // A second registration of a name is an internal error (it replaces the first).
    static void Register(const CustomGeometryOperationDefinition& definition);
    static bool Contains(const AString& name);
    // The operation of that name (assertion and null when none is registered).
    static const CustomGeometryOperationDefinition* Find(const AString& name);
    // Appends the registered names, in order.
    static void ListNames(std::vector<AString>& names);
    // Forgets every registered operation (test reset).
    static void Clear();
};
