/*
 * Turns the kinds of tree items and operations into positions in one icon list, and those
 * positions back into a description. The fixed images come first and the operation images follow
 * in the order of the operation kinds, so a position is computed and not searched for. The shared
 * image list is built from the same icon table on first use and keeps the same positions.
 */
#include "solidra/HistoryTreeImages.h"

#include <memory>

#include "solidra/SolidraResourceIDs.h"
#include "solidra/SolidraResources.h"

namespace HistoryTreeImage {

int OfOperation(int kind)
{
    // A kind outside the table gets the unclassified image, so the result can always be used as an
    // index.
    return kind >= 0 && kind < kOperationKinds ? kFirstOperation + kind : kUnclassified;
}

const std::vector<int>& IconResources()
{
    static const std::vector<int> icons = [] {
        // These 23 leading icons must agree in number with kFirstOperation. Operation kind 2 is
        // then at position 23 + 2 = 25 and shows icon 25158.
        std::vector<int> v = {25110, 25174, 25109, 25176, 25133, 25137, 25149, 25130, 25131, 25169, 25172, 25173,
                              25129, 25111, 25114, 25152, 25168, 25126, 25138, 25166, 25163, 25167, 25165};
        // The position in this array is the operation kind, so entries can't be reordered. Kinds
        // may share an icon, as 3 and 8 do with 25150, so an icon does not identify a kind.
        const int operations[kOperationKinds] = {
            25113, 25121, 25158, 25150, 25117, 25127, 25142, 25140, 25150, 25143, 25144, 25115, 25111, 25123, 25151,
            25141, 25112, 25136, 25116, 25116, 25116, 25132, 25146, 25134, 25145, 25161, 25156, 25128, 25332, 25334,
            25157, 25157, 25157, 25157, 25120, 25119, 25160, 25122, 25122, 25313, 25313, 25135, 25321, 25153, 25153,
            25153, 25147, 25118, 25154, 25154, 25148, 25148, 25139, 25281, 25282, 25289, 25175, 25108, 25162, 25177,
            25116, 25147, 25116, 25147, 25116, 25116, 25116, 25116, 25116, 25108, 25171, 25138, 25122, 25122, 25283,
            25283, 25159, 25124, 25125, 25178, 25289, 25290, 25290, 25327, IDI_CUSTOM_GEOMETRY_OPERATION};
        v.insert(v.end(), operations, operations + kOperationKinds);
        return v;
    }();
    return icons;
}

TreeImage Describe(int index)
{
    const std::vector<int>& icons = IconResources();
    if (index < 0 || size_t(index) >= icons.size())
        return {};
    TreeImageKind kind = TreeImageKind::kOperation;
    if (index < kFirstOperation) {
        // Parallel to the leading icons: a fixed image added or moved there needs the same change
        // here.
        static const TreeImageKind kinds[kFirstOperation] = {
            TreeImageKind::kWorkingCS,     TreeImageKind::kWorkingCS,    TreeImageKind::kWorkingCS,
            TreeImageKind::kNone,          TreeImageKind::kSolid,        TreeImageKind::kUnclassified,
            TreeImageKind::kSheet,         TreeImageKind::kLine,         TreeImageKind::kMaterialGroup,
            TreeImageKind::kFolder,        TreeImageKind::kFolder,       TreeImageKind::kFolder,
            TreeImageKind::kSegment,       TreeImageKind::kSegment,      TreeImageKind::kSegment,
            TreeImageKind::kSegment,       TreeImageKind::kFolder,       TreeImageKind::kList,
            TreeImageKind::kList,          TreeImageKind::kInvalidCS,    TreeImageKind::kInvalidCS,
            TreeImageKind::kInvalidPlane,  TreeImageKind::kInvalidPoint};
        kind = kinds[index];
    }
    return {kind, icons[size_t(index)]};
}

} // namespace HistoryTreeImage

namespace {
std::unique_ptr<CHistoryTreeImageList>& ImageListInstance()
{
    static std::unique_ptr<CHistoryTreeImageList> list;
    return list;
}
int g_builds = 0;
} // namespace

const CHistoryTreeImageList& CHistoryTreeImageList::Get()
{
    auto& list = ImageListInstance();
    if (!list) {
        list = std::make_unique<CHistoryTreeImageList>();
        HINSTANCE resources = GetSolidraResources();
        // An icon the resources lack is stored as 0 and not left out, since a gap would shift the
        // positions of all later images.
        for (int icon : HistoryTreeImage::IconResources())
            list->m_icons.push_back(resources && resources->HasIcon(icon) ? icon : 0);
        list->m_builds = ++g_builds;
    }
    return *list;
}

void CHistoryTreeImageList::ResetForTests()
{
    // References obtained from Get before this call are dangling afterwards. The next Get builds a
    // new list, with build number 1.
    ImageListInstance().reset();
    g_builds = 0;
}
