#pragma once
// CLayoutDrawing: the drawing file that the layout translator program
// ("solidra-layout") writes for the layout import: the drawing's unit, its
// layers and its shapes (closed outlines, open lines and circles in the
// drawing's plane), one record a line:
//
//     solidra-layout 1
//     units M              metres per drawing unit (0: the model's unit)
//     layer K NAME         layers numbered 0, 1, ... in order
//     polygon K N P...     N points: "L X Y", or "A X Y" for the middle
//     line K N P...        point of an arc through its neighbours
//     circle K X Y R
//     end
//
// The file comes from outside the module: Read refuses anything else with
// the reason, and what it accepts is safe to build parts from (finite
// numbers, known layers, enough points, arcs between two plain points).
#include <string>
#include <string_view>
#include <vector>

struct CLayoutPoint {
    double x = 0;
    double y = 0;
    // The middle point of an arc from the point before to the point after.
    bool arcMiddle = false;
};

struct CLayoutShape {
    enum Kind { kPolygon, kLine, kCircle };
    Kind kind = kPolygon;
    int layer = 0;
    // kPolygon and kLine: the points (a polygon closes from its last point
    // back to its first); kCircle: the centre alone.
    std::vector<CLayoutPoint> points;
    double radius = 0;
};

class CLayoutDrawing {
public:
    // Metres per drawing unit; 0 when the drawing is in the model's unit.
    double GetMetresPerUnit() const { return m_metresPerUnit; }
    const std::vector<std::string>& GetLayers() const { return m_layers; }
    const std::vector<CLayoutShape>& GetShapes() const { return m_shapes; }

    // Reads the file's text; false with `error` saying why, and the drawing
    // is then empty.
    bool Read(std::string_view text, std::string& error);
    // The text of this drawing, which Read takes back unchanged.
    std::string Write() const;

private:
    double m_metresPerUnit = 0;
    std::vector<std::string> m_layers;
    std::vector<CLayoutShape> m_shapes;
};
