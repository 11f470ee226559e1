#pragma once
// What the model importers share: the import list of STL solids (XModel), the
// model box derived from imported data with the distance tolerance that
// follows from it, the background body that frames the imported bodies, the
// check that closes the making of an imported body, the allocation of body
// ids, and the text of the last import failure.
//
// Every reader of outside files bounds what it reads: lines and words have
// fixed limits, counts from a file are checked against the file's size and
// against fixed maxima, indices are checked against the tables they index, and
// a file is closed on every path. A failure is logged, kept as the last import
// error (SdrImportLastError) and answered by false; nothing is thrown for bad
// input except where the mesher's own failure protocol says so (a truncated
// binary STL raises its error report). What a reader could read of a damaged
// file is kept (a file cut short, a card or line it cannot read), and the
// error says what was dropped and why. Coordinates that are not finite
// numbers are refused.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "containers/page_memory.h"
#include "halvane/Geometry3D.h"

class SdrModel;
class SdrBody;

struct XTriangle {
    CPos3D p[3];
    int index[3] = {-1, -1, -1};
    CPos3D normal;
    int normalIndex = -1;
    int spare[2] = {0, -1};
};

// The tag of a triangle added to a list without being written: its maker
// writes it whole afterwards (the binary STL reader, which writes each
// triangle once, straight to memory).
struct XUnwritten {};

// Allocator of the triangle lists: a large list comes from the general heap
// (which keeps it for the next list) with its whole 2 MiB pages hinted for
// huge pages, so that memory the system backs afresh faults once per 2 MiB;
// an element made from XUnwritten is left as it is, every other is
// constructed as usual.
template <class T>
class XTriangleAllocator {
public:
    using value_type = T;
    XTriangleAllocator() noexcept = default;
    template <class U>
    XTriangleAllocator(const XTriangleAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        T* block = std::allocator<T>().allocate(n);
        if (n * sizeof(T) >= page_memory::kLargeArrayBytes)
            page_memory::AdviseHugePages(block, n * sizeof(T));
        return block;
    }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    void construct(U*, XUnwritten) noexcept
    {
    }
    template <class U>
    bool operator==(const XTriangleAllocator<U>&) const noexcept
    {
        return true;
    }
};
using XTriangleList = std::vector<XTriangle, XTriangleAllocator<XTriangle>>;

struct XSurface {
    XTriangleList triangles;
    int id = -1;
};

struct XBody {
    std::string name;
    std::vector<XSurface> surfaces;
    bool sheet = false;
    double defeatureLength = -1.0;
    int id = -1;
    int priority = 0;
};

struct XModel {
    std::vector<XBody> bodies;
    int id = -1;
};

// The box of imported data: empty (minima at the largest double) until widened.
struct SdrImportBox {
    double lo[3];
    double hi[3];
    SdrImportBox();
    bool Empty() const { return hi[0] < lo[0]; }
    void Widen(const CPos3D& p);
    void Widen(const SdrImportBox& b);
};

// The extents sorted; `smallestAxis` is the 1-based axis of the smallest.
void SdrSortThreeExtents(double a, double b, double c, double& smallest, double& middle, double& largest,
                         int& smallestAxis);
// Grows the data box by its largest extent, resets the model's distance
// tolerance to ratio x the grown box's largest extent, sets the model box and
// builds the background body (id 0) over it. Throws the text "Bounding box
// could not be set" when the box is refused (no data).
bool SdrSetModelBoxFromData(SdrModel* model, const SdrImportBox& data, double ratio, int& nextFaceId);
// A closed box body whose triangles face into the box; six faces with ids
// from the counter (x min, x max, y min, y max, z min, z max).
bool SdrCreateBackgroundBody(SdrModel* model, int bodyId, double xmin, double ymin, double zmin, double xmax,
                             double ymax, double zmax, int& nextFaceId);
// The level-1 and level-2 checks of an imported body; hanging nodes are
// fixed after a failed level-2 check (which a body of more than
// kMaxLevel2CheckTriangles triangles skips). Always true.
bool SdrVerifyImportedBody(SdrBody* body);
inline constexpr int kMaxLevel2CheckTriangles = 50000;
// The edge octree of a body takes each edge into the leaves it passes
// through: about 3 per edge on the sample meshes, 17 on a tube of slivers
// as long as the model, 40 on a soup of triangles across the model, where
// every later search of the mesh costs as much again. Past this many per
// edge (and the allowance) the body is refused.
inline constexpr uint64_t kMaxEdgeLeavesPerEdge = 24;
inline constexpr uint64_t kEdgeLeavesAllowance = uint64_t{1} << 18;
// False, with the import error set, when the body's edge octree has taken
// more leaves than that for its edges: `what` names the solid, `read` the
// triangles read so far.
bool SdrBodyEdgesStayLocal(const std::string& what, SdrBody* body, size_t read);
// A body id not used by the model: the wanted one when it is free, else the
// next free id above it.
int SdrFreeBodyId(SdrModel* model, int wanted);

// The failures of the imports since the last reset (a control file's
// reading resets it), one after the other separated by "; "; and its reset.
const std::string& SdrImportLastError();
void SdrSetImportError(const std::string& text);
void SdrClearImportError();

// Whether every coordinate is a finite number.
bool SdrIsFinitePosition(const CPos3D& p);

// Corners far outside the rest of the data, by the tolerance the data's box
// gives (ratio x twice its largest extent, and a hundred times that for the
// stitching): when that tolerance would swallow the data's typical edge
// (the median of the triangles' shortest edges) and at most 1% of the corners
// lie farther than the tolerance allows from the data's median point, those
// corners are strays. `keep` is then the box outside of which a corner is a
// stray, and the answer true.
struct SdrStrayCheck {
    SdrImportBox keep;
    double limit = 0.0;   // half-width of `keep`
    double typical = 0.0; // the median shortest edge
};
bool SdrFindStrayCorners(const std::vector<CPos3D>& corners, std::vector<double> shortestEdges, double ratio,
                         SdrStrayCheck& check);
// The text of the message about dropped strays.
std::string SdrStrayMessage(const std::string& what, int dropped, const SdrStrayCheck& check);

// The closing check of an imported body's triangles: false (with the error)
// when none of the file's triangles became one of the body, or when more than
// half were dropped as degenerate or thinner than the distance tolerance.
bool SdrCheckImportedTriangles(const std::string& what, int fileTriangles, int bodyTriangles, double minD);
// The defeature length of an imported body, logged under the reader's label
// ("Stl", "Nastran"): 0 (and no defeaturing) below the zero tolerance, 0.0001
// when none was given (a negative length), else the length.
void SdrSetImportedDefeatureLength(SdrBody* body, double v, const char* label);
