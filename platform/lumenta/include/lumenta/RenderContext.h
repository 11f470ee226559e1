#pragma once
// VKIRenderContext: the drawing state of one drawing's pass on a draw
// function. It remembers the state it may change when it is made (depth
// range, line style and width, transparency, depth test and depth writing)
// and puts it back when it goes, so that what a drawing sets for itself
// never leaks into the next drawing. Contexts nest: an inner one restores
// what the outer one had set.
class vgl_DrawFun;

class VKIRenderContext {
public:
    explicit VKIRenderContext(vgl_DrawFun* drawFun);
    ~VKIRenderContext();
    VKIRenderContext(const VKIRenderContext&) = delete;
    VKIRenderContext& operator=(const VKIRenderContext&) = delete;

    vgl_DrawFun* GetDrawFun() const { return m_drawFun; }
    void SetDepthRange(double nearValue, double farValue);
    void SetLineStyle(int style);
    // The width in pixels times the factor, rounded to a whole pixel (at least 1).
    void SetLineWidth(int width, double factor);
    // 0 opaque to 1 invisible.
    void SetTransparency(double transparency);
    void Set_ZBuffering(bool on);
    void Set_ZBufferWriting(bool on);

private:
    vgl_DrawFun* m_drawFun;
    float m_depthRange[2] = {0, 1};
    int m_lineStyle = 0;
    int m_lineWidth = 1;
    float m_trans = 0;
    int m_zBuffer = 1;
    int m_zWrite = 1;
};
