/*
 * Creates, frees and writes a plain record of drawing settings; the setters store each value as
 * given, without a range check, for drawing code to read later.
 */
#include "drellix/vis_VisContext.h"

vis_VisContext* vis_VisContextBegin() { return new vis_VisContext(); }
// Symbols keep a bare pointer to their context, so detach it from them before deleting it.
void vis_VisContextEnd(vis_VisContext* vc) { delete vc; }
void vis_VisContextSetFill(vis_VisContext* vc, int on) { vc->fill = on; }
void vis_VisContextSetEdge(vis_VisContext* vc, int on) { vc->edge = on; }
void vis_VisContextSetShade(vis_VisContext* vc, int shade) { vc->shade = shade; }
void vis_VisContextSetColorIndex(vis_VisContext* vc, int index) { vc->colorIndex = index; }
void vis_VisContextSetLineStyle(vis_VisContext* vc, int style) { vc->lineStyle = style; }
void vis_VisContextSetLineWidth(vis_VisContext* vc, int width) { vc->lineWidth = width; }
void vis_VisContextSetRefinement(vis_VisContext* vc, int refinement) { vc->refinement = refinement; }
void vis_VisContextSetPrimType(vis_VisContext* vc, int type) { vc->primType = type; }
