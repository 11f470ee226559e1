/*
 * Keeps the virtual destructor's single definition in this translation unit.
 */
#include "geometrycore/TransformationOperationIdentity.h"

CTransformationOperationIdentity::~CTransformationOperationIdentity() = default;
