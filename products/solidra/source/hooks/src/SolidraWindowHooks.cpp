/*
 * Restores a design's 3D windows from stored view data and sets up a hidden window for an image
 * export. Both work through the windows service: it supplies frames, a frame supplies its plot
 * view, and the view then reads its stored state or takes the display switches. Restoring passes
 * over missing pieces, while the export answers false when it has no view to work with.
 */
#include "solidra/SolidraWindowHooks.h"

#include <climits>

#include "halvane/Block.h"
#include "halvane/Diagnostics.h"

const wchar_t* const CSolidraWindowHooks::kEditor3dFunc = L"Editor3D";

void CSolidraWindowHooks::OpenWindow(const io::CBlock& stored, IDesignInstance* instance)
{
    TavProfileScope profile(L"CSolidraEditor::OpenWindow_IO");
    const io::CBlock_func* editor = nullptr;
    for (const io::CBlock_item& item : stored)
        if (const io::CBlock_func* f = item.GetIfFunction(); f && f->Name() == kEditor3dFunc) {
            // The first match wins; a later item of the same name is not read.
            editor = f;
            break;
        }
    if (!editor)
        return;
    std::vector<const io::CBlock_func*> storedViews;
    for (const io::CBlock_item& argument : *editor)
        if (const io::CBlock_func* view = argument.GetIfFunction())
            storedViews.push_back(view);

    const std::vector<ISolidraView3D*> views = m_windows.GetViews();
    if (!views.empty()) {
        // Pairing is by position, and a view of another instance still uses up its index. With
        // three stored views and two open ones, the third stored view is not read and no frame is
        // made for it.
        for (size_t i = 0; i < views.size() && i < storedViews.size(); ++i)
            if (views[i] && views[i]->GetDesignInstance() == instance)
                views[i]->ReadStoredView(*storedViews[i]);
    } else {
        for (const io::CBlock_func* storedView : storedViews) {
            ISolidraFrame* frame = m_windows.CreateFrame(instance);
            TAV_ASSERT_TEXT(frame, "pFrame");
            if (!frame)
                continue;
            // A frame without a plot view is still shown, with nothing restored into it.
            if (ISolidraView3D* view = frame->GetPlotView())
                view->ReadStoredView(*storedView);
            m_windows.ShowFrame(frame);
        }
    }
    m_windows.SetWindowTitle(m_windows.GetWindowTitleText());
}

bool CSolidraWindowHooks::PrepareImageView(SolidraImageViewRequest& request)
{
    request.frame = nullptr;
    request.view = nullptr;
    // The size comes from a script or a dialog: a size the view cannot take
    // is refused before any window opens.
    if (request.width <= 0 || request.height <= 0)
        return false;
    ISolidraFrame* frame = m_windows.OpenWindow(request.instance, true);
    TAV_ASSERT_TEXT(frame, "pFrame");
    ISolidraView3D* view = frame ? frame->GetPlotView() : nullptr;
    TAV_ASSERT_TEXT(view, "view && ::IsWindow(view->m_hWnd)");
    // Set before the checks below, so a false return from here on still hands the caller whatever
    // frame was opened, with request.view left null.
    request.frame = frame;
    if (!view)
        return false;
    // The frame grows by what the drawing area lacks.
    int plotWidth = 0, plotHeight = 0, frameWidth = 0, frameHeight = 0;
    view->GetPlotSize(plotWidth, plotHeight);
    frame->GetFrameSize(frameWidth, frameHeight);
    // In 64 bits: the frame's size must fit an int, whatever size was asked.
    const long long newWidth = static_cast<long long>(frameWidth) + request.width - plotWidth;
    const long long newHeight = static_cast<long long>(frameHeight) + request.height - plotHeight;
    if (newWidth <= 0 || newHeight <= 0 || newWidth > INT_MAX || newHeight > INT_MAX)
        return false;
    // For example, an 816 x 639 frame around an 800 x 600 drawing area, asked for 1024 x 768,
    // becomes 1040 x 807.
    frame->MoveFrame(0, 0, int(newWidth), int(newHeight));
    view->GetPlotSize(plotWidth, plotHeight);
    TAV_ASSERT_TEXT(plotWidth == request.width, "rctPlotWnd.Width() == desiredWidth");
    TAV_ASSERT_TEXT(plotHeight == request.height, "rctPlotWnd.Height() == desiredHeight");
    request.view = view;
    if (request.parameters) {
        // Parameters of another type give null here and leave both switches alone; kAsIs leaves
        // just its own switch alone.
        const auto* own = dynamic_cast<const CSolidraSaveImageParams*>(request.parameters);
        TAV_ASSERT_TEXT(own, "geomParams");
        if (own && own->GetShowAxis() != CSolidraSaveImageParams::kAsIs)
            view->SetAxisShown(own->GetShowAxis() == CSolidraSaveImageParams::kOn);
        if (own && own->GetShowGrid() != CSolidraSaveImageParams::kAsIs)
            view->SetGridShown(own->GetShowGrid() == CSolidraSaveImageParams::kOn);
    }
    view->FitAll();
    return true;
}
