#pragma once
// CRender: turns the display data of the model (point lists, lists of them,
// positions, the triangles of a body mesh by face) into toolkit primitives:
// line strips of at most 1024 points, points and triangle strips with one
// normal per point, recorded into a display list or sent to a draw function.
// Coordinates go out in single precision. No state.
#include <map>
#include <vector>

#include "geomkernel/BasicBodyMesh.h"
#include "geomkernel/PolylineList.h"

namespace lumenta {
class GfxProbe;
}
class vgl_DList;
class vgl_DrawFun;

class CRender {
public:
    using FaceTriangleMap = std::map<int, std::vector<IMeshTriangle*>>;
    static constexpr int kRunLength = 1024;

    virtual ~CRender() = default;

    // Recording into a display list; a null list is reported and nothing
    // is recorded.
    void DrawPolylines(vgl_DList* pDList, const CPolylinelist& polylines) const;
    void DrawPolylineLists(vgl_DList* pDList, const std::vector<const CPolylinelist*>& lists) const;
    void DrawPolylineList(vgl_DList* pDList, const std::vector<const CPolyline*>& polylines) const;
    // Points of size 8.
    void DrawPointArray(vgl_DList* pDList, const CPos3D* points, int count) const;
    void DrawFaceTriangleMap(vgl_DList* pDList, const FaceTriangleMap& faces) const;

    // Sending to a draw function.
    void DrawPolyline(vgl_DrawFun* df, const CPolyline& polyline) const;
    void DrawPoints(vgl_DrawFun* df, const CPos3D* points, int count) const;
    void DrawFaceStrips(vgl_DrawFun* df, int faceID, const std::vector<IMeshTriangle*>& triangles) const;

    // Giving a part's geometry to a picking probe, in single precision,
    // moved by `moved` when one is given.
    void SendTrianglesToProbe(lumenta::GfxProbe& probe, int partID, const FaceTriangleMap& faces,
                              const CTransf3D* moved = nullptr) const;
    void SendEdgesToProbe(lumenta::GfxProbe& probe, int partID, const std::map<int, CPolyline>& edges,
                          const CTransf3D* moved = nullptr) const;
    void SendVerticesToProbe(lumenta::GfxProbe& probe, int partID, const std::map<int, CPos3D>& vertices,
                             const CTransf3D* moved = nullptr) const;
};
