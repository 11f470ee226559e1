/*
 * Hooks SdrResetMeshProcessState in before each test, so process-wide state does not carry over.
 */
#include "../ProcessStateReset.h"
#include "SdrMesh/SdrMesh.h"

MESH_TESTS_RESET_STATE_BEFORE_EACH_TEST(&SdrResetMeshProcessState)
