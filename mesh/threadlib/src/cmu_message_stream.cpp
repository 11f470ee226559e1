/*
 * Swaps and reads one process-wide output stream atomically; null selects the caller's standard
 * stream.
 */
#include "threadlib/cmu_message_stream.h"

#include "cmu_state.h"

FILE* SetMeshMessageStream(FILE* stream) { return CmuState().messageStream.exchange(stream); }

FILE* MeshMessageStream(FILE* standard)
{
    FILE* stream = CmuState().messageStream.load();
    return stream ? stream : standard;
}
