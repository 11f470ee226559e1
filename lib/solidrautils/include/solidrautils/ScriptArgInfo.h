#pragma once
// Entity IDs travel in recorded scripts as the user-interface core's script
// arguments (an array of unnamed integer elements).
#include "ventari/ScriptArgInfo.h"
