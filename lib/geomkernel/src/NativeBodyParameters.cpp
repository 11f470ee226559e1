#include "geomkernel/NativeBodyParameters.h"

#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

CNativeBodyParameters::CNativeBodyParameters(IBasicGeometryManager* manager, const AString& file)
    : COperationParameter(manager), sourceFile(file)
{
    ReadUndoableFromStorage();
}

CNativeBodyParameters* CNativeBodyParameters::CreateCopy() const
{
    auto* copy = new CNativeBodyParameters(m_pBasicGeomManager, AString());
    copy->AssignFrom(*this);
    return copy;
}

void CNativeBodyParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CNativeBodyParameters*>(&other);
    TAV_ASSERT(params);
    if (!params)
        return;
    sourceFile = params->sourceFile;
    healOption = params->healOption;
    checkModel = params->checkModel;
    fileType = params->fileType;
    options = params->options;
    maxStitchTol = params->maxStitchTol;
    importFreeSurfaces = params->importFreeSurfaces;
}

AString CNativeBodyParameters::FileTypeToWord(int code)
{
    if (code == 96)
        return L"ProEPart";
    if (code == 99)
        return L"UGPart";
    return L"UnRecognized";
}

int CNativeBodyParameters::FileTypeFromWord(const AString& word)
{
    if (word.CompareNoCase(L"ProEPart") == 0)
        return 96;
    if (word.CompareNoCase(L"UGPart") == 0)
        return 99;
    return 11;
}

io::ReadError CNativeBodyParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    if (IsInScripting()) {
        status += io::DoDataExchange(block, reading, L"HealOption", healOption);
        status += io::DoDataExchange(block, reading, L"CheckModel", checkModel);
        status += io::DoDataExchange(block, reading, L"Options", options);
        // The remaining options may be missing from a script without failing it.
        AString word = FileTypeToWord(fileType);
        io::DoDataExchange(block, reading, L"FileType", word);
        if (reading)
            fileType = FileTypeFromWord(word);
        io::DoDataExchange(block, reading, L"MaxStitchTol", maxStitchTol);
        io::DoDataExchange(block, reading, L"ImportFreeSurfaces", importFreeSurfaces);
    }
    status += io::DoDataExchange(block, reading, L"SourceFile", sourceFile);
    RecordError(status);
    return status;
}
