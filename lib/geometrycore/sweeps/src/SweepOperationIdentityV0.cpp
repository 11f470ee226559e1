#include "geometrycore/SweepOperationIdentityV0.h"

CSweepOperationIdentityV0::~CSweepOperationIdentityV0() = default;
