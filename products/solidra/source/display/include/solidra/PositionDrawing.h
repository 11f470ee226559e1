#pragma once
// CPositionDrawing: the position a GUI operation has picked, shown by the
// view after the model as a red 8-pixel dot. The view manager owns it and
// replaces the position when the operation reports a new one.
#include "geomkernel/GeometryPosition.h"

class CSolidraManager;
class IDraw3DDevice;

class CPositionDrawing {
public:
    CPositionDrawing(const CGeometryPosition& position, CSolidraManager* hub);
    virtual ~CPositionDrawing();
    CPositionDrawing(const CPositionDrawing&) = delete;
    CPositionDrawing& operator=(const CPositionDrawing&) = delete;

    virtual bool Draw(IDraw3DDevice* device);
    void SetPosition(const CGeometryPosition& position) { m_position = position; }
    const CGeometryPosition& GetPosition() const { return m_position; }

private:
    CGeometryPosition m_position;
    CSolidraManager* m_hub;
};
