#pragma once
// TarvexCommandError: the result code with which a script method answers the
// host (the text passed with it says why).
enum TarvexCommandError : int {
    kScriptSucceeded = 0,
    // The command, or the look-up, failed.
    kScriptCommandFailed = 514,
    // The script arguments are missing or do not fit.
    kScriptBadArguments = 515,
};
