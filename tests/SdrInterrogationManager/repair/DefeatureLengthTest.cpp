// Defeature lengths of facets set from the bodies that use them, bounded by a
// minimum and a maximum; the model's and the environment's default length.
#include <gtest/gtest.h>

#include "../../mesh/ProcessStateReset.h"
#include "SdrInterrogationManager/DefeatureLength.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"

namespace {

using meshtest::ScopedEnv;

// Two solid bodies whose faces share one facet: shared (both), onlyA, onlyB.
struct TwoBodies {
    SdrModel model;
    SdrBody* a = SdrModelMaker::CreateBody(1, false, &model);
    SdrBody* b = SdrModelMaker::CreateBody(2, false, &model);
    SdrFacet* shared = SdrModelMaker::CreateFacet(&model, nullptr, 10);
    SdrFacet* onlyA = SdrModelMaker::CreateFacet(&model, nullptr, 11);
    SdrFacet* onlyB = SdrModelMaker::CreateFacet(&model, nullptr, 12);
    TwoBodies()
    {
        SdrFace* fa = SdrModelMaker::CreateFace(100, a);
        SdrFace* fb = SdrModelMaker::CreateFace(200, b);
        SdrModelMaker::CreateCofacet(fa, shared, 0);
        SdrModelMaker::CreateCofacet(fb, shared, 1);
        SdrModelMaker::CreateCofacet(fa, onlyA, 0);
        SdrModelMaker::CreateCofacet(fb, onlyB, 0);
    }
};

TEST(DefeatureLength, ASharedFacetKeepsTheSmallestLengthWhicheverBodyComesFirst)
{
    for (bool aFirst : {true, false}) {
        TwoBodies m;
        m.a->SetMRL(2e-3);
        m.b->SetMRL(5e-4);
        for (SdrBody* body : aFirst ? std::vector{m.a, m.b} : std::vector{m.b, m.a})
            EXPECT_EQ(SdrSetFeatureLengthOfBody(body, -1, -1), 1);
        EXPECT_DOUBLE_EQ(m.shared->GetDefeatureLength(), 5e-4) << aFirst;
        EXPECT_DOUBLE_EQ(m.shared->GetDefeatureLengthSqr(), 25e-8) << aFirst;
        EXPECT_DOUBLE_EQ(m.onlyA->GetDefeatureLength(), 2e-3) << aFirst;
        EXPECT_DOUBLE_EQ(m.onlyB->GetDefeatureLength(), 5e-4) << aFirst;
    }
}

TEST(DefeatureLength, BoundsAndBodiesWithoutALength)
{
    struct Case {
        double mrl, minLength, maxLength, preset, expected;
    };
    const Case cases[] = {
        {-1, -1, -1, -1, -1},      // no length and no bound: an unset facet stays unset
        {-1, -1, -1, 3e-3, 3e-3},  // ... and a set one keeps its length
        {-1, 2e-4, -1, -1, 2e-4},  // no length: the minimum
        {1e-4, 2e-4, -1, -1, 2e-4}, // below the minimum: raised to it
        {1e-2, -1, 4e-3, -1, 4e-3}, // above the maximum: lowered to it
        {1e-2, 1e-3, 5e-4, -1, 5e-4}, // both bounds: the maximum is applied last
        {0, -1, -1, 3e-3, 0},      // a zero length is a length
    };
    for (const Case& c : cases) {
        TwoBodies m;
        m.a->SetMRL(c.mrl);
        if (c.preset >= 0)
            m.onlyA->SetDefeatureLength(c.preset);
        SdrSetFeatureLengthOfBody(m.a, c.minLength, c.maxLength);
        EXPECT_DOUBLE_EQ(m.onlyA->GetDefeatureLength(), c.expected) << c.mrl << " " << c.minLength << " " << c.maxLength;
        EXPECT_DOUBLE_EQ(m.onlyB->GetDefeatureLength(), -1.0);
        EXPECT_DOUBLE_EQ(m.onlyB->GetDefeatureLengthSqr(), -1.0);
    }
}

TEST(DefeatureLength, ThicknessModeTakesAFractionOfTheThickness)
{
    TwoBodies m;
    EXPECT_TRUE(SdrSetDefeatureLengthByThickness(&m.model, "0.6"));
    EXPECT_EQ(m.a->GetThicknessMode(), 1);
    EXPECT_DOUBLE_EQ(m.a->GetMRL(), 0.6);
    // A unit cube: thickness volume / (2 x area) = 1/12.
    m.a->mStoredVolume = 1.0;
    m.a->mStoredSurfaceArea = 6.0;
    SdrSetFeatureLengthOfBody(m.a, -1, -1);
    EXPECT_DOUBLE_EQ(m.onlyA->GetDefeatureLength(), 0.6 / 12);
    // A ratio that is not positive is stored, and 0.4 is used.
    EXPECT_TRUE(SdrSetDefeatureLengthByThickness(&m.model, "-1"));
    EXPECT_DOUBLE_EQ(m.b->GetMRL(), -1.0);
    m.b->mStoredVolume = 1.0;
    m.b->mStoredSurfaceArea = 6.0;
    SdrSetFeatureLengthOfBody(m.b, -1, -1);
    EXPECT_DOUBLE_EQ(m.onlyB->GetDefeatureLength(), 0.4 / 12);
    // A text that is not a number: 0.4.
    EXPECT_TRUE(SdrSetDefeatureLengthByThickness(&m.model, "thin"));
    EXPECT_DOUBLE_EQ(m.a->GetMRL(), 0.4);
    // A body without stored measures has no thickness: it takes the minimum.
    TwoBodies bare;
    SdrSetDefeatureLengthByThickness(&bare.model, "0.5");
    SdrSetFeatureLengthOfBody(bare.a, 1e-3, -1);
    EXPECT_DOUBLE_EQ(bare.onlyA->GetDefeatureLength(), 1e-3);
}

TEST(DefeatureLength, SheetBodiesMarkTheirFacets)
{
    SdrModel model;
    SdrBody* sheet = SdrModelMaker::CreateBody(3, true, &model);
    SdrFacet* f = SdrModelMaker::CreateFacet(&model, nullptr, 30);
    SdrModelMaker::CreateCofacet(SdrModelMaker::CreateFace(300, sheet), f, 0);
    sheet->SetMRL(1e-3);
    SdrSetFeatureLengthOfBody(sheet, -1, -1);
    EXPECT_TRUE(f->mSheetBody);
    EXPECT_DOUBLE_EQ(f->GetDefeatureLength(), 1e-3);
}

TEST(DefeatureLength, ModelThenEnvironmentReadOnceThenDefault)
{
    SdrModel model;
    model.SetDefeatureLength(0.0);
    EXPECT_EQ(SdrGetDefeatureLength(&model), 0.0);
    model.SetDefeatureLength(-1.0);
    for (const char* text : {"0", "-3", "long"}) {
        SdrResetStitcherState();
        ScopedEnv env("DefeatureLength", text);
        EXPECT_EQ(SdrGetDefeatureLength(&model), 1e-4) << text;
    }
    SdrResetStitcherState();
    {
        ScopedEnv env("DefeatureLength", "2.5e-3");
        EXPECT_EQ(SdrGetDefeatureLength(nullptr), 2.5e-3);
    }
    ScopedEnv later("DefeatureLength", "7");
    EXPECT_EQ(SdrGetDefeatureLength(&model), 2.5e-3);
}

} // namespace
