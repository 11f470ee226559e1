#pragma once
// Calls into a primitive plug-in. A plug-in is code from outside the
// modeller: an exception it lets escape must not unwind through the
// modeller's frames, so every call catches it, reports it with message 157
// (naming the plug-in, the function and the reason) and answers the
// caller's failure value instead.
#include <exception>
#include <type_traits>

#include "halvane/AString.h"

// Posts message 157: "The plug-in <plugin> failed in <function>: <reason>."
void ReportPluginFailure(const AString& plugin, const char* function, const AString& reason) noexcept;

// fn(args...), or `failed` when fn is a null pointer or throws (which is reported).
template <typename Fn, typename... Args>
std::invoke_result_t<Fn, Args...> CallPlugin(const AString& plugin, const char* function,
                                             std::invoke_result_t<Fn, Args...> failed, Fn fn, Args... args) noexcept
{
    if constexpr (std::is_pointer_v<Fn>) {
        if (!fn)
            return failed;
    }
    try {
        return fn(args...);
    } catch (const std::exception& e) {
        ReportPluginFailure(plugin, function, AString::FromUtf8(e.what() ? e.what() : ""));
    } catch (...) {
        ReportPluginFailure(plugin, function, AString(L"an exception of unknown type"));
    }
    return failed;
}

// The same for a plug-in function without result: true when it returned.
template <typename... Args>
bool CallPluginProcedure(const AString& plugin, const char* function, void (*fn)(Args...),
                         std::type_identity_t<Args>... args) noexcept
{
    if (!fn)
        return false;
    return CallPlugin(plugin, function, false, [&] {
        fn(args...);
        return true;
    });
}
