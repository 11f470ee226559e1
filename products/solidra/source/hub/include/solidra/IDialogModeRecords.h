#pragma once
// IDialogModeRecords: what dialog-mode creation needs of the commands and
// the GUI operations, which sit above the hub.
// The editor makes one over its hub and hands it in (SetDialogModeRecords);
// the hub answers its makers by drawing mode and operation type through it.
#include <memory>

class CGeometryData;
class TarvexCommand;

class IDialogModeRecords {
public:
    virtual ~IDialogModeRecords() = default;
    // The record of a drawing mode with its presets (the axis across the
    // drawing plane: 0 XY gives Z, 1 YZ gives X, 2 XZ gives Y); null for a
    // mode without one. The caller owns it.
    virtual std::unique_ptr<CGeometryData> MakeDataForDrawMode(int drawMode, int drawingPlane) const = 0;
    // The command of the record's operation type, not yet run (null for a
    // type without one). A duplicate record first gets its design-level
    // argument from the design.
    virtual TarvexCommand* MakeCommandForData(CGeometryData& data) = 0;
};
