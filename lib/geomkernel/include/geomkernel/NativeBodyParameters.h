#pragma once
// CNativeBodyParameters: the record of a part that starts from a body
// imported from a CAD file. The stored history keeps only the source file;
// the import options travel in script-argument blocks.
#include "geomkernel/OperationParameter.h"

class CNativeBodyParameters : public COperationParameter {
public:
    CNativeBodyParameters(IBasicGeometryManager* manager, const AString& sourceFile);
    CNativeBodyParameters(const CNativeBodyParameters&) = delete;
    CNativeBodyParameters& operator=(const CNativeBodyParameters&) = delete;

    CNativeBodyParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"NativeBodyParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // File-type codes with words of their own; every other code is written "UnRecognized".
    static AString FileTypeToWord(int code);
    static int FileTypeFromWord(const AString& word);

    AString sourceFile;
    int healOption = 0;
    bool checkModel = true;
    int fileType = 11;
    AString options;
    double maxStitchTol = 0.001;
    bool importFreeSurfaces = false;
};
