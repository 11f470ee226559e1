/*
 * Has ResetMeshUtilityState run before each test, so no test inherits shared state.
 */
#include "../ProcessStateReset.h"
#include "threadlib/cmu_process_state.h"

MESH_TESTS_RESET_STATE_BEFORE_EACH_TEST(&ResetMeshUtilityState)
