#pragma once
// The editor's windows as the design editor's window hooks see them: the
// document's 3D views, the frames that hold them and the document's window
// title. The editor implements them over its frames and views; tests give
// stand-ins. Nothing here needs a display.
#include <vector>

#include "halvane/AString.h"
#include "lumenta/SaveImageParams.h"

class IDesignInstance;
namespace io {
class CBlock_func;
}

// A 3D view of a design instance.
class ISolidraView3D {
public:
    virtual ~ISolidraView3D() = default;
    // The design instance the view shows (null when none).
    virtual IDesignInstance* GetDesignInstance() const = 0;
    // Restores the window position, then the view-context settings, from one
    // stored view; false when the record cannot be used (the view is then
    // left as it was).
    virtual bool ReadStoredView(const io::CBlock_func& storedView) = 0;
    // The size of the view's drawing area in pixels.
    virtual void GetPlotSize(int& width, int& height) const = 0;
    virtual void SetAxisShown(bool shown) = 0;
    virtual void SetGridShown(bool shown) = 0;
    virtual void FitAll() = 0;
};

// A frame window holding a design instance's 3D view.
class ISolidraFrame {
public:
    virtual ~ISolidraFrame() = default;
    // The frame's 3D view (null when it has none).
    virtual ISolidraView3D* GetPlotView() const = 0;
    virtual void GetFrameSize(int& width, int& height) const = 0;
    // Moves the frame to (x, y) with that outer size.
    virtual void MoveFrame(int x, int y, int width, int height) = 0;
};

// The design document's windows.
class ISolidraDocumentWindows {
public:
    virtual ~ISolidraDocumentWindows() = default;
    // The document's 3D views, in the document's order.
    virtual std::vector<ISolidraView3D*> GetViews() const = 0;
    // A new frame made by the document template, its panes initialised and
    // its 3D view bound to the instance; not yet shown. Null when refused.
    virtual ISolidraFrame* CreateFrame(IDesignInstance* instance) = 0;
    virtual void ShowFrame(ISolidraFrame* frame) = 0;
    // Opens (or activates) a window of the instance, hidden when asked; its
    // frame, or null.
    virtual ISolidraFrame* OpenWindow(IDesignInstance* instance, bool hidden) = 0;
    virtual AString GetWindowTitleText() const = 0;
    virtual void SetWindowTitle(const AString& title) = 0;
};

// The display switches of an image export ("ShowAxis", "ShowGrid"): 0 on,
// 1 off, 2 as the view has it.
class CSolidraSaveImageParams : public CSaveImageParams {
public:
    static constexpr int kOn = 0;
    static constexpr int kOff = 1;
    static constexpr int kAsIs = 2;
    CSolidraSaveImageParams(int showAxis = kAsIs, int showGrid = kAsIs) : m_showAxis(showAxis), m_showGrid(showGrid)
    {
    }
    int GetShowAxis() const { return m_showAxis; }
    int GetShowGrid() const { return m_showGrid; }

private:
    int m_showAxis;
    int m_showGrid;
};

// An image-view request: the size the view's drawing area must have, the
// export's record (or null) and the design instance; the prepared view and
// its frame come back in it.
struct SolidraImageViewRequest {
    int width = 0;
    int height = 0;
    const CSaveImageParams* parameters = nullptr;
    IDesignInstance* instance = nullptr;
    ISolidraFrame* frame = nullptr;
    ISolidraView3D* view = nullptr;
};
