/*
 * Converts points between object and window coordinates. Project applies the model matrix, the
 * projection, the division by w and the viewport in that order; UnProject undoes them with one
 * inverse of the combined matrix. The overloads that take a DrawState copy its current matrices
 * into flat arrays of doubles and call the general ones.
 */
#include "drellix/Project.h"

#include <cmath>

#include "drellix/DrawState.h"

namespace drellix {

namespace {

// p * M for the column-major (row-vector order) matrices of GL.
void ProjectTimes(const double m[16], const double in[4], double out[4])
{
    for (int j = 0; j < 4; ++j)
        out[j] = in[0] * m[0 * 4 + j] + in[1] * m[1 * 4 + j] + in[2] * m[2 * 4 + j] + in[3] * m[3 * 4 + j];
}

// a * b, a applied first.
void ProjectMultiply(const double a[16], const double b[16], double out[16])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[i * 4 + k] * b[k * 4 + j];
            out[i * 4 + j] = s;
        }
}

void StateMatrices(const DrawState& state, double model[16], double proj[16])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Element (i, j) goes to i * 4 + j, the layout that both multiply helpers above index
            // by.
            model[i * 4 + j] = state.ModelView().m[i][j];
            proj[i * 4 + j] = state.Proj().matrix.m[i][j];
        }
}

} // namespace

bool Project(double objX, double objY, double objZ, const double model[16], const double proj[16],
             const int viewport[4], double* winX, double* winY, double* winZ)
{
    const double in[4] = {objX, objY, objZ, 1.0};
    double eye[4], clip[4];
    ProjectTimes(model, in, eye);
    ProjectTimes(proj, eye, clip);
    // A point with w = 0 has no window position, and the outputs stay untouched. A negative w is
    // still projected and returns true.
    if (clip[3] == 0.0)
        return false;
    // Example: x = 0.5 in a viewport 200 wide that starts at 0 gives 200 * 0.75 = 150.
    const double x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
    *winX = viewport[0] + viewport[2] * (x * 0.5 + 0.5);
    *winY = viewport[1] + viewport[3] * (y * 0.5 + 0.5);
    *winZ = z * 0.5 + 0.5;
    return true;
}

bool UnProject(double winX, double winY, double winZ, const double model[16], const double proj[16],
               const int viewport[4], double* objX, double* objY, double* objZ)
{
    double both[16];
    ProjectMultiply(model, proj, both);
    double m[4][4], inv[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = both[i * 4 + j];
    // The viewport size is tested first since the next step divides by it.
    if (viewport[2] == 0 || viewport[3] == 0 || !Invert(m, inv))
        return false;
    // Reverses the viewport step: 150 / 200 * 2 - 1 gives back 0.5.
    const double in[4] = {(winX - viewport[0]) / viewport[2] * 2 - 1, (winY - viewport[1]) / viewport[3] * 2 - 1,
                          winZ * 2 - 1, 1.0};
    double out[4];
    for (int j = 0; j < 4; ++j)
        out[j] = in[0] * inv[0][j] + in[1] * inv[1][j] + in[2] * inv[2][j] + in[3] * inv[3][j];
    if (out[3] == 0.0)
        return false;
    *objX = out[0] / out[3];
    *objY = out[1] / out[3];
    *objZ = out[2] / out[3];
    return true;
}

bool Project(const DrawState& state, const double obj[3], double win[3])
{
    double model[16], proj[16];
    StateMatrices(state, model, proj);
    // The depth comes out as z * 0.5 + 0.5; the depth range held in the state plays no part.
    return Project(obj[0], obj[1], obj[2], model, proj, state.Viewport(), &win[0], &win[1], &win[2]);
}

bool UnProject(const DrawState& state, const double win[3], double obj[3])
{
    double model[16], proj[16];
    StateMatrices(state, model, proj);
    return UnProject(win[0], win[1], win[2], model, proj, state.Viewport(), &obj[0], &obj[1], &obj[2]);
}

} // namespace drellix
