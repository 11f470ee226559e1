// A primitive plug-in for the tests that calls every modelling entry of the
// geometry API once on parts of its own (sweeps, helix and spiral, copies,
// connect, section, import, clone, parts from faces and edges, blends, local
// operations, separate with its count-then-fill protocol, wrap and imprints),
// keeps each answer for the test (ModellingApiAnswers), and leaves the first
// box alone as its primitive. The native body to import is named by the
// environment variable MODELLING_API_NATIVE_BODY.
#include <cstdlib>
#include <vector>

#include "geomkernel/UserDefinedPrimitiveInterface.h"

namespace {
char kName[] = "ModellingApi";
char kPurpose[] = "Calls every modelling entry of the geometry API";
char kCompany[] = "Solidra tests";
char kDate[] = "2026";
char kVersion[] = "1.0";
UDPPrimitiveTypeInfo g_info = {kName, kPurpose, kCompany, kDate, kVersion};
char kSize[] = "Size";
char kText[] = "The edge of the kept box";
UDPPrimParamDefinition g_definition[] = {{kSize, kText, kUDPLengthUnit, 10.0}};

std::vector<int> g_answers;

struct Api {
    UDPFunctionLib* table;
    void* context;
    std::vector<int> made; // every part but the kept box, deleted at the end

    template <class Fn>
    Fn At(int entry) const
    {
        return reinterpret_cast<Fn>(table->entries[entry]);
    }
    int Keep(int id)
    {
        made.push_back(id);
        return id;
    }
    int Box(double x, double y, double z, double dx, double dy, double dz)
    {
        UDPPosition corner{x, y, z}, sizes{dx, dy, dz};
        return Keep(At<UDPCreateBoxFn>(kUDPCreateBox)(&corner, &sizes, context));
    }
    // A rectangle from (x, y, z) across the plane (0 XY, 1 YZ, 2 ZX).
    int Rectangle(int plane, double x, double y, double z, double w, double h, bool covered)
    {
        UDPPosition start{x, y, z};
        double size[2] = {w, h};
        return Keep(At<UDPCreateRectangleFn>(kUDPCreateRectangle)(plane, &start, size, covered ? 1 : 0, context));
    }
    int FaceAt(double x, double y, double z)
    {
        UDPPosition p{x, y, z};
        return At<UDPIDFromPositionFn>(kUDPGetFaceIDFromPosition)(&p, context);
    }
    int EdgeAt(double x, double y, double z)
    {
        UDPPosition p{x, y, z};
        return At<UDPIDFromPositionFn>(kUDPGetEdgeIDFromPosition)(&p, context);
    }
    void Answer(int value) { g_answers.push_back(value); }
};
} // namespace

