#pragma once
// The kernel's faceting limits: an aspect ratio, a normal deviation (degrees)
// and a surface deviation (a length), at model level and per entity.
//
// FaceterSettings: one record; a value of 0 or less is unset. A default record
// is (-1, -1, -1, invalid id). FaceterSettingsTable: the model-level record and
// the per-entity overrides by id (faces; bodies are looked up in the same map).
// The host owns the table; the mesher front end reads it and fills face
// entries from the model level before meshing all bodies at once.
#include <map>

#include "halvane/Ids.h"

struct FaceterSettings {
    double AR = -1.0;
    double ND = -1.0;
    double SD = -1.0;
    int id = id::invalidID;
};

struct FaceterSettingsTable {
    FaceterSettings modelLevel;
    std::map<int, FaceterSettings> entities;
};

// The record of the id; the default record for the invalid id or a missing entry.
FaceterSettings LookUpSettings(const FaceterSettingsTable* table, int entityId);
// Combination of limits: the candidate replaces the running value when the
// running value is unset or the candidate is larger (the loosest set limit).
double CombineFacetingLimit(double running, double candidate);
