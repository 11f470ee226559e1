/*
 * Hands the model's process-state reset function to the mesh tests' per-test hook.
 */
#include "../mesh/ProcessStateReset.h"
#include "SdrInterrogationManager/SdrModelRepair.h"

MESH_TESTS_RESET_STATE_BEFORE_EACH_TEST(&SdrResetModelProcessState)
