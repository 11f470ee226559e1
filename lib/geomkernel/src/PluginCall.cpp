/*
 * Posts a plug-in's failure as one line of text on the desktop message manager.
 */
#include "geomkernel/PluginCall.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/OperationParameter.h"

void ReportPluginFailure(const AString& plugin, const char* function, const AString& reason) noexcept
{
    try {
        // A null function name becomes empty text, and an empty reason reads as "P failed in F: no
        // reason given."
        const AString text = L"The plug-in " + plugin + L" failed in " + AString::FromUtf8(function ? function : "") +
                             L": " + (reason.empty() ? AString(L"no reason given") : reason) + L".";
        COperationParameter::PostRecordMessage(GetDesktopMessageManager(), kMsgUserDefinedPrimitiveText, -1, {text});
    } catch (...) {
        // Reporting must not fail the modeller: the caller's failure value stands.
    }
}
