// The singular value decomposition: the factors rebuild the matrix, U and V
// have orthonormal columns, and too few rows are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SdrInterrogationManager/SvdDecompose.h"

namespace {

// A 1-based m x n matrix.
struct Matrix {
    // Index 0 of the rows and columns is unused padding, so a 4 x 3 matrix is stored as 5 x 4.
    int m, n;
    std::vector<std::vector<double>> data;
    std::vector<double*> rows;
    Matrix(int rowsCount, int cols) : m(rowsCount), n(cols), data(rowsCount + 1, std::vector<double>(cols + 1, 0.0))
    {
        // The row pointers aim into data's own buffers, so data must not be resized once they are
        // taken.
        for (auto& r : data)
            rows.push_back(r.data());
    }
    double** get() { return rows.data(); }
};

TEST(SvdDecompose, FactorsRebuildTheMatrix)
{
    const double values[4][3] = {{2, -1, 0}, {4, 3, -2}, {0, 1, 5}, {1, 1, 1}};
    // The second pass zeroes column 3, which drops the rank to 2.
    for (bool rankDeficient : {false, true}) {
        Matrix a(4, 3), u(4, 3), v(3, 3);
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 3; ++j)
                a.data[i][j] = u.data[i][j] = values[i - 1][j - 1] * (rankDeficient && j == 3 ? 0.0 : 1.0);
        std::vector<double> w(4, 0.0);
        std::string error;
        ASSERT_TRUE(SvdDecompose(u.get(), 4, 3, w.data(), v.get(), error)) << error;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 3; ++j) {
                double sum = 0.0;
                // V is read as [j][k], its transpose, giving U * diag(w) * V^T.
                for (int k = 1; k <= 3; ++k)
                    sum += u.data[i][k] * w[k] * v.data[j][k];
                EXPECT_NEAR(sum, a.data[i][j], 1e-12);
            }
        for (int p = 1; p <= 3; ++p)
            for (int q = 1; q <= 3; ++q) {
                double vv = 0.0, uu = 0.0;
                for (int k = 1; k <= 3; ++k)
                    vv += v.data[k][p] * v.data[k][q];
                for (int k = 1; k <= 4; ++k)
                    uu += u.data[k][p] * u.data[k][q];
                EXPECT_NEAR(vv, p == q ? 1.0 : 0.0, 1e-12);
                // A zero singular value leaves its column of U undetermined by the product, so
                // only columns with positive values are compared.
                if (w[p] > 0 && w[q] > 0) {
                    EXPECT_NEAR(uu, p == q ? 1.0 : 0.0, 1e-12);
                }
            }
        if (rankDeficient) {
            // The position of the zero singular value is not assumed, so the smallest of the three
            // is tested.
            EXPECT_NEAR(std::min({w[1], w[2], w[3]}), 0.0, 1e-12);
        }
    }
}

TEST(SvdDecompose, TooFewRowsAreRefused)
{
    Matrix a(2, 3), v(3, 3);
    std::vector<double> w(4, 0.0);
    std::string error;
    EXPECT_FALSE(SvdDecompose(a.get(), 2, 3, w.data(), v.get(), error));
    EXPECT_EQ(error, "SVDCMP: You must augment A with extra zero rows");
}

} // namespace
