/*
 * Defines the identity's defaulted destructor out of line, in one place.
 */
#include "geometrycore/BondwireOperationIdentity.h"

CBondwireOperationIdentity::~CBondwireOperationIdentity() = default;
