#include "../mesh/ProcessStateReset.h"
#include "SdrInterrogationManager/SdrModel.h"

MESH_TESTS_RESET_STATE_BEFORE_EACH_TEST(&SdrResetModelProcessState)
