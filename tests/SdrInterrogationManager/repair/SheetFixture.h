#pragma once
// Small hand-made bodies for the repair tests: one face with one facet over
// given points and triangles, and measures of a body's triangles.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModelMaker.h"

namespace sheettest {

struct P {
    double x, y, z;
};

// A body with one face whose facet holds the triangles over the points.
inline SdrFace* AddSheet(SdrModel& model, int bodyId, const std::vector<P>& pts,
                         const std::vector<std::array<int, 3>>& tris)
{
    SdrBody* body = SdrModelMaker::CreateBody(bodyId, true, &model);
    SdrFace* face = SdrModelMaker::CreateFace(bodyId * 10, body);
    SdrFacet* facet = SdrModelMaker::CreateBodyFacet(body, -1);
    SdrModelMaker::CreateCofacet(face, facet, 0);
    std::vector<SdrVertex*> v;
    for (const P& p : pts)
        v.push_back(SdrModelMaker::GetBodyVertex(p.x, p.y, p.z, body));
    for (const auto& t : tris)
        EXPECT_NE(SdrModelMaker::IssueBodyTriangle(v[t[0]], v[t[1]], v[t[2]], facet, body), nullptr);
    return face;
}

// The triangles of a body as sets of model-vertex ids.
inline std::set<std::set<int>> ModelTriangles(SdrBody* body)
{
    std::set<std::set<int>> out;
    for (SdrTriangle* t = body->FirstTriangle(); t; t = body->NextTriangle(t))
        out.insert({SdrModelMaker::GetGlobalVertexId(t->GetVertex(0)),
                    SdrModelMaker::GetGlobalVertexId(t->GetVertex(1)),
                    SdrModelMaker::GetGlobalVertexId(t->GetVertex(2))});
    return out;
}

inline double Area(SdrBody* body)
{
    double a = 0.0;
    for (SdrTriangle* t = body->FirstTriangle(); t; t = body->NextTriangle(t))
        a += 0.5 * (*t->GetVertex(1) - *t->GetVertex(0)).Cross(*t->GetVertex(2) - *t->GetVertex(0)).Length();
    return a;
}

// The square 0..2 x 0..2 in z = 0 split by the diagonal (0,0)-(2,2).
inline SdrFace* DiagonalSquare(SdrModel& m, int id)
{
    return AddSheet(m, id, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2}, {0, 2, 3}});
}

} // namespace sheettest
