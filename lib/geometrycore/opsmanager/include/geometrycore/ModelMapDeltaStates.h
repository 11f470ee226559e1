#pragma once
// Undo records of the operations manager's model maps: insertions and
// removals of top-level parts and of coordinate systems.
#include <list>

#include "halvane/DeltaState.h"

class CPart;
class CCoordinateSystem;

class CPartMapDeltaState : public MapDeltaState<int, CPart> {
public:
    CPartMapDeltaState(MapType& parts, bool applied) : MapDeltaState(parts, applied, true) {}
    // Over the top-level parts with the operand parts as the destination of
    // removals: a removed part moves to the operand parts (and back on
    // undo). The parts stay in the model either way, so the record owns none.
    CPartMapDeltaState(MapType& parts, MapType& operandParts, bool applied)
        : MapDeltaState(parts, applied, false, &operandParts) {}
    void Apply() { RedoIt(); }
};

class CCoordinateSystemMapDeltaState : public MapDeltaState<int, CCoordinateSystem> {
public:
    CCoordinateSystemMapDeltaState(MapType& systems, bool applied) : MapDeltaState(systems, applied, true) {}
    void Apply() { RedoIt(); }
};

class CGeometryDependencyObject;

// Insertions into and removals from one part's history; it owns the
// operations it keeps out of the history.
class CPartOperationsDeltaState : public ListDeltaState<CGeometryDependencyObject> {
public:
    CPartOperationsDeltaState(CPart* part, std::list<CGeometryDependencyObject*>& operations, bool applied)
        : ListDeltaState(operations, applied, true), m_part(part) {}
    void Apply() { RedoIt(); }
    CPart* GetPart() const { return m_part; }

private:
    CPart* m_part;
};
