#pragma once
// CSweepFaceAlongNormalFromOperationIdentity: the identity of the operation
// that makes a new part by sweeping one face along its normal; numbered as
// the body from a face is.
#include "geometrycore/BodyFromFaceFromOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CSweepFaceAlongNormalFromOperationIdentity, CBodyFromFaceFromOperationIdentity, true);
