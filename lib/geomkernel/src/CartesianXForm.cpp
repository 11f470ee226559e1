#include "geomkernel/CartesianXForm.h"

#include <cmath>
#include <utility>

#include "halvane/Diagnostics.h"

void SetIdentity(double m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

double VectorDot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void VectorCross(const double a[3], const double b[3], double out[3])
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

int VectorNormalize(const double v[3], double out[3])
{
    const double length = std::sqrt(VectorDot(v, v));
    if (length == 0.0)
        return 0;
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] / length;
    return 1;
}

void MultiplyMatrices(double out[16], const double a[16], const double b[16])
{
    double r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

void InvertMatrix(double out[16], const double in[16])
{
    double work[16];
    double inverse[16];
    for (int i = 0; i < 16; ++i)
        work[i] = in[i];
    SetIdentity(inverse);
    for (int i = 0; i < 4; ++i) {
        // Partial pivoting: the row with the largest element in column i.
        int pivot = i;
        for (int r = i + 1; r < 4; ++r)
            if (std::fabs(work[r * 4 + i]) > std::fabs(work[pivot * 4 + i]))
                pivot = r;
        if (pivot != i)
            for (int c = 0; c < 4; ++c) {
                std::swap(work[i * 4 + c], work[pivot * 4 + c]);
                std::swap(inverse[i * 4 + c], inverse[pivot * 4 + c]);
            }
        const double div = work[i * 4 + i];
        TAV_ASSERT(0.0 != div);
        if (div == 0.0) {
            SetIdentity(out);
            return;
        }
        for (int c = 0; c < 4; ++c) {
            work[i * 4 + c] /= div;
            inverse[i * 4 + c] /= div;
        }
        for (int j = 0; j < 4; ++j) {
            if (j == i)
                continue;
            const double f = work[j * 4 + i];
            for (int c = 0; c < 4; ++c) {
                work[j * 4 + c] -= f * work[i * 4 + c];
                inverse[j * 4 + c] -= f * inverse[i * 4 + c];
            }
        }
    }
    for (int i = 0; i < 16; ++i)
        out[i] = inverse[i];
}

void TransformPointByMatrix(double out[3], const double m[16], const double in[3])
{
    double r[3];
    for (int row = 0; row < 3; ++row)
        r[row] = m[row * 4] * in[0] + m[row * 4 + 1] * in[1] + m[row * 4 + 2] * in[2] + m[row * 4 + 3];
    for (int i = 0; i < 3; ++i)
        out[i] = r[i];
}

void SnapUnitComponent(double& value)
{
    if (value > -0.01 && value < 0.01)
        value = 0.0;
    else if (std::fabs(value - 1.0) < 0.01)
        value = 1.0;
    else if (std::fabs(value + 1.0) < 0.01)
        value = -1.0;
}

CartesianXForm::CartesianXForm()
{
    SetIdentity(m_forward);
    SetIdentity(m_inverse);
}

void CartesianXForm::Reset()
{
    SetIdentity(m_forward);
    SetIdentity(m_inverse);
}

void CartesianXForm::GetMatrix(int kind, double matrix[16]) const
{
    TAV_ASSERT_TEXT(kind == xform::TRANS || kind == xform::INVERSE, "type == TRANS || type == INVERSE");
    const double* source = kind == xform::TRANS ? m_forward : m_inverse;
    for (int i = 0; i < 16; ++i)
        matrix[i] = source[i];
}

void CartesianXForm::Append(const double a[16])
{
    MultiplyMatrices(m_forward, a, m_forward);
    InvertMatrix(m_inverse, m_forward);
}

void CartesianXForm::AppendTranslation(double dx, double dy, double dz)
{
    double t[16];
    SetIdentity(t);
    t[3] = dx;
    t[7] = dy;
    t[11] = dz;
    Append(t);
}

void CartesianXForm::AppendRotation(int axisCode, double degrees)
{
    const double angle = degrees * 0.017453292519943295;
    const double c = std::cos(angle), s = std::sin(angle);
    double r[16];
    SetIdentity(r);
    switch (axisCode) {
    case 1: r[5] = c, r[6] = -s, r[9] = s, r[10] = c; break;
    case 2: r[0] = c, r[2] = s, r[8] = -s, r[10] = c; break;
    case 3: r[0] = c, r[1] = -s, r[4] = s, r[5] = c; break;
    default: break;
    }
    Append(r);
}

bool CartesianXForm::SetFromOriginAxisAndPoint(const CPos3D& origin, const CUnitVector3D& axis, const CPos3D& point)
{
    Reset();
    const double o[3] = {origin.x(), origin.y(), origin.z()};
    const double n[3] = {axis.x(), axis.y(), axis.z()};
    const double p[3] = {point.x(), point.y(), point.z()};
    double z[3], x[3], y[3], tmp[3];
    if (!VectorNormalize(n, z))
        return false;
    for (int i = 0; i < 3; ++i)
        m_forward[8 + i] = z[i];
    m_forward[11] = -VectorDot(z, o);
    VectorCross(p, z, tmp);
    if (!VectorNormalize(tmp, x))
        return false;
    for (int i = 0; i < 3; ++i)
        m_forward[i] = x[i];
    m_forward[3] = -VectorDot(x, o);
    VectorCross(z, x, tmp);
    if (!VectorNormalize(tmp, y))
        return false;
    for (int i = 0; i < 3; ++i)
        m_forward[4 + i] = y[i];
    m_forward[7] = -VectorDot(y, o);
    SetIdentity(m_inverse);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_inverse[r * 4 + c] = m_forward[c * 4 + r];
    m_inverse[3] = o[0];
    m_inverse[7] = o[1];
    m_inverse[11] = o[2];
    return true;
}

void CartesianXForm::TransformPoint(const CPos3D& in, CPos3D& out) const
{
    const double p[3] = {in.x(), in.y(), in.z()};
    double r[3];
    TransformPointByMatrix(r, m_forward, p);
    out = CPos3D(r[0], r[1], r[2]);
}

void CartesianXForm::InverseTransformPoint(CPos3D& out, const CPos3D& in) const
{
    const double p[3] = {in.x(), in.y(), in.z()};
    double r[3];
    TransformPointByMatrix(r, m_inverse, p);
    out = CPos3D(r[0], r[1], r[2]);
}
