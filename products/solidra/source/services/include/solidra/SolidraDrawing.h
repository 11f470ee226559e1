#pragma once
// CSolidraDrawing: the drawing of one top-level part in the editor's views,
// owned by the data manager. It keeps the part's ID and the selection marks
// the views show (the whole part, its selected faces, edges and vertices).
// The display mesh, the picking data and the packed drawing data are made
// by the 3D display; until it exists, a drawing builds none of them and says
// so (false), so that no caller takes an empty drawing for a drawn one.
#include <set>

#include "halvane/AString.h"

class IDesignInstance;

class CSolidraDrawing {
public:
    explicit CSolidraDrawing(int partID) : m_partID(partID) {}
    virtual ~CSolidraDrawing() = default;
    CSolidraDrawing(const CSolidraDrawing&) = delete;
    CSolidraDrawing& operator=(const CSolidraDrawing&) = delete;

    int GetPartIDDirect() const { return m_partID; }

    // ---- selection marks ----
    void Select() { m_selected = true; }
    void Deselect() { m_selected = false; }
    bool IsSelected() const { return m_selected; }
    void AddSelectedFace(int id) { m_faces.insert(id); }
    void RemoveSelectedFace(int id) { m_faces.erase(id); }
    void AddSelectedEdge(int id) { m_edges.insert(id); }
    void RemoveSelectedEdge(int id) { m_edges.erase(id); }
    void AddSelectedVertex(int id) { m_vertices.insert(id); }
    void RemoveSelectedVertex(int id) { m_vertices.erase(id); }
    // The whole-part flag and every selected face, edge and vertex cleared.
    void ClearSelectionMarks();
    const std::set<int>& GetSelectedFaces() const { return m_faces; }
    const std::set<int>& GetSelectedEdges() const { return m_edges; }
    const std::set<int>& GetSelectedVertices() const { return m_vertices; }

    // ---- what the display builds ----
    virtual bool BuildViewingData(IDesignInstance* instance) { return false; }
    virtual bool IsPickingDataReady(IDesignInstance* instance) const { return false; }
    virtual bool GetPackedDrawingData(AString& packed) const { return false; }

private:
    int m_partID;
    bool m_selected = false;
    std::set<int> m_faces;
    std::set<int> m_edges;
    std::set<int> m_vertices;
};
