/*
 * Clears a drawing's selected flag together with its face, edge and vertex marks.
 */
#include "solidra/SolidraDrawing.h"

void CSolidraDrawing::ClearSelectionMarks()
{
    m_selected = false;
    m_faces.clear();
    m_edges.clear();
    m_vertices.clear();
}
