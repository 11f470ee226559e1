#pragma once
// vis_Glyph and vis_Face: symbols drawn into a draw function (VGL_DRAWFUN)
// in the colour of the colour map (VIS_COLORMAP) entry that the vis context
// (VIS_VISCONTEXT) names, with its line style and width; filled parts are
// shaded (normals given) unless the vis context says VIS_NOSHADE. Without a
// vis context or a colour map the defaults of vis_VisContextBegin and
// vis_ColorMapBegin hold.
class vgl_DrawFun;
class vis_VisContext;
class vis_ColorMap;

// The objects a symbol draws with.
struct vis_SymbolObjects {
    vgl_DrawFun* df = nullptr;
    vis_VisContext* vc = nullptr;
    vis_ColorMap* cm = nullptr;
    void Set(int type, void* object);
};

class vis_Glyph {
public:
    void SetObject(int type, void* object) { m_objects.Set(type, object); }
    // The glyph's frame: rows 0 to 2 are its x, y and z axes (identity at start).
    void SetOrientation(const double tm[3][3]);
    // An arrow from `origin` along the frame's z axis: a shaft of
    // `length - headLength`, then a head of that length and radius. The
    // arrow is at most `maxLength` long; `scale` stretches it along the
    // frame's x, y and z axes. shaftStyle 0 draws the shaft as a line (any
    // other value too); headStyle 0 draws no head, 1 a filled cone, 2 the
    // cone's outline.
    void Arrow3D(const double origin[3], double length, double headLength, double headRadius, double maxLength,
                 const double scale[3], int shaftStyle, int headStyle);

private:
    vis_SymbolObjects m_objects;
    double m_tm[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class vis_Face {
public:
    void SetObject(int type, void* object) { m_objects.Set(type, object); }
    // A planar face through the points, in order: filled when the vis
    // context fills, outlined when it draws edges.
    void Curv(int n, const double x[][3]);

private:
    vis_SymbolObjects m_objects;
};

inline constexpr int VIS_GLYPH_HEAD_NONE = 0;
inline constexpr int VIS_GLYPH_HEAD_CONE = 1;
inline constexpr int VIS_GLYPH_HEAD_OUTLINE = 2;

vis_Glyph* vis_GlyphBegin();
void vis_GlyphEnd(vis_Glyph* glyph);
void vis_GlyphSetObject(vis_Glyph* glyph, int type, void* object);
void vis_GlyphSetOrientation(vis_Glyph* glyph, const double tm[3][3]);
void vis_GlyphArrow3D(vis_Glyph* glyph, const double origin[3], double length, double headLength,
                      double headRadius, double maxLength, const double scale[3], int shaftStyle, int headStyle);

vis_Face* vis_FaceBegin();
void vis_FaceEnd(vis_Face* face);
void vis_FaceSetObject(vis_Face* face, int type, void* object);
void vis_FaceCurv(vis_Face* face, int n, const double x[][3]);
