#pragma once
// Shared test support: the kernel library loaded by name, a kernel object per
// test, and owning holders for bodies and curves.
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"

inline constexpr double kPi = std::numbers::pi;

// |value - expected| relative to |expected|.
double RelativeError(double value, double expected);

// The factory of the kernel library, loaded by name once per process.
INativeKernelFactory* KernelFactory();

// Drops a body as the core does: detach, then release.
struct BodyDropper {
    void operator()(IBody* body) const
    {
        if (body) {
            body->DetachBody();
            body->ReleaseBody();
        }
    }
};
using BodyPtr = std::unique_ptr<IBody, BodyDropper>;

struct CurveReleaser {
    void operator()(ICurve* curve) const
    {
        if (curve)
            curve->Release();
    }
};
using CurvePtr = std::unique_ptr<ICurve, CurveReleaser>;

// The IDs of a body's faces, edges or vertices in the body's order.
std::vector<id::ID> FaceIDs(const IBody* body);
std::vector<id::ID> EdgeIDs(const IBody* body);
std::vector<id::ID> VertexIDs(const IBody* body);
// Handles on all faces, edges and vertices of a body, in the body's order.
struct BodyHandles {
    explicit BodyHandles(const IBody* body);
    std::vector<FaceHandle> faces;
    std::vector<EdgeHandle> edges;
    std::vector<VertexHandle> vertices;
};
// Gives the body and all its entities consecutive IDs: body `base`, faces
// base+1..., edges and vertices after them.
void StampIDs(IBody* body, id::ID base);
// The eight topology counts as one vector.
std::vector<int> TopologyCounts(const IBody* body);
// A temporary file path in the test's own folder.
std::string TempPath(const std::string& name);

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    INativeKernelFactory* factory = nullptr;
    INativeKernel* kernel = nullptr;
};
