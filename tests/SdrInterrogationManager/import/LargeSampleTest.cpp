// The two largest STL samples (head.stl, 117,694 triangles, binary; and
// bearing.stl, a text file of two solids), read and turned into bodies.
#include <gtest/gtest.h>

#include "ImportSupport.h"
using importtest::CheckStlSample;

namespace {

TEST(LargeStlSamples, Head) { CheckStlSample("head.stl"); }

TEST(LargeStlSamples, Bearing) { CheckStlSample("bearing.stl"); }

} // namespace
