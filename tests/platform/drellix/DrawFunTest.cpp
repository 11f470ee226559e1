// The draw function and the state its target keeps: queries, modes,
// stacks, transforms and window projection (against GLU).
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>

#include "drellix/DrawRecorder.h"
#include "drellix/Project.h"
#include "drellix/vgl_DrawFun.h"
#include "drellix/vgl_Xfm.h"

using drellix::DrawRecorder;

// Drives a vgl_DrawFun whose calls land in a DrawRecorder and reads the result back through the
// queries, the recorder's State() or its recorded lines. The projection test hands the queried
// matrices to GLU and compares both directions, and the last test works on a vgl_Xfm alone.
// Matrices are row-vector throughout, with the translation in the fourth row, so their sixteen
// floats have the order GLU expects and need no transposing. Each recorder is declared before the
// draw function that holds its pointer, and so outlives it.
TEST(DrawFun, QueriesAnswerTheTargetsState)
{
    DrawRecorder recorder(800, 600);
    vgl_DrawFun df(&recorder);
    int v[16];
    float f[16];
    ASSERT_EQ(df.GetInteger(VGL_WINDOWSIZE, v), 2);
    EXPECT_EQ(v[0], 800);
    EXPECT_EQ(v[1], 600);
    // The last entry, 99, is no known mode and must read as 0. Because value starts at -1 for each
    // entry, a query that writes nothing fails too.
    const struct {
        int mode, start;
    } modes[] = {{VGL_ZBUFFERMODE, 1}, {VGL_ZBUFFERWRITEMODE, 1}, {VGL_XORMODE, 0}, {VGL_FRONTBUFFERMODE, 0},
                 {VGL_LIGHTMODE, 1}, {VGL_FLATSHADEMODE, 0}, {99, 0}};
    for (const auto& m : modes) {
        int value = -1;
        df.GetMode(m.mode, &value);
        EXPECT_EQ(value, m.start) << m.mode;
    }
    // The overlay rule: save modes 3, 1, 4, set 1, 0, 1, restore.
    df.SetMode(VGL_XORMODE, 1);
    df.SetMode(VGL_ZBUFFERMODE, 0);
    df.SetMode(VGL_FRONTBUFFERMODE, 1);
    // Each variable starts at the opposite of the value expected below, so a query that leaves it
    // untouched is noticed.
    int xorMode = 0, depth = 1, front = 0;
    df.GetMode(VGL_XORMODE, &xorMode);
    df.GetMode(VGL_ZBUFFERMODE, &depth);
    df.GetMode(VGL_FRONTBUFFERMODE, &front);
    EXPECT_EQ(xorMode + front, 2);
    EXPECT_EQ(depth, 0);

    df.PointSize(4);
    df.PolygonMode(VGL_POLYGON_POINT);
    // The comma operator runs the query first and then yields v[0]. The extra parentheses keep the
    // macro from taking that comma as an argument separator.
    EXPECT_EQ((df.GetInteger(VGL_POINTSIZE, v), v[0]), 4);
    EXPECT_EQ((df.GetInteger(VGL_POLYGONMODE, v), v[0]), VGL_POLYGON_POINT);
    df.ProjOrthographic(-2, 2, -1, 1, 0.5f, 20);
    EXPECT_EQ((df.GetInteger(VGL_PROJTYPE, v), v[0]), VGL_PROJ_ORTHO);
    // The six floats come back in the order they were given: f[1] is the right edge, 2, and f[5]
    // the far distance, 20.
    ASSERT_EQ(df.GetFloat(VGL_PROJECTION, f), 6);
    EXPECT_EQ(f[1], 2.0f);
    EXPECT_EQ(f[5], 20.0f);
    // The push must save the kind of projection as well as its numbers: the frustum changes the
    // type to perspective, and the pop has to bring orthographic back.
    df.ProjPush();
    df.ProjFrustum(-1, 1, -1, 1, 1, 10);
    EXPECT_EQ((df.GetInteger(VGL_PROJTYPE, v), v[0]), VGL_PROJ_PERSPECTIVE);
    df.ProjPop();
    EXPECT_EQ((df.GetInteger(VGL_PROJTYPE, v), v[0]), VGL_PROJ_ORTHO);
    // An unknown query reports that it wrote 0 values.
    EXPECT_EQ(df.GetInteger(12345, v), 0);

    // The model transform: push, multiply (the new matrix applies first), pop.
    const float scale[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}};
    const float move[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
    df.XfmLoad(move);
    df.XfmPush();
    // With row vectors the product is scale times move, whose fourth row is still 5, 6, 7. The
    // other order would double the translation and give f[12] = 10.
    df.XfmMult(scale);
    ASSERT_EQ(df.GetFloat(VGL_XFMMATRIX, f), 16);
    EXPECT_EQ(f[0], 2.0f);
    EXPECT_EQ(f[12], 5.0f); // scaled first, then moved: the translation stays
    // The depth counts the entry that is there from the start, so one push makes 2.
    EXPECT_EQ((df.GetInteger(VGL_XFMDEPTH, v), v[0]), 2);
    df.XfmPop();
    df.XfmPop(); // the last entry stays
    df.GetFloat(VGL_XFMMATRIX, f);
    // The scale went with the pushed entry. The 5 below survives the extra pop because XfmLoad had
    // replaced the bottom entry itself.
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[12], 5.0f);

    recorder.SetPointer(40, 50, 1, 0, 1);
    int x = 0, y = 0, buttons[3] = {};
    df.PollMouse(&x, &y, buttons);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(buttons[0] + buttons[1] + buttons[2], 2);
}

