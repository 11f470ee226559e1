// One-sided Jacobi rotations on the columns of A: each sweep makes every pair
// of columns orthogonal; the column lengths are then the singular values and
// the normalised columns U, while V accumulates the rotations.
#include "SdrInterrogationManager/SvdDecompose.h"

#include <cmath>
#include <limits>

namespace {

// A sweep counts as converged only when it turns no pair, so at most 29 sweeps can rotate columns
// before a success.
constexpr int kMaxSweeps = 30;

} // namespace

// Indices run from 1. On success a holds U, and w follows the column order without being sorted,
// with A = U diag(w) V^T.
bool SvdDecompose(double** a, int m, int n, double* w, double** v, std::string& errorText)
{
    if (m < n) {
        errorText = "SVDCMP: You must augment A with extra zero rows";
        return false;
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            v[i][j] = i == j ? 1.0 : 0.0;
    const double eps = 4.0 * std::numeric_limits<double>::epsilon();
    bool converged = false;
    for (int sweep = 0; sweep < kMaxSweeps && !converged; ++sweep) {
        converged = true;
        for (int p = 1; p < n; ++p)
            for (int q = p + 1; q <= n; ++q) {
                double alpha = 0.0, beta = 0.0, gamma = 0.0;
                for (int i = 1; i <= m; ++i) {
                    alpha += a[i][p] * a[i][p];
                    beta += a[i][q] * a[i][q];
                    gamma += a[i][p] * a[i][q];
                }
                // The dot product is compared with the product of the column lengths, so scaling a
                // column does not change the test. With two or more columns, a NaN in one fails
                // both comparisons and ends in the convergence error.
                if (gamma == 0.0 || std::abs(gamma) <= eps * std::sqrt(alpha * beta))
                    continue;
                converged = false;
                const double zeta = (beta - alpha) / (2.0 * gamma);
                // The smaller of the two possible rotations is taken. Squared lengths 1 and 1 with
                // dot product 0.5 give zeta 0 and t 1, a turn of 45 degrees, after which the
                // squared lengths are 0.5 and 1.5.
                const double t = (zeta >= 0.0 ? 1.0 : -1.0) / (std::abs(zeta) + std::sqrt(1.0 + zeta * zeta));
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = c * t;
                for (int i = 1; i <= m; ++i) {
                    const double x = a[i][p], y = a[i][q];
                    a[i][p] = c * x - s * y;
                    a[i][q] = s * x + c * y;
                }
                for (int i = 1; i <= n; ++i) {
                    const double x = v[i][p], y = v[i][q];
                    v[i][p] = c * x - s * y;
                    v[i][q] = s * x + c * y;
                }
            }
    }
    if (!converged) {
        errorText = "No convergence in 30 SVDCMP iterations";
        return false;
    }
    for (int j = 1; j <= n; ++j) {
        double norm = 0.0;
        for (int i = 1; i <= m; ++i)
            norm += a[i][j] * a[i][j];
        norm = std::sqrt(norm);
        w[j] = norm;
        // A column of zero length stays zero instead of being divided by zero, so U then has a
        // zero column.
        for (int i = 1; i <= m; ++i)
            a[i][j] = norm > 0.0 ? a[i][j] / norm : 0.0;
    }
    return true;
}
