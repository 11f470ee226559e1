// Equation curves and surfaces from the equation text the geometry core writes.
#include <cmath>
#include <functional>

#include <pthread.h>

#include "KernelTestSupport.h"

namespace {
// Runs the work on a thread with a small stack (256 KB), as a worker may have.
void OnSmallStack(const std::function<void()>& work)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    auto run = [](void* w) -> void* {
        (*static_cast<const std::function<void()>*>(w))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}
} // namespace

using EquationTest = KernelTest;

TEST_F(EquationTest, CurvePointsFollowTheEquations)
{
    struct Case {
        const wchar_t* x;
        double t;
        double expected;
    } cases[] = {
        {L"(cos(t))*1", 0.0, 1.0},
        {L"2*t+1", 3.0, 7.0},
        {L"-2^2", 0.0, 4.0},  // unary minus binds tighter than ^
        {L"2^3^2", 0.0, 512.0}, // ^ groups to the right
        {L"arcsin(1)*2", 0.0, kPi},
        {L"log(100, 10)", 0.0, 2.0},
        {L"log(10, 1000)", 0.0, 3.0},
        {L"sqrt(abs(-16)) + exp(0) + ln(1)", 0.0, 5.0},
        {L"PI*T", 2.0, 2 * kPi}, // names without regard to case
        {L"1.5e-3*1000", 0.0, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AString(c.x).ToUtf8());
        std::vector<CPos3D> points;
        ASSERT_TRUE(factory->EvaluateEquationCurve(points, c.x, L"0", L"0", c.t, c.t + 1, 2));
        ASSERT_EQ(points.size(), 2u);
        EXPECT_NEAR(points[0].x(), c.expected, 1e-12);
    }
    std::vector<CPos3D> points;
    for (const wchar_t* bad : {L"sin(t", L"foo(t)", L"t +* 2", L"", L"2..5", L"max(t, 1)", L"1/(t-t)"})
        EXPECT_FALSE(factory->EvaluateEquationCurve(points, bad, L"0", L"0", 0, 1, 3)) << AString(bad).ToUtf8();
    EXPECT_FALSE(factory->EvaluateEquationCurve(points, AString(100000, L'('), L"0", L"0", 0, 1, 3));
    EXPECT_FALSE(factory->EvaluateEquationCurve(points, AString(100000, L'-') + L"t", L"0", L"0", 0, 1, 3));
    EXPECT_TRUE(points.empty());
}

TEST_F(EquationTest, EquationCurveAndSurfaceBodies)
{
    // A circle of radius 2 mm in a model in metres, as the core writes it.
    BodyPtr circle(kernel->MakeEquationCurve(L"(2*cos(t))*0.001", L"(2*sin(t))*0.001", L"(0)*0.001", 0, 2 * kPi, 50,
                                             -1));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->GetKind(), IBody::kWire);
    EXPECT_EQ(circle->GetNumEdges(), 1);
    std::vector<EdgeHandle> edges;
    circle->GetEdgeHandles(edges);
    EXPECT_NEAR(edges[0]->GetLength(), 2 * kPi * 0.002, 1e-6);

    BodyPtr helix(kernel->MakeEquationCurve(L"cos(t)", L"sin(t)", L"t/10", 0, 4 * kPi, 0, -1));
    ASSERT_TRUE(helix);
    EXPECT_EQ(helix->GetNumVertices(), 2);

    BodyPtr patch(kernel->MakeEquationSurface(L"u", L"v", L"0.1*u*v", 0, 2, 0, 3, 0, 0, -1));
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->GetKind(), IBody::kSheet);
    EXPECT_GT(patch->GetArea(), 6.0);

    EXPECT_EQ(kernel->MakeEquationCurve(L"cos(t", L"0", L"0", 0, 1, 10, -1), nullptr);
    EXPECT_EQ(kernel->MakeEquationCurve(L"1", L"1", L"1", 0, 1, 10, -1), nullptr) << "a point is no curve";
    EXPECT_EQ(kernel->MakeEquationSurface(L"u", L"v", L"ln(u-5)", 0, 1, 0, 1, 0, 0, -1), nullptr);
}

TEST_F(EquationTest, LongTextGivesAValueOnAnyStack)
{
    // 200,000 terms in a flat chain, in parentheses and as a product: a value
    // on the main thread and on a small worker stack, and so does deep nesting.
    AString sum = L"t", product = L"1";
    for (int i = 1; i < 200000; ++i) {
        sum += L"+t";
        product += L"*1";
    }
    struct Case {
        AString text;
        bool valid;
        double atTwo;
    } cases[] = {{sum, true, 400000.0},
                 {L"(" + sum + L")/t", true, 200000.0},
                 {product + L"*t", true, 2.0},
                 {AString(100000, L'(') + L"t" + AString(100000, L')'), true, 2.0},
                 {L"-(" + sum + L")", true, -400000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(AString(c.text.substr(0, 20)).ToUtf8());
        auto evaluate = [&] {
            std::vector<CPos3D> points;
            const bool ok = factory->EvaluateEquationCurve(points, c.text, L"0", L"0", 1, 2, 2);
            EXPECT_EQ(ok, c.valid);
            if (ok && points.size() == 2) {
                EXPECT_NEAR(points[1].x(), c.atTwo, 1e-6);
            }
        };
        evaluate();
        OnSmallStack(evaluate);
    }
}
