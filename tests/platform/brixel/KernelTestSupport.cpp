/*
 * Loads the kernel library by name, gives each test its own kernel object and reduces a body's
 * entities to ID lists, handles and counts that tests can compare. SetUp stores the factory and
 * kernel the test bodies call; TearDown releases the kernel and deletes the folders TempPath made.
 */
#include "KernelTestSupport.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "halvane/System.h"

double RelativeError(double value, double expected)
{
    // The floor of 1e-300 avoids 0/0 when expected is 0: an exact 0 then gives 0, and a value of
    // 1e-6 gives a huge 1e294.
    return std::fabs(value - expected) / std::max(std::fabs(expected), 1e-300);
}

INativeKernelFactory* KernelFactory()
{
    void* factory = TarvGetDllFactory(brixel::kLibraryName, brixel::kFactoryGetterSymbol);
    return static_cast<INativeKernelFactory*>(factory);
}

namespace {
template <class List, class Getter>
std::vector<id::ID> IDsOf(const IBody* body, Getter get)
{
    List entities;
    (body->*get)(entities);
    std::vector<id::ID> ids;
    for (auto* e : entities) {
        ids.push_back(e->GetID());
        // The ID is read first, because the pointer must not be used once this reference is given
        // up.
        e->Release();
    }
    return ids;
}
} // namespace

std::vector<id::ID> FaceIDs(const IBody* body)
{
    return IDsOf<std::vector<IEditableFace*>>(body, &IBody::GetFaces);
}

std::vector<id::ID> EdgeIDs(const IBody* body)
{
    return IDsOf<std::vector<IEditableEdge*>>(body, &IBody::GetEdges);
}

std::vector<id::ID> VertexIDs(const IBody* body)
{
    return IDsOf<std::vector<IEditableVertex*>>(body, &IBody::GetVertices);
}

BodyHandles::BodyHandles(const IBody* body)
{
    body->GetFaceHandles(faces);
    body->GetEdgeHandles(edges);
    body->GetVertexHandles(vertices);
}

void StampIDs(IBody* body, id::ID base)
{
    body->SetID(base);
    // One counter runs through all three kinds. A plain block with base 100 gets faces 101 to 106,
    // edges 107 to 118 and vertices 119 to 126.
    id::ID next = base + 1;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        f->SetID(next++);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (auto& e : edges)
        e->SetID(next++);
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (auto& v : vertices)
        v->SetID(next++);
}

std::vector<int> TopologyCounts(const IBody* body)
{
    std::vector<int> c(8, -1);
    body->GetTopologyCounts(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    return c;
}

namespace {
// The process's own folder of temporary files: the same test may run in
// several processes at once (alone, in the whole binary, shuffled).
std::filesystem::path ProcessFolder()
{
    return std::filesystem::temp_directory_path() / "brixel_tests" / std::to_string(getpid());
}
} // namespace

std::string TempPath(const std::string& name)
{
    // GoogleTest returns null here outside a running test, so call this only from within one.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir =
        ProcessFolder() / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

void KernelTest::SetUp()
{
    factory = KernelFactory();
    ASSERT_NE(factory, nullptr) << TarvGetLastDllError().ToUtf8();
    kernel = factory->CreateKernel(0);
    ASSERT_NE(kernel, nullptr);
}

void KernelTest::TearDown()
{
    // A failed assertion in SetUp still leads here, so kernel can be null.
    if (kernel)
        kernel->ReleaseKernel();
    std::error_code ec;
    // Passing ec keeps a failed delete from throwing.
    std::filesystem::remove_all(ProcessFolder(), ec);
}
