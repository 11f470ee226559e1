#pragma once
// The sizes of one blend handed to the kernel's fillet and chamfer calls, in
// model units. A fillet uses the radius and the setback; a chamfer its two
// ranges (the distances along the two faces at the edge).
struct BlendRecord {
    double radius = 0.0;
    double setback = 0.0;
    double leftRange = 0.0;
    double rightRange = 0.0;

    static BlendRecord Fillet(double radius, double setback = 0.0) { return {radius, setback, 0.0, 0.0}; }
    static BlendRecord Chamfer(double left, double right) { return {0.0, 0.0, left, right}; }
};
