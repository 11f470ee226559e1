#pragma once
// The loops macro language and its interpreter.
//
// A loops file ("<base>.loops") writes down a meshing run: input polygons
// (B_LOOP ... E_LOOP blocks), settings, meshing, refinement, verification,
// imprinting and mesh file output, one command per line. The mesher records
// such files (bsm_command_recorder.h) and the interpreter replays them against
// one mesh and one initial mesher. Lines are read 510 characters at a time;
// a line without letters or digits is skipped; a line is matched by the first
// keyword of the table that starts it in the first column; an unmatched line
// is ignored.
//
// A failed line is reported and the run goes on, unless the line is a failed
// "COMMAND_make initial_mesh": that failure is fatal and stops the run. The
// fatal state belongs to one run: the next run starts without it.
#include <cstdio>
#include <string>
#include <vector>

#include "bsmmesh/bsm_point.h"

class bsm_mesh;
class bsm_initial_mesher;
class bsm_macro_block;

using bsm_macro_handler = bool (*)(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);

class bsm_macro_block {
public:
    // Kinds: 0 version block, 1 loop block, 2 single-line command, 10 imprint
    // block, 11 terminator.
    bsm_macro_block(const char* beginWord, const char* endWord, bsm_macro_handler handler, int kind);

    bool MatchesBegin(const char* line) const;
    bool MatchesEnd(const char* line) const;
    // Runs the handler with timing; a thrown cmu_error_reporter passes on to
    // the caller, any other exception makes the command fail.
    bool RunCommand(const char* line, FILE* file, bsm_initial_mesher* mesher);

    char begin[80] = {};
    char end[80] = {};
    int16_t beginLength = 0;
    int16_t endLength = 0;
    bsm_macro_handler handler = nullptr;
    int32_t kind = 0;
};

// The keyword table (built on first use, released when a run ends).
void BuildMacroKeywordTable();
void ReleaseMacroKeywordTable();
bool FindMacroBlock(const char* line, bsm_macro_block*& row);
bool IsBlankMacroLine(const char* line);

// 0 when the whole file ran (also with non-fatal failures), 3 when a fatal
// failure stopped it.
int RunLoopsFile(FILE* file, const std::string& baseName, bsm_initial_mesher* mesher);
// Runs "<base>.loops" on a fresh mesh and appends one result line to the
// file "profile" in profileFolder (the current folder when empty). 1 when the
// run completed without a fatal failure, 0 otherwise.
int RunLoopsSuite(const std::string& baseName, const std::string& profileFolder = std::string());

// ---- Handlers ----
bool VersionHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);
bool LoopBlockHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);
bool SetCommandHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);
bool MakeCommandHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);
bool RefineCommandHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);
bool WriteMeshHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);
bool ReadMeshHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);
bool VerifyMeshHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);
bool TestCodeHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);
bool BsmUtilHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);
bool ImprintBlockHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row);

// ---- Settings ----
void ApplyManufTolRatioOverride(double& ratio);
void ApplyMaxMinRatioOverride();
void SetMaxMinRatio(double value);
bool TestSimpleHashTiming();
