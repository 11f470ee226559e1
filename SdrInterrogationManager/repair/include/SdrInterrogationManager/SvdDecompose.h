#pragma once
// The singular value decomposition of an m x n matrix (m >= n), 1-based like
// the repair code's other matrix helpers: a[1..m][1..n] is replaced by U,
// w[1..n] receives the singular values (not negative, not sorted) and
// v[1..n][1..n] the matrix V, so that a = U diag(w) V^T. Columns of U for a
// zero singular value are left zero.
//
// Fails with "SVDCMP: You must augment A with extra zero rows" when m < n,
// and "No convergence in 30 SVDCMP iterations" when the rotations have not
// settled after 30 sweeps.
#include <string>

bool SvdDecompose(double** a, int m, int n, double* w, double** v, std::string& errorText);
