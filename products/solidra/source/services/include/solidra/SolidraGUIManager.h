#pragma once
// CSolidraGUIManager: the interactive state of one design that the
// document, the views and the hub read: the drawing mode and whether a GUI
// operation runs, the snap flags, the grid plane and the history-tree
// grouping flags. The snap flags and the group-by-material flag start from
// the modeller preferences. The GUI operations, views and picking come with
// the display: until then no GUI operation runs, there is no active view
// manager and no picking probe.
#include "solidra/EditorServices.h"

class CSolidraManager;
class IGfxProbe;

class CSolidraGUIManager : public ISolidraGUIManager {
public:
    explicit CSolidraGUIManager(CSolidraManager* hub);

    CSolidraManager* GetHub() const { return m_hub; }
    bool IsInGUIOperation(bool checkActiveView) const override { return m_inGUIOperation; }
    int GetDrawMode() const { return m_drawMode; }

    int GetSnapMode() const { return m_snapFlags; }
    // Sets the flags (bits 1 grid, 2 vertex, 4 edge centre, 8 face centre,
    // 16 quadrant, 32 arc centre) for the design and its views.
    void SetSnapFlags(int flags) { m_snapFlags = flags; }
    int GetGridPlane() const { return m_gridPlane; }
    void SetGridPlane(int plane) { m_gridPlane = plane; }

    bool IsGroupObjectsByMaterial() const { return m_groupByMaterial; }
    void SetGroupObjectsByMaterial(bool on) { m_groupByMaterial = on; }
    bool IsGroupSheetsByMaterial() const { return m_groupSheetsByMaterial; }
    void SetGroupSheetsByMaterial(bool on) { m_groupSheetsByMaterial = on; }
    bool IsGroupSheetsByAssignment() const { return m_groupSheetsByAssignment; }
    void SetGroupSheetsByAssignment(bool on) { m_groupSheetsByAssignment = on; }

    // The picking probe of a view: none before the display exists.
    IGfxProbe* CreateGfxProbe(const void* view) { return nullptr; }

private:
    CSolidraManager* m_hub;
    int m_drawMode = 0;
    bool m_inGUIOperation = false;
    int m_snapFlags;
    int m_gridPlane = 0;
    bool m_groupByMaterial;
    bool m_groupSheetsByMaterial = false;
    bool m_groupSheetsByAssignment = false;
};
