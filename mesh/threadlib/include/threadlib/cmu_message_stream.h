#pragma once
// Where the mesh library writes its lines for the mesh host.
//
// By default the lines of the standard-error protocol (error lines
// "executive: ** ...", progress "Executive :: %.3d", "<module>:message ..."
// and the "Mesh:custom_update ..." notices) go to standard error, and the
// notice of a thrown mesh text ("Throwing ...") to standard output, as the
// mesh host process that reads them expects. A program that runs the mesher
// in its own process can send all of them to one stream of its choice (a log
// file) instead; the lines themselves do not change.
//
// The stream is process-wide state, part of the record of cmu_process_state.h:
// ResetMeshUtilityState sets it back to the standard streams. The stream is
// borrowed: the caller keeps it open while it is set, and sets it back (null)
// before closing it. Setting and reading it is safe from several threads.
#include <cstdio>

// Sends every protocol line to the stream; null sends each back to its
// standard stream. Answers the stream set before (null: the standard ones).
FILE* SetMeshMessageStream(FILE* stream);
// The stream for a protocol line whose standard stream is `standard`
// (stderr or stdout): the stream set, else `standard`.
FILE* MeshMessageStream(FILE* standard);
