#pragma once
// COperationPreview: outlines drawn over the model to show what a pending
// action will touch: whole parts (by id) and the bodies of operations not
// yet applied. Black solid lines of width 2, drawn without the depth test
// so that they show through the model, and rebuilt at every repaint, so
// that clearing the preview leaves the next picture as it was before.
#include <vector>

class CSolidraManager;
class IDraw3DDevice;
class IGeometryOperation;
class vgl_DList;

// Draws a preview's display list on the device in black solid lines of
// width 2, without the depth test, and puts back the colour, line style and
// line width the list leaves with the device's draw function.
void DrawPreviewOutlineList(IDraw3DDevice& device, vgl_DList* list);

class COperationPreview {
public:
    explicit COperationPreview(CSolidraManager* hub);
    virtual ~COperationPreview();
    COperationPreview(const COperationPreview&) = delete;
    COperationPreview& operator=(const COperationPreview&) = delete;

    // Each appends unless already present.
    void AddEntity(int id);
    void AddObject(IGeometryOperation* operation);
    // With `clear` that list is emptied first (the other stays).
    void AddEntities(const std::vector<int>& ids, bool clear);
    void AddObjects(const std::vector<IGeometryOperation*>& operations, bool clear);
    void RemoveEntity(int id);
    void RemoveEntities(const std::vector<int>& ids);
    void Clear();
    bool IsEmpty() const { return m_entities.empty() && m_operations.empty(); }
    const std::vector<int>& GetEntities() const { return m_entities; }
    const std::vector<IGeometryOperation*>& GetObjects() const { return m_operations; }

    void Draw(IDraw3DDevice* device);

private:
    void BuildPreviewList(vgl_DList* list);

    std::vector<int> m_entities;
    std::vector<IGeometryOperation*> m_operations;
    CSolidraManager* m_hub;
};
