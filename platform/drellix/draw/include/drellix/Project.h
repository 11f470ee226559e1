#pragma once
// Window coordinates of model points and back, as gluProject and
// gluUnProject give them: the model and projection matrices in the
// column-major order of GL (which is the memory order of a Matrix4), the
// viewport (x, y, width, height), window y from the bottom, depth 0 at the
// near plane and 1 at the far plane. False when the point lies in the eye
// plane (w = 0) or the matrices are singular; the outputs are then untouched.
namespace drellix {

bool Project(double objX, double objY, double objZ, const double model[16], const double proj[16],
             const int viewport[4], double* winX, double* winY, double* winZ);
bool UnProject(double winX, double winY, double winZ, const double model[16], const double proj[16],
               const int viewport[4], double* objX, double* objY, double* objZ);

// The same from a draw function's state: its model transform, projection
// and viewport (window coordinates before the depth range is applied).
class DrawState;
bool Project(const DrawState& state, const double obj[3], double win[3]);
bool UnProject(const DrawState& state, const double win[3], double obj[3]);

} // namespace drellix
