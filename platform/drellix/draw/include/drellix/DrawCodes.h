#pragma once
// Numeric codes of the drawing toolkit: primitive and polygon types, vertex
// data, modes, switches, queries, object types, function-table entries and
// transform purges. Callers pass these numbers; every name stands for one
// number, and the numbers the module's drawings rely on are fixed here.

// Object types handed to the SetObject calls.
inline constexpr int VGL_DRAWFUN = 3000;    // a draw function
inline constexpr int VIS_VISCONTEXT = 2040; // a visualisation context
inline constexpr int VIS_COLORMAP = 2030;   // a colour map

// PolyLine types.
inline constexpr int VGL_LINESTRIP = 0; // an open strip through the points
inline constexpr int VGL_LINELOOP = 1;  // a closed loop
inline constexpr int VGL_LINES = 2;     // separate segments, point pairs

// Polygon types.
inline constexpr int VGL_POLYGON = 0;   // one convex polygon (drawn as a fan)
inline constexpr int VGL_TRISTRIP = 1;  // a triangle strip
inline constexpr int VGL_TRIANGLES = 2; // separate triangles, point triples

// Vertex data of Polygon and PolygonColor.
inline constexpr int VGL_NOVERTEXDATA = 0;  // no normals: drawn unlit
inline constexpr int VGL_VERTEXNORMALS = 2; // one normal per point

// Polygon modes.
inline constexpr int VGL_POLYGON_FILL = 0;
inline constexpr int VGL_POLYGON_LINE = 1;
inline constexpr int VGL_POLYGON_POINT = 2;

// Line styles; any other value draws solid.
inline constexpr int VGL_LINESTYLE_SOLID = 0;
inline constexpr int VGL_LINESTYLE_DASHED = 1;
inline constexpr int VGL_LINESTYLE_DOTTED = 2;
inline constexpr int VGL_LINESTYLE_DOTDASH = 3;

// Modes (GetMode / SetMode), value 0 off, 1 on.
inline constexpr int VGL_ZBUFFERMODE = 1;      // depth test; on at start
inline constexpr int VGL_ZBUFFERWRITEMODE = 2; // depth (and id) writing; on at start
inline constexpr int VGL_XORMODE = 3;          // exclusive-or drawing; off at start
inline constexpr int VGL_FRONTBUFFERMODE = 4;  // draw into the front buffer; off at start
inline constexpr int VGL_LIGHTMODE = 5;        // light polygons that carry normals; on at start
inline constexpr int VGL_FLATSHADEMODE = 6;    // one colour per triangle; off (smooth) at start
inline constexpr int VGL_MODE_COUNT = 7;

// Switches (SetSwitch type).
inline constexpr int VGL_CLIPPLANE = 2;
inline constexpr int VGL_MAXCLIPPLANES = 6;

// Integer queries (GetInteger).
inline constexpr int VGL_WINDOWSIZE = 1;   // two values: width, height in pixels
inline constexpr int VGL_POINTSIZE = 15;
inline constexpr int VGL_LINESTYLE = 16;
inline constexpr int VGL_LINEWIDTH = 17;
inline constexpr int VGL_VIEWPORT = 18;    // four values: x, y, width, height
inline constexpr int VGL_DATAINDEX = 19;
inline constexpr int VGL_TEXTSIZE = 20;
inline constexpr int VGL_XFMDEPTH = 21;    // entries of the model transform stack
inline constexpr int VGL_PROJTYPE = 43;    // VGL_PROJ_ORTHO or VGL_PROJ_PERSPECTIVE
inline constexpr int VGL_POLYGONMODE = 46;

inline constexpr int VGL_PROJ_ORTHO = 0;
inline constexpr int VGL_PROJ_PERSPECTIVE = 1;

// Float queries (GetFloat).
inline constexpr int VGL_XFMMATRIX = 10;  // 16 values: the current model transform
inline constexpr int VGL_PROJMATRIX = 11; // 16 values: the projection matrix
inline constexpr int VGL_COLOR = 12;      // 3 values
inline constexpr int VGL_TRANS = 13;      // 1 value
inline constexpr int VGL_DEPTHRANGE = 14; // 2 values
inline constexpr int VGL_BACKCOLOR = 15;  // 3 values
inline constexpr int VGL_PROJECTION = 42; // 6 values: left, right, bottom, top, near, far

// Function-table entries that a caller may take over (vgl_DrawFunSet).
inline constexpr int VGL_FUN_POLYGON = 3;
inline constexpr int VGL_FUN_POLYGONCOLOR = 10;

// Calling conventions of a draw function (vgl_DrawFunAPI).
inline constexpr int VGL_API_TARGET = 0; // calls go to the bound target only
inline constexpr int VGL_API_OBJECT = 1; // taken-over entries get the object first

// Transform purges (vgl_XfmPurge).
inline constexpr int VGL_XFM_ROTATE = 1;      // rotation removed, axis scales kept
inline constexpr int VGL_XFM_TRANSLATE = 2;   // translation removed
inline constexpr int VGL_XFM_PERSPECTIVE = 3; // perspective column reset

// Display-list attribute slots (vgl_DList::SetColor and the like).
inline constexpr int VGL_DLIST_MAXATTRIBUTE = 8;
