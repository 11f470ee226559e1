#pragma once
// DrawingSorter: orders a 2D view's drawings before they are drawn, so that
// of the flat sheets lying on each other the right one is seen. It splits
// the drawings into four groups: part drawings of sheets lying in a plane
// parallel to XY (state 0) and to XZ (state 1), other part drawings, and
// drawings that are not part drawings; the two plane groups are ordered by
// the sheets' surface area, the largest first (Sort) or, for a view that
// animates, the smallest first (SortWithOrder). One sorter serves one sort.
#include <vector>

class CSolidraDrawing;
class CSolidraManager;
class IDesignInstance;
class IDrawing3D;

class DrawingSorter {
public:
    // An animation frame that stands for a part drawing: its drawing, state and sort value.
    struct Frame {
        IDrawing3D* drawing = nullptr;
        int state = 2;
        double sortValue = -1;
    };

    DrawingSorter(IDesignInstance* instance, CSolidraManager* hub) : m_instance(instance), m_hub(hub) {}

    void Sort(const std::vector<IDrawing3D*>& drawings);
    void SortWithOrder(const std::vector<IDrawing3D*>& drawings, const std::vector<Frame>& frames);

    // Each replaces the output with a copy of its group and answers its size.
    int GetState0Drawings(std::vector<IDrawing3D*>& out) const { return Copy(m_state0, out); }
    int GetState1Drawings(std::vector<IDrawing3D*>& out) const { return Copy(m_state1, out); }
    int GetOtherStateDrawings(std::vector<IDrawing3D*>& out) const { return Copy(m_other, out); }
    int GetNonPartDrawings(std::vector<IDrawing3D*>& out) const { return Copy(m_nonPart, out); }

    // 0 a planar sheet parallel to XY, 1 parallel to XZ, 2 anything else
    // (also a part without a body in the instance).
    int GetState(const CSolidraDrawing& drawing) const;
    // The body's surface area; -1 without a body.
    double GetSortValue(const CSolidraDrawing& drawing) const;

private:
    static int Copy(const std::vector<IDrawing3D*>& from, std::vector<IDrawing3D*>& out)
    {
        out = from;
        return int(out.size());
    }
    struct Sorted {
        IDrawing3D* drawing;
        double value;
    };
    static void InsertDescending(std::vector<Sorted>& list, IDrawing3D* drawing, double value);

    std::vector<IDrawing3D*> m_state0;
    std::vector<IDrawing3D*> m_state1;
    std::vector<IDrawing3D*> m_other;
    std::vector<IDrawing3D*> m_nonPart;
    IDesignInstance* m_instance;
    CSolidraManager* m_hub;
};
