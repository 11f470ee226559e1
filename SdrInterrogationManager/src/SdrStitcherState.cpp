/*
 * Holds the one stitcher state shared by the process, reset together with the bsm process state,
 * and reads optional settings from environment variables.
 */
#include "SdrInterrogationManager/SdrStitcherState.h"

#include <cstdio>
#include <cstdlib>

#include "bsmmesh/bsm_process_state.h"

namespace {
SdrStitcherState g_state;
} // namespace

SdrStitcherState& SdrStitcher() { return g_state; }

void SdrResetStitcherState()
{
    // Assigned in place, so references already obtained from SdrStitcher() stay valid and see the
    // fresh values.
    g_state = SdrStitcherState();
    bsm::ResetProcessState();
}

bool SdrEnvPresent(const char* name) { return std::getenv(name) != nullptr; }

std::optional<double> SdrEnvDouble(const char* name)
{
    const char* text = std::getenv(name);
    double value = 0.0;
    if (!text || std::sscanf(text, "%lf", &value) != 1)
        return std::nullopt;
    return value;
}

std::optional<int> SdrEnvInt(const char* name)
{
    const char* text = std::getenv(name);
    int value = 0;
    // Only a leading number is needed: "12abc" gives 12 and "1.5" gives 1, while empty text gives
    // nullopt.
    if (!text || std::sscanf(text, "%d", &value) != 1)
        return std::nullopt;
    return value;
}

bool SdrEnvPresentOnce(std::optional<bool>& cached, const char* name)
{
    // A cached false counts as an answer too, so later environment changes go unseen until the
    // caller empties the optional.
    if (!cached)
        cached = SdrEnvPresent(name);
    return *cached;
}
