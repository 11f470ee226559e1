#include "lumenta/Frame3D.h"

// Out of line, so that the interfaces' type information is made once.
IFrame3D::~IFrame3D() = default;
IAnimationFrameMaker::~IAnimationFrameMaker() = default;
