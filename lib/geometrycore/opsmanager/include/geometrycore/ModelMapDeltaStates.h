#pragma once
// Undo records of the operations manager's model maps: insertions and
// removals of top-level parts and of coordinate systems.
#include "halvane/DeltaState.h"

class CPart;
class CCoordinateSystem;

class CPartMapDeltaState : public MapDeltaState<int, CPart> {
public:
    CPartMapDeltaState(MapType& parts, bool applied) : MapDeltaState(parts, applied, true) {}
    void Apply() { RedoIt(); }
};

class CCoordinateSystemMapDeltaState : public MapDeltaState<int, CCoordinateSystem> {
public:
    CCoordinateSystemMapDeltaState(MapType& systems, bool applied) : MapDeltaState(systems, applied, true) {}
    void Apply() { RedoIt(); }
};
