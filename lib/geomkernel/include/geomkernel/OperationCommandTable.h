#pragma once
// The module's one vocabulary of user-visible command words.
//
// 94 rows of 7 cells, stored row after row: cell (row, column) is element
// row * 7 + column. Rows 0 to 84 follow the operation type numbers
// (IGeometryOperationKinds::OperationKind); rows 85 to 92 are model-level
// commands; row 93 is empty. Columns:
//   0 script command name, 1 undo and redo text, 2 base of the default part
//   name, 3 to 6 prompts of interactive steps 1 to 4.
// An empty cell is an empty string. The table is built when the module is
// loaded and never changes.
#include "halvane/AString.h"

inline constexpr int kOperationCommandTableRows = 94;
inline constexpr int kOperationCommandTableColumns = 7;

// Column indexes.
inline constexpr int kCommandColumnScriptName = 0;
inline constexpr int kCommandColumnUndoText = 1;
inline constexpr int kCommandColumnDefaultPartName = 2;
inline constexpr int kCommandColumnFirstPrompt = 3;

// Rows of the model-level commands and the empty row.
inline constexpr int kCommandRowAssignMaterial = 85;
inline constexpr int kCommandRowMoveOrigin = 86;
inline constexpr int kCommandRowRotateAxis = 87;
inline constexpr int kCommandRowSetModelUnits = 88;
inline constexpr int kCommandRowEditRelativeCS = 89;
inline constexpr int kCommandRowEditFaceCS = 90;
inline constexpr int kCommandRowEditEntityList = 91;
inline constexpr int kCommandRowSetModelValidationSettings = 92;
inline constexpr int kCommandRowEmpty = 93;

extern const AString kOperationCommandTable[kOperationCommandTableRows * kOperationCommandTableColumns];

// The cell (row, column); row 0 to 93, column 0 to 6.
const AString& OperationCommandCell(int row, int column);
