/*
 * Defines the destructor out of line, with no work of its own.
 */
#include "geometrycore/NativeBodyOperationIdentity.h"

CNativeBodyOperationIdentity::~CNativeBodyOperationIdentity() = default;