extern "C" {
UDP_EXPORT UDPPrimitiveTypeInfo* GetPrimitiveTypeInfo() { return &g_info; }
UDP_EXPORT const char* GetLengthParameterUnits() { return "mm"; }
UDP_EXPORT int GetPrimitiveParametersDefinition(UDPPrimParamDefinition** definition)
{
    *definition = g_definition;
    return 1;
}
UDP_EXPORT int AreParameterValuesValid(char**, double*) { return 1; }

// The answers of the last CreatePrimitive, in call order.
UDP_EXPORT int ModellingApiAnswers(int* out, int capacity)
{
    int n = 0;
    for (int a : g_answers)
        if (n < capacity)
            out[n++] = a;
    return static_cast<int>(g_answers.size());
}

UDP_EXPORT int CreatePrimitive(void* callbacks, void* context, double* values)
{
    g_answers.clear();
    Api api{static_cast<UDPFunctionLib*>(callbacks), context, {}};
    UDPPosition kept{0, 0, 0}, keptSize{values[0], values[0], values[0]};
    const int box = api.At<UDPCreateBoxFn>(kUDPCreateBox)(&kept, &keptSize, context);
    UDPSweepOptions plain{kUDPRoundDraft, 0, 0};

    // 0-2: the three sweeps.
    const int square = api.Rectangle(0, 20, 0, 0, 2, 2, true);
    UDPPosition up{0, 0, 3};
    api.Answer(api.At<UDPSweepAlongVectorFn>(kUDPSweepAlongVector)(square, &up, &plain, context));
    const int fin = api.Rectangle(1, 30, 0, 0, 1, 1, true);
    api.Answer(api.At<UDPSweepAroundAxisFn>(kUDPSweepAroundAxis)(fin, 2, 90, &plain, context));
    UDPPosition centre{40, 0, 0};
    const int disc = api.Keep(api.At<UDPCreateCircleFn>(kUDPCreateCircle)(0, &centre, 0.5, 1, context));
    UDPPosition pathPoints[2] = {{40, 0, 0}, {40, 0, 5}};
    UDPPolylineSegmentDefinition line{};
    line.segmentType = kUDPLineSegment;
    UDPPolylineDefinition path{2, pathPoints, 1, &line, 0, 0};
    const int rail = api.Keep(api.At<UDPCreatePolylineFn>(kUDPCreatePolyline)(&path, context));
    api.Answer(api.At<UDPSweepAlongPathFn>(kUDPSweepAlongPath)(disc, rail, &plain, context));

    // 3-4: helix and spiral.
    const int coil = api.Rectangle(1, 60, 0, 0, 0.5, 0.5, true);
    UDPHelixDefinition helix{coil, {57, 0, 0}, {0, 0, 1}, 2, 1, 0, 2};
    api.Answer(api.At<UDPHelixFn>(kUDPCreateHelix)(&helix, context));
    const int flat = api.Rectangle(1, 80, 0, 0, 0.5, 0.5, true);
    UDPHelixDefinition spiral{flat, {77, 0, 0}, {0, 0, 1}, 2, 1, 1, 0};
    api.Answer(api.At<UDPHelixFn>(kUDPCreateSpiral)(&spiral, context));

    // 5-9: copies (two along a line, one around an axis, a mirror, a clone).
    const int row = api.Box(0, 20, 0, 1, 1, 1);
    int along[2] = {-1, -1};
    UDPPosition step{2, 0, 0};
    api.Answer(api.At<UDPDuplicateAlongLineFn>(kUDPDuplicateAlongLine)(row, &step, 3, along, context));
    api.Answer(along[1]);
    api.Keep(along[0]);
    api.Keep(along[1]);
    const int ring = api.Box(10, 30, 0, 1, 1, 1);
    int around[1] = {-1};
    api.Answer(api.At<UDPDuplicateAroundAxisFn>(kUDPDuplicateAroundAxis)(ring, 2, 30, 2, around, context));
    api.Keep(around[0]);
    const int seen = api.Box(0, 40, 0, 1, 1, 1);
    UDPPosition mirrorBase{0, 45, 0}, mirrorNormal{0, 1, 0};
    api.Answer(api.Keep(api.At<UDPDuplicateMirrorFn>(kUDPDuplicateMirror)(seen, &mirrorBase, &mirrorNormal, context)));
    api.Answer(api.Keep(api.At<UDPPartFn>(kUDPClone)(seen, context)));

    // 10-12: connect two loops, offset the faces of a box, section a box.
    int loops[2] = {api.Rectangle(0, 0, 60, 0, 2, 2, false), api.Rectangle(0, 0, 60, 2, 2, 2, false)};
    api.Answer(api.At<UDPPartListFn>(kUDPConnect)(loops, 2, context));
    const int swell = api.Box(0, 70, 0, 2, 2, 2);
    api.Answer(api.At<UDPPartDistanceFn>(kUDPOffsetFaces)(swell, 0.5, context));
    const int cut = api.Box(0, 80, -1, 2, 2, 2);
    api.Answer(api.Keep(api.At<UDPSectionFn>(kUDPSection)(cut, 0, context)));

    // 13-14: import a native body, with the number of parts it made.
    int imported = -1;
    const char* file = std::getenv("MODELLING_API_NATIVE_BODY");
    api.Answer(api.At<UDPImportNativeBodyFn>(kUDPImportNativeBody)(file ? file : "", nullptr, &imported, context));
    api.Answer(imported);

    // 15-16: parts from a face and from an edge.
    api.Box(0, 90, 0, 3, 2, 1);
    api.Answer(api.Keep(api.At<UDPEntityFn>(kUDPCreateObjectFromFace)(api.FaceAt(1.5, 91, 1), context)));
    api.Answer(api.Keep(api.At<UDPEntityFn>(kUDPCreateObjectFromEdge)(api.EdgeAt(1.5, 90, 1), context)));

    // 17-18: a fillet and a chamfer on an edge each.
    const int round = api.Box(0, 100, 0, 4, 4, 4);
    int roundEdge = api.EdgeAt(2, 100, 4);
    UDPBlendTarget roundTarget{round, 1, &roundEdge};
    UDPBlendOptions radius{0, 0.5, 0, 0, 0};
    api.Answer(api.At<UDPBlendFn>(kUDPFillet)(&roundTarget, &radius, context));
    const int bevel = api.Box(0, 110, 0, 4, 4, 4);
    int bevelEdge = api.EdgeAt(2, 110, 4);
    UDPBlendTarget bevelTarget{bevel, 1, &bevelEdge};
    api.Answer(api.At<UDPBlendFn>(kUDPChamfer)(&bevelTarget, &radius, context));

    // 19-20: detach a face of a box, an edge of a loop.
    api.Box(0, 120, 0, 2, 2, 2);
    int lid = api.FaceAt(1, 121, 2), lidPart = -1;
    api.Answer(api.At<UDPDetachFn>(kUDPDetachFaces)(1, &lid, &lidPart, context));
    api.Keep(lidPart);
    api.Rectangle(0, 0, 130, 0, 2, 2, false);
    int side = api.EdgeAt(1, 130, 0), sidePart = -1;
    api.Answer(api.At<UDPDetachFn>(kUDPDetachEdges)(1, &side, &sidePart, context));
    api.Keep(sidePart);

    // 21-22: thicken a sheet, sweep a face along its normal.
    const int sheet = api.Rectangle(0, 0, 140, 0, 2, 3, true);
    api.Answer(api.At<UDPSheetThickenFn>(kUDPSheetThicken)(sheet, 1, 0, context));
    api.Rectangle(0, 0, 150, 0, 2, 3, true);
    int plate = api.FaceAt(1, 151, 0), plateSolid = -1;
    api.Answer(api.At<UDPSweepFacesAlongNormalFn>(kUDPSweepFacesAlongNormal)(1, &plate, &plateSolid, 2, context));
    api.Keep(plateSolid);

    // 23-24: uncover a face of a box and cover the box again.
    const int shell = api.Box(0, 160, 0, 2, 2, 2);
    int top = api.FaceAt(1, 161, 2);
    api.Answer(api.At<UDPFaceListFn>(kUDPUncoverFaces)(1, &top, context));
    api.Answer(api.At<UDPPartFn>(kUDPCoverSurfaces)(shell, context));

    // 25-28: separate a body of two lumps: too little room answers the room
    // needed, then the new part.
    int pair[2] = {api.Box(0, 170, 0, 1, 1, 1), api.Box(5, 170, 0, 1, 1, 1)};
    api.At<UDPUniteFn>(kUDPUnite)(pair, 2, context);
    int room = 0, pieces[1] = {-1};
    api.Answer(api.At<UDPSeparateBodyFn>(kUDPSeparateBody)(pair[0], &room, pieces, context));
    api.Answer(room);
    api.Answer(api.At<UDPSeparateBodyFn>(kUDPSeparateBody)(pair[0], &room, pieces, context));
    api.Answer(api.Keep(pieces[0]));

    // 29: move a face along its normal.
    api.Box(0, 180, 0, 2, 2, 2);
    int moved = api.FaceAt(1, 181, 2);
    api.Answer(api.At<UDPMoveFacesFn>(kUDPMoveFaces)(1, &moved, 1, 1, nullptr, context));

    // 30: wrap a sheet onto the face of a box it lies on.
    const int target = api.Box(0, 190, 0, 4, 4, 4);
    const int label = api.Rectangle(0, 1, 191, 4, 2, 2, true);
    api.Answer(api.At<UDPWrapSheetFn>(kUDPWrapSheet)(label, target, context));

    // 31-32: imprint a box on a box, project a square onto a box.
    int blank = api.Box(0, 200, 0, 4, 4, 4), tool = api.Box(2, 202, 2, 4, 4, 4);
    api.Answer(api.At<UDPSubtractFn>(kUDPImprint)(&blank, 1, &tool, 1, context));
    const int face = api.Box(0, 210, 0, 4, 4, 4);
    int stamp = api.Rectangle(0, 1, 211, 6, 2, 2, true);
    UDPPosition down{0, 0, -1};
    api.Answer(api.At<UDPImprintProjectionFn>(kUDPImprintProjection)(face, &stamp, 1, 0, &down, 5, context));

    // Only the first box stays.
    for (int id : api.made)
        if (id > 0)
            api.At<UDPPartFn>(kUDPDeletePart)(id, context);
    return box > 0 ? 1 : 0;
}
}
