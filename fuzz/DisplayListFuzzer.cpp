// The display-list reader on any bytes, text or binary: it reads or refuses
// with a message; a list it reads writes both forms, each reading back to
// the same text, and replays (calls of calls included) in bounded time into
// the recorder and onto a small rasteriser, whatever numbers it holds.
#include <string>

#include "FuzzSupport.h"
#include "drellix/DrawRecorder.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DList.h"

namespace {

std::vector<fuzz::Seed> Seeds()
{
    vgl_DList part;
    vgl_DrawFun df(&part);
    const float c[3] = {0.25f, 0.5f, 1};
    const float strip[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}};
    const float normals[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    df.Color(c);
    df.Polygon(VGL_TRISTRIP, 4, strip, VGL_VERTEXNORMALS, normals);
    vgl_DList scene;
    df.SetTarget(&scene);
    df.ProjOrthographic(-1, 1, -1, 1, 0.1f, 10);
    const float plane[4] = {1, 0, 0, 0.5f};
    df.ClipPlane(0, plane);
    df.SetSwitch(VGL_CLIPPLANE, 0, 1);
    df.DataIndex(7);
    df.DListCall(part);
    df.DListCall(part);
    df.LineStyle(VGL_LINESTYLE_DASHED);
    df.PolyLine(VGL_LINELOOP, 4, strip);
    df.PolygonColor(VGL_POLYGON, 4, strip, normals, VGL_NOVERTEXDATA, nullptr);
    df.Text(strip[1], "label \"1\"");
    df.SetMode(VGL_XORMODE, 1);
    df.Trans(0.5f);
    df.PolyPoint(4, strip);
    scene.SetColor(1, c);
    scene.SetPointSize(2, 8);
    return {{"text", scene.WriteText()}, {"binary", scene.WriteBinary()}};
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const std::unique_ptr<vgl_DList> list = vgl_DList::Read(fuzz::Text(data, size), &error);
    if (!list) {
        fuzz::Require(!error.empty(), "a refused list says why");
        return 0;
    }
    const std::string text = list->WriteText();
    for (const std::string& written : {text, list->WriteBinary()}) {
        const std::unique_ptr<vgl_DList> again = vgl_DList::Read(written, &error);
        fuzz::Require(again != nullptr, "a written list reads back");
        fuzz::Require(again->WriteText() == text, "a written list reads back the same");
    }
    drellix::DrawRecorder recorder;
    vgl_DrawFun df(&recorder);
    list->Replay(df);
    drellix::Rasterizer raster(24, 16, 1);
    df.SetTarget(&raster);
    list->Replay(df);
    raster.Finish();
    return 0;
}
