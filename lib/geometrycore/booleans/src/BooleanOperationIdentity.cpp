/*
 * Defines the defaulted destructor out of line, in one translation unit.
 */
#include "geometrycore/BooleanOperationIdentity.h"

CBooleanOperationIdentity::~CBooleanOperationIdentity() = default;
