#pragma once
// The mesh library's thrown texts.
//
// Hard failures that are not reported to the mesh host throw a text: the
// message is formatted as "%s line %d in %s" (message, line, source unit),
// "Throwing " and the text are printed on standard output (or on the stream
// of cmu_message_stream.h), and the text is thrown as a cmu_text_error whose
// what() is the text.
#include <stdexcept>
#include <string>

class cmu_text_error : public std::runtime_error {
public:
    explicit cmu_text_error(const std::string& text) : std::runtime_error(text) {}
};

// Prints "Throwing <text>" and throws the text as it is.
[[noreturn]] void ThrowMeshText(const char* text);
// Formats "%s line %d in %s", prints "Throwing <text>" and throws it.
[[noreturn]] void ThrowMeshTextAt(const char* message, int line, const char* sourceUnit);
