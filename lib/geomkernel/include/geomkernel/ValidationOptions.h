#pragma once
// The settings of a model validation (how thoroughly the kernel checks the
// bodies and whether unclassified objects are ignored), and the message
// actions that lead from a message to the entities it is about.
#include <vector>

#include "halvane/Block.h"
#include "halvane/ReadError.h"

class TarvexMessage;


struct ValidationOptions {
    // Entity check levels: 0 "WarningOnly", 1 "Basic", 2 "Strict", 3 "Comprehensive".
    ValidationOptions(int entityCheckLevel = 2, bool ignoreUnclassifiedObjects = false)
        : ignoreUnclassifiedObjects(ignoreUnclassifiedObjects), entityCheckLevel(entityCheckLevel)
    {
    }
    bool IsEqual(const ValidationOptions& other) const
    {
        return ignoreUnclassifiedObjects == other.ignoreUnclassifiedObjects &&
               entityCheckLevel == other.entityCheckLevel;
    }
    // A validation made with these options also answers the requested one.
    bool Covers(const ValidationOptions& requested) const
    {
        return entityCheckLevel >= requested.entityCheckLevel &&
               (!ignoreUnclassifiedObjects || requested.ignoreUnclassifiedObjects);
    }
    bool operator==(const ValidationOptions& other) const { return IsEqual(other); }
    // "EntityCheckLevel" by name, then "IgnoreUnclassifiedObjects" (absent: no error, flag kept).
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);

    bool ignoreUnclassifiedObjects;
    int entityCheckLevel;
};

// The shared default (level 2 "Strict", unclassified objects not ignored).
const ValidationOptions& GetDefaultValidationOptions();

// Message actions naming one entity or several ("3;5;8"); an invalid ID or
// an empty list leaves the message unchanged.
void SetMessageActionEntityID(TarvexMessage& message, int entityID);
void SetMessageActionEntityIDs(TarvexMessage& message, const std::vector<int>& entityIDs);