TEST(DrawFun, WithoutATargetCallsDoNothingAndQueriesAnswerTheStart)
{
    // No target is attached here, so the size 7 set below is dropped and the query answers the
    // starting size 1. As v is zeroed, that 1 must come from the query.
    vgl_DrawFun* df = vgl_DrawFunBegin();
    const float p[1][3] = {{0, 0, 0}};
    df->PolyPoint(1, p);
    df->PointSize(7);
    int v[2] = {};
    df->GetInteger(VGL_POINTSIZE, v);
    EXPECT_EQ(v[0], 1);
    vgl_DrawFunEnd(df);
}

TEST(DrawFun, ClipPlanesAreKeptInEyeCoordinates)
{
    // Set under a transform, a plane stays where it was in the model.
    DrawRecorder recorder;
    vgl_DrawFun df(&recorder);
    const float move[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -5, 1}};
    df.XfmLoad(move);
    const float plane[4] = {0, 0, 1, -1}; // z >= 1 in the model
    df.ClipPlane(0, plane);
    // The move takes 5 from z, so z >= 1 in the model becomes z >= -4 in the eye, or 0 0 1 4. The
    // model point z = 2 lies at -3 and gives 1, which also fixes the plane's sign and scale.
    const double* eye = recorder.State().ClipPlane(0);
    // The model point (0, 0, 1) is (0, 0, -4) in the eye.
    EXPECT_NEAR(eye[2] * -4 + eye[3], 0, 1e-12);
    EXPECT_NEAR(eye[2] * -3 + eye[3], 1, 1e-12);
    // The recorded line keeps the plane's number and the four values as the caller passed them,
    // not the eye coordinates held in the state.
    EXPECT_EQ(recorder.Lines().back(), "CLIPPLANE 0 0 0 1 -1");
}

