/*
 * Keeps references to a replaced operation in step with undo and redo: after the base class has
 * acted, the stored elements have the removed ID mapped to the replacing one, or back.
 */
#include "geometrycore/ReferencedOperationsDeltaState.h"

#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/GeometryDependencyObject.h"

void CReferencedOperationsDeltaState::Remap(int from, int to) const
{
    CSolidraIDMap map(true);
    map.AddOperationID(from, to);
    for (CGeometryDependencyObject* element : m_elements)
        if (element)
            element->ApplyIDMap(map);
}

void CReferencedOperationsDeltaState::RedoIt()
{
    TarvexDeltaState::RedoIt();
    Remap(m_removedID, m_replacingID);
}

void CReferencedOperationsDeltaState::UndoIt()
{
    TarvexDeltaState::UndoIt();
    Remap(m_replacingID, m_removedID);
}
