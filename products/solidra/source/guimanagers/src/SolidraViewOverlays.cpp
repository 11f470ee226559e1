// What the 3D view draws over the scene in window pixels: the legend of the
// solution its view context shows, and the hint texts of a running GUI
// operation; and the view's side of its view context.
#include <algorithm>

#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/RenderContext.h"
#include "mfc/Afx.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraView3DContext.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"

namespace {
// The legend's font: 12 pixels high; the gap between lines 0.4 of that.
constexpr int kLegendTextPixels = 12;
constexpr int kHintTextPixels = 12;
// String id of the first hint; the others follow it without gaps, because LoadHintTexts adds the
// slot number to it.
constexpr int kFirstHintString = 57727;
constexpr float kLegendShadowTransparency = 0.7f;

// A quadrilateral of the box, filled or as its outline.
void LegendQuad(vgl_DrawFun& drawFun, float left, float bottom, float right, float top, bool filled)
{
    // The corners run round the box in order, as both the filled polygon and the closed line loop
    // need; swapping two of them would make the sides cross.
    const drellix::Point3 corners[4] = {{left, bottom, 0}, {right, bottom, 0}, {right, top, 0}, {left, top, 0}};
    if (filled)
        drawFun.Polygon(VGL_POLYGON, 4, corners, VGL_NOVERTEXDATA, nullptr);
    else
        drawFun.PolyLine(VGL_LINELOOP, 4, corners);
}
} // namespace

void CSolidraView::LoadHintTexts()
{
    // The strings come from this module's resources, so the module state is switched before the
    // first one is loaded.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    for (size_t i = 0; i < m_hintTexts.size(); ++i)
        m_hintTexts[i] = AfxLoadString(kFirstHintString + int(i));
}

ISolutionContext* CSolidraView::GetSolutionContext()
{
    return GetViewContext()->GetSolutionContext();
}

void CSolidraView::SetObjectTransformationContextFrom(IViewContextSource& source)
{
    GetViewContext()->SetObjectTransformationContextFrom(source);
    Invalidate();
}

void CSolidraView::OnObjectTransformationGoing(IObjectTransformationContext* going)
{
    // Drops the restorer before the solution it refers to is destroyed. The cast is needed because
    // the restorer knows the object by its solution interface, and the two pointers are comparable
    // only as the same type.
    if (m_animationRestorer && m_animationRestorer->GetSolution() == dynamic_cast<ISolutionContext*>(going))
        m_animationRestorer.reset();
}

