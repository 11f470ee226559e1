#pragma once
// CSolidraWindowHooks: the design editor's window entry points that the host
// calls: reopening a design's 3D windows from the editor's stored view data
// (OpenWindow) and preparing a 3D view of an exact size for an image export
// (PrepareImageView). The windows service is not owned and outlives the hooks.
#include "solidra/EditorWindows.h"

namespace io {
class CBlock;
}

class CSolidraWindowHooks {
public:
    // The name of the stored item that holds the 3D editor's views.
    static const wchar_t* const kEditor3dFunc;

    explicit CSolidraWindowHooks(ISolidraDocumentWindows& windows) : m_windows(windows) {}

    // Reads the 3D editor's item of the stored block: each of its arguments
    // that is a function is one stored view. Views the document has already
    // are walked alongside the stored views, and those that show the
    // instance restore themselves; a document without views gets one frame
    // per stored view, bound to the instance. The window title is set last.
    // A block without the item changes nothing.
    void OpenWindow(const io::CBlock& stored, IDesignInstance* instance);
    // Opens a hidden window of the instance, sizes its frame so that the
    // drawing area is exactly width x height, applies the export's display
    // switches and fits the view. False, with nothing opened, for a size
    // that is not positive; false when no window or view comes.
    bool PrepareImageView(SolidraImageViewRequest& request);

private:
    ISolidraDocumentWindows& m_windows;
};
