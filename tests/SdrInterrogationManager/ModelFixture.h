#pragma once
// Fixtures of the mesh model tests: a clean process state with a scratch
// folder, and boxes built as bodies of a model, either with their own body
// meshes linked to the model mesh (not stitched) or with the model mesh
// holding their triangles through model facets (stitched).
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "../mesh/SdrMesh/SdrTestSupport.h"

namespace modeltest {

// A fresh scratch folder per test (the module state is reset before each
// test by the binary).
class Env {
public:
    Env()
    {
        static int n = 0;
        dir = std::filesystem::temp_directory_path() /
              ("sdr_model_test_" + std::to_string(getpid()) + "_" + std::to_string(++n));
        std::filesystem::create_directories(dir);
        old = std::filesystem::current_path();
        // The error reporter writes its message file into the current folder.
        std::filesystem::current_path(dir);
    }
    ~Env()
    {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
        SdrClearPendingReporters();
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::filesystem::path dir, old;
};

// Sets the model's tolerances and box (MinD 1e-6 in a box of -10..10).
inline void SetUpModel(SdrModel& model, double minD = 1e-6)
{
    model.SetWorkingFolder(std::filesystem::current_path().string());
    SdrModelMaker::ResetTolerances(minD, 1e-12, &model);
    SdrModelMaker::SetModelExtents(-10, -10, -10, 10, 10, 10, &model);
}

struct BoxBody {
    SdrBody* body = nullptr;
    std::vector<SdrFace*> faces;
    std::vector<SdrFacet*> facets;
};

// The quads of a box, outward, over its corners (bit 0 x, bit 1 y, bit 2 z).
inline const std::array<std::array<int, 4>, 6>& BoxQuads()
{
    static const std::array<std::array<int, 4>, 6> q = {{{0, 2, 3, 1},
                                                         {4, 5, 7, 6},
                                                         {0, 1, 5, 4},
                                                         {2, 6, 7, 3},
                                                         {0, 4, 6, 2},
                                                         {1, 3, 7, 5}}};
    return q;
}

inline CPos3D Corner(const CPos3D& lo, const CPos3D& hi, int i)
{
    return CPos3D(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
}

// A box body with one face and one facet per side, two triangles per side.
// The faces use their body facets; stitched, they also use model facets and
// the model mesh holds the triangles (linked to the body triangles).
// AddBoxTo puts the box into an existing body; a side listed in `sharedFaces`
// (side -> face) uses that face instead of a new one.
inline BoxBody AddBoxTo(SdrModel& model, SdrBody* body, const CPos3D& lo, const CPos3D& hi, int firstFaceId,
                        bool stitched, bool inward = false, const std::map<int, SdrFace*>& sharedFaces = {})
{
    BoxBody b;
    b.body = body;
    for (int side = 0; side < 6; ++side) {
        auto shared = sharedFaces.find(side);
        SdrFace* face = shared != sharedFaces.end() ? shared->second
                                                    : SdrModelMaker::CreateFace(firstFaceId + side, b.body);
        b.faces.push_back(face);
        SdrFacet* bodyFacet = SdrModelMaker::CreateBodyFacet(b.body, -1);
        SdrFacet* modelFacet = stitched ? SdrModelMaker::CreateFacet(&model, nullptr, -1) : nullptr;
        // A face uses its body facet; once stitched, also the model facet.
        SdrModelMaker::CreateCofacet(face, bodyFacet, 0);
        if (stitched)
            SdrModelMaker::CreateCofacet(face, modelFacet, 0);
        b.facets.push_back(stitched ? modelFacet : bodyFacet);
        const auto& q = BoxQuads()[static_cast<size_t>(side)];
        SdrVertex* v[4];
        SdrVertex* g[4];
        for (int k = 0; k < 4; ++k) {
            CPos3D p = Corner(lo, hi, q[static_cast<size_t>(k)]);
            v[k] = SdrModelMaker::GetBodyVertex(p.x(), p.y(), p.z(), b.body);
            g[k] = v[k]->mLink->mTarget;
        }
        const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : tri) {
            int i0 = t[0], i1 = inward ? t[2] : t[1], i2 = inward ? t[1] : t[2];
            SdrTriangle* bt = SdrModelMaker::IssueBodyTriangle(v[i0], v[i1], v[i2], bodyFacet, b.body);
            if (stitched)
                SdrModelMaker::IssueGlobalTriangleWithLink(g[i0], g[i1], g[i2], modelFacet, &model, bt);
        }
    }
    return b;
}

inline BoxBody AddBox(SdrModel& model, int bodyId, const CPos3D& lo, const CPos3D& hi, int firstFaceId,
                      bool stitched, bool inward = false, bool sheet = false)
{
    return AddBoxTo(model, SdrModelMaker::CreateBody(bodyId, sheet, &model), lo, hi, firstFaceId, stitched, inward);
}

} // namespace modeltest
