#pragma once
// The mesh example's own design, made on the kernel library: a plate with
// three parts standing on it, as in a small assembly. A block and a smaller
// step touch each other side to side, and all three touch the plate, so the
// stitcher has contacts to make conform where a small face lies inside a
// larger one; the cylinder brings curved faces. Lengths in millimetres:
//
//   Plate  60 x 40 x 4, corner at the origin
//   Block  20 x 20 x 12 on the plate, x 6..26, y 10..30
//   Step   10 x 10 x 6 against the block's +x side, x 26..36, y 15..25
//   Post   a cylinder of radius 6 and height 16 on the plate, axis at (46, 20)
//
// The bodies get the IDs 1 to 4, and the faces, edges and vertices of body n
// consecutive IDs from 100 n + 1 on. The kernel library is loaded by name (as
// the geometry core loads it); the design owns its kernel object and bodies
// and gives them back when it goes.
#include <string>
#include <vector>

#include "halvane/AString.h"

class INativeKernel;
class IBody;

class DemoDesign {
public:
    struct Part {
        int id = 0;
        std::string name;
        double volume = 0; // mm^3, as the kernel measures it
    };

    DemoDesign() = default;
    ~DemoDesign();
    DemoDesign(const DemoDesign&) = delete;
    DemoDesign& operator=(const DemoDesign&) = delete;

    // Loads the kernel library and makes the bodies; false with the reason
    // when the library does not load or a body cannot be made.
    bool Make(std::string& error);
    INativeKernel* Kernel() const { return m_kernel; }
    // The bodies, owned by the design.
    const std::vector<IBody*>& Bodies() const { return m_bodies; }
    std::vector<Part> Parts() const;

private:
    // A body made by the kernel, moved by (dx, dy, dz), named and numbered.
    bool Add(IBody* body, const char* name, double dx, double dy, double dz);

    INativeKernel* m_kernel = nullptr;
    std::vector<IBody*> m_bodies;
};
