#pragma once
// Input shapes of the mesh generation tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_tolerance.h"

namespace meshtest {

using Loop = std::vector<bsm_pos>;

// The counter-clockwise rectangle [x0, x1] x [y0, y1] at z = 0.
inline Loop Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

// n points counter-clockwise on a circle at z = 0.
inline Loop Circle(double cx, double cy, double r, int n)
{
    Loop l;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        l.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
    }
    return l;
}

// The mesh point within MinD of p, or null.
inline bsm_point* PointAt(bsm_mesh& mesh, const bsm_pos& p)
{
    bsm_point* n = mesh.FindPointAt(p.x(), p.y(), p.z());
    return n && n->SqrDistanceTo(p) <= bsm::MinDSqr ? n : nullptr;
}

// A mesh of the loops, made by the initial mesher.
inline std::unique_ptr<bsm_mesh> Meshed(const std::vector<Loop>& loops)
{
    auto mesh = std::make_unique<bsm_mesh>(L"t", -1);
    bsm_initial_mesher im(mesh.get());
    for (const auto& l : loops)
        im.NewPolygon(l, false, true);
    EXPECT_TRUE(im.MakeInitialMesh(false, true));
    return mesh;
}

// Twice the signed xy area of an element.
inline double SignedArea2(const bsm_element* e)
{
    double s = 0;
    for (int i = 0; i < e->NumPoints(); ++i) {
        const bsm_point* p = e->GetPoint(static_cast<unsigned>(i));
        const bsm_point* q = e->GetPoint(static_cast<unsigned>((i + 1) % e->NumPoints()));
        s += p->x() * q->y() - q->x() * p->y();
    }
    return s;
}

// The summed area of the mesh's elements.
inline double Area(bsm_mesh& mesh)
{
    double sum = 0;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
        sum += e->GetArea();
    return sum;
}

} // namespace meshtest
