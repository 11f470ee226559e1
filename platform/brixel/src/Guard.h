#pragma once
// Every call that enters OpenCASCADE runs inside Guarded: an exception of
// the geometry library (or any other) becomes the call's failure answer and a
// debug line, never a crash of the host.
#include <exception>
#include <utility>

#include <Standard_Failure.hxx>

#include "halvane/Diagnostics.h"

namespace brixel {

template <class R, class F>
R Guarded(const wchar_t* where, R fallback, F&& body)
{
    try {
        return std::forward<F>(body)();
    } catch (const Standard_Failure& failure) {
        TavDebug(L"Brixel", 1, L"%ls failed: %s", where,
                 failure.GetMessageString() ? failure.GetMessageString() : "");
    } catch (const std::exception& e) {
        TavDebug(L"Brixel", 1, L"%ls failed: %s", where, e.what());
    } catch (...) {
        TavDebug(L"Brixel", 1, L"%ls failed", where);
    }
    return fallback;
}

} // namespace brixel
