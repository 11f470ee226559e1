#pragma once
// The process-wide state of the mesh utilities, kept in one place.
//
// The mesh utilities hold a little state for the whole process, without locks
// (a mesh run is driven by one thread): the module identifier printed in
// error lines, the pending-error list, the last progress value printed, the
// count and CPU time of the last timing marker, and the stream that takes the
// protocol lines instead of the standard streams (cmu_message_stream.h). All
// of it lives in one record owned by cmu_process_state.cpp; the functions of
// the error reporter, progress, timing and message-stream units read and
// change it there.
//
// ResetMeshUtilityState returns every item to its start value (module
// identifier 26, an empty pending list with its reporters freed, no progress
// printed, no markers, the protocol lines on the standard streams). A host
// that runs several meshing jobs in one process and every test that must not
// see its predecessor's state call it.

void ResetMeshUtilityState();
