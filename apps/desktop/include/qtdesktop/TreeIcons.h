#pragma once
// TreeIcons: the pictures of the history tree's images, drawn here as small
// vector icons: one shape per kind of image (a solid's cube, a sheet's
// square, a line, a coordinate system's axes, a folder, a list, an
// operation's gear), tinted by the module's icon resource so that images of
// one kind with different icons differ, and alike when they share one.
#include <map>
#include <vector>

#include <QIcon>

#include "desktop/IDesignWindows.h"

namespace qtdesktop {

class TreeIcons {
public:
    explicit TreeIcons(int size = 16) : m_size(size) {}
    // The icon of the tree's image at the index (null for none).
    QIcon Get(IDesignHistoryTree& tree, int index);
    // The picture of one image (null for kNone or no icon).
    QIcon Draw(const TreeImage& image) const;

private:
    int m_size;
    std::map<int, QIcon> m_byIcon;
    std::vector<TreeImage> m_images;
};

} // namespace qtdesktop
