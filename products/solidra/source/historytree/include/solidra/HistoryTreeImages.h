#pragma once
// The images of the history tree: one list of 16x16 icons per process,
// made on the first initial update of a tree and shared by every tree.
// Item objects name images by index; each index holds one icon resource of
// the module. Every index the tree uses holds an image, that of the custom
// geometry operation (kind 84) too.
#include <vector>

#include "desktop/IDesignWindows.h"

namespace HistoryTreeImage {
inline constexpr int kGlobalCSWorking = 0;
inline constexpr int kRelativeCSWorking = 1;
inline constexpr int kFaceCSWorking = 2;
inline constexpr int kSolid = 4;
inline constexpr int kUnclassified = 5;
inline constexpr int kSheet = 6;
inline constexpr int kLine = 7;
inline constexpr int kMaterialGroup = 8;
inline constexpr int kCoordinateSystemsFolder = 9;
inline constexpr int kOtherSegment = 9;
inline constexpr int kPlanesFolder = 10;
inline constexpr int kPointsFolder = 11;
inline constexpr int kLineSegment = 12;
inline constexpr int kArcSegment = 13;
inline constexpr int kAngularArcSegment = 14;
inline constexpr int kSplineSegment = 15;
inline constexpr int kListsFolder = 16;
inline constexpr int kFaceList = 17;
inline constexpr int kObjectList = 18;
inline constexpr int kRelativeCSInvalid = 19;
inline constexpr int kFaceCSInvalid = 20;
inline constexpr int kPlaneInvalid = 21;
inline constexpr int kPointInvalid = 22;
inline constexpr int kFirstOperation = 23;
// Operation kinds 0 to 84 have images.
inline constexpr int kOperationKinds = 85;
inline constexpr int kCount = kFirstOperation + kOperationKinds;

// The image of an operation of that kind (the unclassified image for a
// kind outside the table).
int OfOperation(int kind);
// The icon resource of each index, in index order.
const std::vector<int>& IconResources();
// What the picture at the index stands for, with its icon resource, for a
// host that draws its own (kNone outside the list).
TreeImage Describe(int index);
} // namespace HistoryTreeImage

// The process's image list of the trees.
class CHistoryTreeImageList {
public:
    // Made on first use: every icon of IconResources loaded from the
    // module's resources (an icon that is missing leaves its index empty).
    static const CHistoryTreeImageList& Get();
    static void ResetForTests();

    int GetImageCount() const { return int(m_icons.size()); }
    // The icon resource at the index, 0 for an empty or missing index.
    int GetIcon(int index) const { return index >= 0 && index < GetImageCount() ? m_icons[index] : 0; }
    int GetBuildCount() const { return m_builds; }

private:
    std::vector<int> m_icons;
    int m_builds = 0;
};
