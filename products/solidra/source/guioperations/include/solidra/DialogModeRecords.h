#pragma once
// CDialogModeRecords: the hub's makers for dialog-mode creation. A drawing
// mode gives its record with its presets: the primitives (boxes, cylinders,
// spheres, cones, tori, rectangles, ellipses, circles, regular polygons and
// polyhedra, the axis across the drawing plane where they take one), the
// helix and spiral over the selected profiles, the projection and the moves,
// mirrors, duplicates and sweeps of the selected parts, the face move over
// the selected faces. A record gives its command.
#include "solidra/IDialogModeRecords.h"

class CSolidraManager;

class CDialogModeRecords final : public IDialogModeRecords {
public:
    explicit CDialogModeRecords(CSolidraManager& hub) : m_hub(hub) {}

    std::unique_ptr<CGeometryData> MakeDataForDrawMode(int drawMode, int drawingPlane) const override;
    TarvexCommand* MakeCommandForData(CGeometryData& data) override;

private:
    CSolidraManager& m_hub;
};
