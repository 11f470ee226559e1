/*
 * On redo, points the dependency objects in m_elements at the replacing operation ID, and on undo
 * back at the removed one, each time after the base class has done its own step.
 */
#include "geometrycore/ReferencedOperationsDeltaState.h"

#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/GeometryDependencyObject.h"

CReferencedOperationsDeltaState::CReferencedOperationsDeltaState(int removedID, int replacingID, bool applied)
    : TarvexDeltaState(applied), m_removedID(removedID), m_replacingID(replacingID)
{
}

// For removed 12 and replacing 40, redo maps 12 to 40 and undo 40 to 12.
void CReferencedOperationsDeltaState::Remap(int from, int to)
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
