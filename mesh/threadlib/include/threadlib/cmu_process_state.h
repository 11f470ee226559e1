#pragma once
// The process-wide state of the mesh utilities, kept in one place.
//
// The mesh utilities hold a little state for the whole process, without locks
// (a mesh run is driven by one thread): the module identifier printed in
// error lines, the pending-error list, the last progress value printed and the
// count and CPU time of the last timing marker. All of it lives in one record
// owned by cmu_process_state.cpp; the functions of the error reporter,
// progress and timing units read and change it there.
//
// ResetMeshUtilityState returns every item to its start value (module
// identifier 26, an empty pending list with its reporters freed, no progress
// printed, no markers). A host that runs several meshing jobs in one process
// and every test that must not see its predecessor's state call it.

void ResetMeshUtilityState();
