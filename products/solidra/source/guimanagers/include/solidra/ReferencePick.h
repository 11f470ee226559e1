#pragma once
// ReferencePick: the plane, point or coordinate system of the model that a
// view found under a window point: its kind (kEntityIDPlane, kEntityIDPoint,
// or kCoordinateSystem), its id, its window depth and its drawing.
class CReferenceDrawing3D;

struct ReferencePick {
    static constexpr int kCoordinateSystem = -1;
    int kind = 0;
    int id = -1;
    double depth = 0;
    CReferenceDrawing3D* drawing = nullptr;
};