// Corners are numbered 0 upper left, 1 upper right, 2 lower left and 3 lower right. The box is
// laid out with y upwards, while the returned rectangle has y downwards, as the mouse handlers
// need for their hit test.
CSolidraView::ClientRect CSolidraView::DrawLegend(const std::vector<AString>& lines, int corner,
                                                  IDraw3DDevice& device)
{
    vgl_DrawFun* drawFun = device.GetDrawFun();
    if (lines.empty() || !drawFun)
        return {};
    int x = 0, y = 0, width = 0, height = 0;
    device.GetViewport(x, y, width, height);
    // With 12-pixel text the gap is int(4.8) = 4. Three lines then give a block of 3 * 12 + 4 * 4
    // = 52 pixels, with a gap above, below and between the lines.
    const int h = kLegendTextPixels, s = int(0.4 * h), n = int(lines.size());
    int w = 0;
    // The widest line sets the box width; 6 pixels of padding on each side are added in the edges
    // below.
    for (const AString& line : lines)
        w = std::max(w, IDraw3DDevice::TextWidth(line.ToUtf8().c_str(), h));
    const int block = n * h + (n + 1) * s;
    const bool right = corner == 1 || corner == 3, upper = corner == 0 || corner == 1;
    int left = x + 6, rightEdge = x + w + 18;
    if (right) {
        rightEdge = x + width - 6;
        left = rightEdge - w - 12;
    }
    int bottom = y + 6, top = bottom + block;
    if (upper) {
        top = y + height - 2;
        bottom = top - block - s;
    }
    // Drawn in viewport pixels (y up from the viewport's corner), over everything.
    CViewportPixelScope pixels(device);
    VKIRenderContext render(drawFun);
    // Without the depth test the legend is not hidden by parts in front of it, and without depth
    // writing it leaves no trace that could hide later drawing.
    render.Set_ZBuffering(false);
    render.Set_ZBufferWriting(false);
    // The layout above includes the viewport's origin, but the pixel scope counts from that
    // corner, so the origin is taken off again for drawing.
    const float fx = float(-x), fy = float(-y);
    const float shadow[3] = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f}, white[3] = {1, 1, 1}, black[3] = {0, 0, 0};
    drawFun->Color(shadow);
    render.SetTransparency(kLegendShadowTransparency);
    // The shadow is drawn first, shifted 6 pixels right and 5 down, so the white box then covers
    // all but its right and lower strips.
    LegendQuad(*drawFun, fx + float(left + 6), fy + float(bottom - 5), fx + float(rightEdge + 6), fy + float(top - 5), true);
    render.SetTransparency(0);
    drawFun->Color(white);
    LegendQuad(*drawFun, fx + float(left), fy + float(bottom), fx + float(rightEdge), fy + float(top), true);
    drawFun->Color(black);
    render.SetLineWidth(2, 1);
    LegendQuad(*drawFun, fx + float(left), fy + float(bottom), fx + float(rightEdge), fy + float(top), false);
    // The text size is state of the draw functions shared with other drawing, so it is read here
    // and put back after the last line.
    int textBefore[1] = {0};
    drawFun->GetInteger(VGL_TEXTSIZE, textBefore);
    drawFun->TextSize(h);
    // Baselines go down from the top. In a lower box for three lines with bottom 6 and top 58 they
    // are 42, 26 and 10, the last one gap above the bottom.
    int baseline = top - s - h;
    for (const AString& line : lines) {
        const float at[3] = {fx + float(left + 6), fy + float(baseline), 0};
        drawFun->Text(at, line.ToUtf8().c_str());
        baseline -= h + s;
    }
    drawFun->TextSize(textBefore[0]);
    // In a viewport 400 pixels high, a box from 6 to 58 counted upwards becomes rows 342 to 394
    // counted downwards.
    return {left, height - top, rightEdge, height - bottom};
}

void CSolidraView::DrawSolutionLegend(IDraw3DDevice* device)
{
    // The rectangle is emptied before any return, so a legend that is no longer drawn stops
    // catching clicks.
    m_legendRect = {};
    ISolutionContext* solution = GetSolutionContext();
    if (!solution || !device)
        return;
    std::vector<AString> lines;
    int corner = 2;
    solution->GetLegend(lines, corner);
    // The corner starts as 2, lower left, and is clamped because the context may change it; a 7
    // would be drawn as corner 3.
    if (!lines.empty())
        m_legendRect = DrawLegend(lines, std::clamp(corner, 0, 3), *device);
}

void CSolidraView::DrawHintTexts(IDraw3DDevice* device)
{
    if (!device || !CSolidraPreferences::GetInstance().GetShowHints() || !InGUIOperation())
        return;
    int x = 0, y = 0, width = 0, height = 0;
    device->GetViewport(x, y, width, height);
    // In a colour that stands out against the background.
    float colour[3] = {0, 0, 0};
    if (CSolidraViewManager* manager = GetViewManager()) {
        const auto& back = manager->GetContrastColor();
        // Weighs the channels by how bright they look. A background of 0.2, 0.2, 0.4 gives about
        // 0.22, below one half, so the text turns white; without a view manager it stays black.
        if (0.299f * back[0] + 0.587f * back[1] + 0.114f * back[2] < 0.5f)
            std::fill(colour, colour + 3, 1.0f);
    }
    device->GetDrawFun()->Color(colour);
    // From the bottom up: the in-plane hint, the axis keys, the reference position.
    int running = 0;
    // The texts after this one take their height from the running value, so the calls have to stay
    // in bottom-to-top order.
    device->DrawClientText(5, height - 5, m_hintTexts[2].ToUtf8().c_str(), kHintTextPixels, running);
    for (size_t i : {size_t(1), size_t(0)})
        device->DrawClientText(5, height - running - 3, m_hintTexts[i].ToUtf8().c_str(), kHintTextPixels, running);
}