TEST(Project, AgreesWithGluAndComesBack)
{
    DrawRecorder recorder(640, 480);
    vgl_DrawFun df(&recorder);
    // The upper three rows are a pure rotation and the last moves the origin to z = -9. Both test
    // points then lie between the near distance 1 and the far distance 50.
    const float view[4][4] = {{0.8f, 0.36f, -0.48f, 0}, {0, 0.8f, 0.6f, 0}, {0.6f, -0.48f, 0.64f, 0}, {0.3f, -0.2f, -9, 1}};
    df.XfmLoad(view);
    for (int perspective = 0; perspective < 2; ++perspective) {
        if (perspective)
            df.ProjFrustum(-0.4f, 0.4f, -0.3f, 0.3f, 1, 50);
        else
            df.ProjOrthographic(-4, 4, -3, 3, 1, 50);
        // The queries answer in floats while GLU takes doubles, so both matrices are widened
        // before use.
        float mf[16], pf[16];
        df.GetFloat(VGL_XFMMATRIX, mf);
        df.GetFloat(VGL_PROJMATRIX, pf);
        double m[16], p[16];
        for (int k = 0; k < 16; ++k)
            m[k] = mf[k], p[k] = pf[k];
        const int viewport[4] = {0, 0, 640, 480};
        const double points[2][3] = {{0, 0, 0}, {1.5, -2, 0.25}};
        for (const double* obj : points) {
            double ours[3], glu[3], back[3];
            ASSERT_TRUE(drellix::Project(recorder.State(), obj, ours));
            ASSERT_EQ(gluProject(obj[0], obj[1], obj[2], m, p, viewport, &glu[0], &glu[1], &glu[2]), GL_TRUE);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(ours[k], glu[k], 1e-9 * (1 + std::fabs(glu[k])));
            ASSERT_TRUE(drellix::UnProject(recorder.State(), ours, back));
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(back[k], obj[k], 1e-5);
            double gluBack[3];
            // GLU starts from our window point, not its own, so a difference here can only come
            // from the way back.
            ASSERT_EQ(gluUnProject(ours[0], ours[1], ours[2], m, p, viewport, &gluBack[0], &gluBack[1], &gluBack[2]),
                      GL_TRUE);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(back[k], gluBack[k], 1e-9);
        }
    }
    // A point in the eye plane of a perspective view has no window position.
    const double model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The loop ended on its perspective pass, so this is the frustum's matrix. Its w is minus the
    // eye's z, which is 0 for the point below.
    float pf[16];
    df.GetFloat(VGL_PROJMATRIX, pf);
    double p[16];
    for (int k = 0; k < 16; ++k)
        p[k] = pf[k];
    const int viewport[4] = {0, 0, 640, 480};
    // The 7s show that a failed projection leaves its output alone.
    double w[3] = {7, 7, 7};
    EXPECT_FALSE(drellix::Project(1, 1, 0, model, p, viewport, &w[0], &w[1], &w[2]));
    EXPECT_EQ(w[0], 7);
    // A matrix of zeros has no inverse, so there is no way back from the window.
    const double singular[16] = {};
    EXPECT_FALSE(drellix::UnProject(1, 1, 0, singular, p, viewport, &w[0], &w[1], &w[2]));
}

TEST(Xfm, TranslatePurgeAndMatrix)
{
    vgl_Xfm* xfm = vgl_XfmBegin();
    vgl_XfmTranslate(xfm, 1, 2, 3);
    float m[4][4];
    vgl_XfmGetMatrix(xfm, m);
    EXPECT_EQ(m[3][0] + m[3][1] + m[3][2], 6.0f);
    // A rotated and scaled transform purged of rotation keeps its scales and place.
    const float rotated[4][4] = {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 3, 0}, {4, 5, 6, 1}};
    vgl_XfmSetMatrix(xfm, rotated);
    // The first three rows have lengths 2, 2 and 3, which become the diagonal. The -2 belongs to
    // the rotation, so its sign goes too.
    vgl_XfmPurge(xfm, VGL_XFM_ROTATE);
    vgl_XfmGetMatrix(xfm, m);
    const float expected[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {4, 5, 6, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m[i][j], expected[i][j]) << i << j;
    vgl_XfmPurge(xfm, VGL_XFM_TRANSLATE);
    vgl_XfmGetMatrix(xfm, m);
    EXPECT_EQ(m[3][0] + m[3][1] + m[3][2], 0.0f);
    // The fourth column carries the perspective part. Its last element starts at 0, so the purge
    // has to set it to 1 and not merely clear the three above it.
    const float perspective[4][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, -1}, {0, 0, 0, 0}};
    vgl_XfmSetMatrix(xfm, perspective);
    vgl_XfmPurge(xfm, VGL_XFM_PERSPECTIVE);
    vgl_XfmGetMatrix(xfm, m);
    EXPECT_EQ(m[0][3], 0.0f);
    EXPECT_EQ(m[2][3], 0.0f);
    EXPECT_EQ(m[3][3], 1.0f);
    vgl_XfmEnd(xfm);
}
