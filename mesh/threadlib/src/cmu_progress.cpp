/*
 * Writes progress and update lines to the redirected stream, or to stderr when none is set.
 * Percent reports remember the last printed value in CmuState, so a repeated value prints nothing
 * until another value or a reset comes between.
 */
#include "threadlib/cmu_progress.h"

#include <cstdio>
#include <string>

#include "halvane/AString.h"
#include "halvane/Diagnostics.h"
#include "cmu_state.h"
#include "threadlib/cmu_message_stream.h"

void ReportProgressMessage(const char* moduleName, const char* text)
{
    FILE* out = MeshMessageStream(stderr);
    std::fprintf(out, "%s:message %s:\n", moduleName ? moduleName : "", text ? text : "");
    std::fflush(out);
    TavDebug(L"SdrIM", 2, L"cpr::RPM    ProgressMessage= %ls\n", AString(std::string(text ? text : "")).c_str());
}

void ReportProgressPercent(int percent, int start, int end)
{
    // Maps percent onto the range from start to end and cuts the fraction: 50 between 20 and 45
    // gives 32.5, printed as 032.
    int value = static_cast<int>(start + static_cast<double>(end - start) * percent / 100.0);
    // Values outside 0 to 100 are dropped, not clamped, and leave lastPercent alone; its initial
    // -1 lets a first 0 through.
    if (value < 0 || value > 100 || value == CmuState().lastPercent)
        return;
    FILE* out = MeshMessageStream(stderr);
    std::fprintf(out, "Executive :: %.3d\n", value);
    CmuState().lastPercent = value;
    TavDebug(L"SdrIM", 2, L"cpr::RPP    Progress= %d%%%%\n", value);
    std::fflush(out);
}

void ReportMeshUpdate173(bool warning)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s",
                  warning ? "Mesh:custom_update Warning|173|0|major|..:\n"
                          : "Mesh:custom_update Info|173|0|minor|..:\n");
    std::fputs(buffer, MeshMessageStream(stderr));
}

void ReportMeshUpdate172(bool warning, bool info)
{
    // With neither flag nothing is written; with both, the warning wins.
    if (!warning && !info)
        return;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s",
                  warning ? "Mesh:custom_update Warning|172|0|significant|:\n"
                          : "Mesh:custom_update Info|172|0|minor|:\n");
    std::fputs(buffer, MeshMessageStream(stderr));
}
