#pragma once
// vis_VisContext: how the toolkit's symbols, faces and tessellations draw:
// filled or not, with edges or not, shaded or not, the colour index into the
// colour map, line style and width, refinement and the primitive type.
// Made with vis_VisContextBegin (fill on, edges off, no shading, colour
// index 0, solid lines of width 1, refinement 0, primitive type 0).

// Shading (vis_VisContextSetShade).
inline constexpr int VIS_NOSHADE = 0;      // drawn without normals (unlit)
inline constexpr int VIS_FLATSHADE = 1;    // one normal per face
inline constexpr int VIS_GOURAUDSHADE = 2; // normals at the points

class vis_VisContext {
public:
    int fill = 1;
    int edge = 0;
    int shade = VIS_NOSHADE;
    int colorIndex = 0;
    int lineStyle = 0;
    int lineWidth = 1;
    int refinement = 0;
    int primType = 0;
};

vis_VisContext* vis_VisContextBegin();
void vis_VisContextEnd(vis_VisContext* vc);
void vis_VisContextSetFill(vis_VisContext* vc, int on);
void vis_VisContextSetEdge(vis_VisContext* vc, int on);
void vis_VisContextSetShade(vis_VisContext* vc, int shade);
void vis_VisContextSetColorIndex(vis_VisContext* vc, int index);
void vis_VisContextSetLineStyle(vis_VisContext* vc, int style);
void vis_VisContextSetLineWidth(vis_VisContext* vc, int width);
void vis_VisContextSetRefinement(vis_VisContext* vc, int refinement);
void vis_VisContextSetPrimType(vis_VisContext* vc, int type);
