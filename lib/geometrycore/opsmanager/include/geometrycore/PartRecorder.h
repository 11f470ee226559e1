#pragma once
// The part made while replay recording is on: it behaves as CPart and, before
// each attribute change, writes a "PartAttributes" record of the change into
// the replay file of its geometry manager; the change then runs with
// recording suspended. A part without an operations manager records nothing.
#include "geometrycore/Part.h"

class CPartRecorder : public CPart {
public:
    using CPart::CPart;

    void SetName(const AString& name) override;
    void SetFlags(int flags) override;
    int SetColorValue(int packedColor) override;
    bool SetColor(int r, int g, int b) override;
    bool SetTransparency(double transparency) override;
    void SetMaterialName(const AString& name) override;
    bool SetSolveInside(bool solveInside) override;
    void SetPartCoordinateSystemID(int csID) override;
    void SetNameNOUndo(const AString& name) override;
};
