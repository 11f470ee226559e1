#pragma once
// CartesianXForm: a rigid transform of plain doubles, a forward 4x4 matrix
// and its inverse kept in step. GUI operations build one from an origin, an
// axis and a third vector, map picked points into the frame, compute there
// and map the results back. Matrices are 16 doubles, row-major; points are
// column vectors (the fourth row is not used for points).
#include "halvane/Geometry3D.h"

namespace xform {
// Matrix kinds of CartesianXForm::GetMatrix.
inline constexpr int TRANS = 1;
inline constexpr int INVERSE = 2;
} // namespace xform

class CartesianXForm {
public:
    CartesianXForm();
    virtual void Reset();

    // Copies the forward (TRANS) or inverse (INVERSE) matrix.
    void GetMatrix(int kind, double matrix[16]) const;
    // Applies a translation after the current transform.
    void AppendTranslation(double dx, double dy, double dz);
    // Applies a rotation about axis 1 (X), 2 (Y) or 3 (Z) by degrees after the current transform.
    void AppendRotation(int axisCode, double degrees);
    // The frame with origin O, Z along the axis, Y along the part of P perpendicular to it.
    bool SetFromOriginAxisAndPoint(const CPos3D& origin, const CUnitVector3D& axis, const CPos3D& point);
    void TransformPoint(const CPos3D& in, CPos3D& out) const;
    void InverseTransformPoint(CPos3D& out, const CPos3D& in) const;

protected:
    void Append(const double a[16]);

    double m_forward[16];
    double m_inverse[16];
};

double VectorDot(const double a[3], const double b[3]);
void VectorCross(const double a[3], const double b[3], double out[3]);
// 0 for a zero vector (the output untouched), else 1 with the unit vector.
int VectorNormalize(const double v[3], double out[3]);
void SetIdentity(double m[16]);
void MultiplyMatrices(double out[16], const double a[16], const double b[16]);
// Gauss-Jordan elimination with partial pivoting; a singular matrix reports
// the assertion "0.0 != div" and gives the identity.
void InvertMatrix(double out[16], const double in[16]);
void TransformPointByMatrix(double out[3], const double m[16], const double in[3]);
// Values strictly within 0.01 of 0, 1 or -1 snap to it.
void SnapUnitComponent(double& value);
