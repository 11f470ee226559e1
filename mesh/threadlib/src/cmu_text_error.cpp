/*
 * Prints an error text to the redirected stream or stdout, then throws it as cmu_text_error.
 */
#include "threadlib/cmu_text_error.h"

#include <cstdio>

#include "threadlib/cmu_message_stream.h"

void ThrowMeshText(const char* text)
{
    std::string t = text ? text : "";
    FILE* out = MeshMessageStream(stdout);
    std::fprintf(out, "Throwing %s\n", t.c_str());
    // Flushed before the throw, so the line is out even if nothing catches the exception.
    std::fflush(out);
    throw cmu_text_error(t);
}

void ThrowMeshTextAt(const char* message, int line, const char* sourceUnit)
{
    char buffer[1024];
    // Longer text is cut to 1023 characters.
    std::snprintf(buffer, sizeof buffer, "%s line %d in %s", message ? message : "", line,
                  sourceUnit ? sourceUnit : "");
    ThrowMeshText(buffer);
}
