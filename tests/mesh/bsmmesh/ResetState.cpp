/*
 * Registers bsm::ResetProcessState to run before each test, so counts like swapTests start afresh.
 */
#include "../ProcessStateReset.h"
#include "bsmmesh/bsm_process_state.h"

MESH_TESTS_RESET_STATE_BEFORE_EACH_TEST(&bsm::ResetProcessState)
