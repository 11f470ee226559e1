#pragma once

// Small helpers shared by the sources of the mesh core (private to them).

#include "bsmmesh/bsm_base.h"
#include "bsmmesh/bsm_point.h"

// The squared length of a vector.
inline double Sqr(const bsm_vec& v) { return v.Dot(v); }

// An entity's id for log lines, -1 for none.
inline int Id(const bsm_base* b) { return b ? b->id : -1; }
