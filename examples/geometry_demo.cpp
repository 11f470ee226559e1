// Builds a small design with the geometry core on the kernel library, as the
// desktop does: boxes (one in a relative coordinate system), a size change,
// undo and redo, the "GeometryCore" block stored to a file and loaded into a
// fresh geometry manager. Prints each part with its volume and face IDs, and
// where the turned box lies in its relative coordinate system and globally.
//
//   geometry_demo [design-file]
//
// The design file defaults to geometry_demo.design in a new private folder
// under the system's temporary folder, named in the output. Lengths in mm.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "brixel/IBody.h"
#include "geomkernel/BoxParameters.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryCoreSession.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "support/WorkFolder.h"

namespace {
constexpr int kMM = Units::kMillimeter;

Value MM(double v)
{
    return Value(v / 1000.0, kMM);
}

void PrintModel(const char* title, CGeometryManager& mgr)
{
    std::printf("%s\n", title);
    for (const auto& [id, part] : mgr.GetGeomOperationsManager()->GetPartMap()) {
        IBody* body = mgr.GetMainInstance()->GetPartBody(id);
        std::printf("  part %-8s id %-4d volume %10.3f mm^3  faces", part->GetName().ToUtf8().c_str(), id,
                    body ? body->GetVolume() : -1.0);
        if (body) {
            std::vector<FaceHandle> faces;
            body->GetFaceHandles(faces);
            for (auto& f : faces)
                std::printf(" %d", f->GetID());
        }
        std::printf("\n");
    }
}

// The part's extent in a coordinate system (localToGlobal maps its
// coordinates to global ones): the box of the body's vertices there, exact
// for a body of plane faces such as a box. False without body or vertices.
bool ExtentIn(const CTransf3D& localToGlobal, const IBody* body, CBox3D& extent)
{
    bool invertible = false;
    const CTransf3D globalToLocal = localToGlobal.Inverse(&invertible);
    if (!body || !invertible)
        return false;
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (const auto& v : vertices)
        extent.Expand(globalToLocal.Transform(v->GetPosition()));
    return extent.IsLegal();
}

void PrintExtent(const char* part, const char* system, const CBox3D& box)
{
    // Rounding noise of the transform must not print as "-0.000".
    auto mm = [](double v) { return std::fabs(v) < 5e-4 ? 0.0 : v; };
    std::printf("%s lies in x %.3f..%.3f, y %.3f..%.3f, z %.3f..%.3f mm (%s)\n", part, mm(box.Min().x()),
                mm(box.Max().x()), mm(box.Min().y()), mm(box.Max().y()), mm(box.Min().z()), mm(box.Max().z()), system);
}

// A design's manager in millimetres with the production services; the core's
// messages go to standard error.
std::unique_ptr<CGeometryCoreSession> NewSession(AString& error)
{
    return CGeometryCoreSession::Open({.modelUnits = kMM, .logProgress = false}, &error);
}

CPart* CreateBox(CUndoStepRecorder& undo, CGeometryManager& mgr, const wchar_t* name, double x, double y, double z,
                 double sx, double sy, double sz)
{
    CPart* part = nullptr;
    undo.RunCommand(mgr, [&] {
        CBoxParameters p(&mgr, kMM);
        p.SetValues(MM(x), MM(y), MM(z), MM(sx), MM(sy), MM(sz));
        part = dynamic_cast<CPart*>(mgr.GetGeomOperationsManager()->CreateBox(p));
        if (part)
            part->SetName(name);
        return part != nullptr;
    });
    return part;
}
} // namespace

int main(int argc, char** argv)
{
    std::string folderError;
    const std::filesystem::path file =
        argc > 1 ? std::filesystem::path(argv[1])
                 : MakeWorkFolder("geometry_demo", {}, folderError) / "geometry_demo.design";
    if (!folderError.empty()) {
        std::fprintf(stderr, "No folder for the design file: %s\n", folderError.c_str());
        return 1;
    }

    AString error;
    std::unique_ptr<CGeometryCoreSession> session = NewSession(error);
    if (!session) {
        std::fprintf(stderr, "The kernel library cannot be loaded: %s\n", error.ToUtf8().c_str());
        return 1;
    }
    CGeometryManager* mgr = &session->GetManager();
    CUndoStepRecorder* undo = &session->GetUndo();

    CPart* base = CreateBox(*undo, *mgr, L"Base", 0, 0, 0, 10, 20, 5);

    CRelativeCSOperation* cs = nullptr;
    undo->RunCommand(*mgr, [&] {
        CRelativeCSParameters p(mgr, kMM);
        const Value values[9] = {MM(30), MM(0), MM(0), Value(0.0, 90), Value(1.0, 90), Value(0.0, 90),
                                 Value(-1.0, 90), Value(0.0, 90), Value(0.0, 90)};
        p.SetValues(values);
        cs = dynamic_cast<CRelativeCSOperation*>(mgr->GetGeomOperationsManager()->CreateRelativeCS(p));
        return cs != nullptr;
    });
    if (!base || !cs) {
        std::fprintf(stderr, "The model could not be built.\n");
        return 1;
    }
    mgr->SetCurrentCoordSystem(cs->GetID());
    CPart* turned = CreateBox(*undo, *mgr, L"Turned", 0, 0, 0, 4, 4, 4);
    mgr->SetCurrentCoordSystem(mgr->GetGlobalCoordinateSystemID());
    PrintModel("Built:", *mgr);

    // Change the base's XSize, then undo and redo it.
    undo->RunCommand(*mgr, [&] {
        auto* box = dynamic_cast<IBoxOperation*>(base->GetOperationList().front());
        Value x, y, z, sx, sy, sz;
        box->GetParameterValues(x, y, z, sx, sy, sz);
        return box->SetParameterValues(x, y, z, MM(25), sy, sz);
    });
    PrintModel("After XSize = 25mm:", *mgr);
    undo->Undo(*mgr);
    PrintModel("After undo:", *mgr);
    undo->Redo(*mgr);
    PrintModel("After redo:", *mgr);
    if (turned && cs->GetTransform()) {
        const IBody* body = mgr->GetMainInstance()->GetPartBody(turned->GetID());
        CBox3D local, global;
        if (ExtentIn(*cs->GetTransform(), body, local) && ExtentIn(CTransf3D(), body, global)) {
            PrintExtent("Turned", "its relative coordinate system", local);
            PrintExtent("Turned", "global coordinates", global);
        }
    }

    io::CBlock design(L"Design");
    if (!mgr->Write(design) || !io::WriteBlockToFile(file, design, &error)) {
        std::fprintf(stderr, "The design could not be written: %s\n", error.ToUtf8().c_str());
        return 1;
    }
    std::printf("Stored the \"GeometryCore\" block in %s\n", file.string().c_str());

    io::CBlock reread;
    if (!io::ReadBlockFromFile(file, reread, error)) {
        std::fprintf(stderr, "The design could not be read: %s\n", error.ToUtf8().c_str());
        return 1;
    }
    std::unique_ptr<CGeometryCoreSession> other = NewSession(error);
    CGeometryManager* loaded = other ? &other->GetManager() : nullptr;
    const io::ReadError status = loaded ? loaded->LoadGeometryCoreDefault(reread, VariableValues()) : io::kBadValue;
    if (!loaded) {
        std::fprintf(stderr, "No second manager.\n");
        return 1;
    }
    std::printf("Loaded with status %d\n", status);
    PrintModel("Reloaded:", *loaded);
    return status == io::kNoError ? 0 : 1;
}
