#pragma once
// The geometry analyser as the geometry core calls it: an outside program
// that checks kernel bodies for what the surface mesher cannot take and
// answers face pairs the kernel may align, or one text per error grouped by
// kind. The geometry core never links the analyser: it asks the maker that
// the module installs (geometrycore/GeometryAnalyzerLink.h) for one session
// per call; the mesh front end implements the session.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "halvane/AString.h"

class CProgressMonitor;
class IBody;
class IGeometryManagerInstance;
class IInterrogationManager;
class INativeKernel;
class ISolidraUtilityFunctions;

// Two faces the kernel may align; the value is always 0.0 here.
struct FaceAlignmentPair {
    int32_t faceId1 = 0;
    int32_t faceId2 = 0;
    double value = 0.0;
};

// The host's source of the analyser settings text.
class AnalyzerSettingsSource {
public:
    virtual ~AnalyzerSettingsSource() = default;
    virtual void GetAnalyzerSettings(AString& text) = 0;
};

// What the last run did.
struct SdrAnalyzerRunStatus {
    bool ran = false;
    bool exported = false;
    bool settingsWritten = false;
    bool started = false;
    bool aborted = false;
    int exitCode = -1;
    bool errorFileRead = false;
    // The error file was there but is not one: text outside its records, a
    // record without its kind line or its end line.
    bool errorFileMalformed = false;
    bool Succeeded() const { return started && !aborted && exitCode == 0 && errorFileRead && !errorFileMalformed; }
};

using SdrErrorTextsByKind = std::map<int, std::vector<AString>>;

// What one session works on. Everything is borrowed from the caller.
struct GeometryAnalyzerInput {
    std::vector<IBody*> bodies;
    INativeKernel* kernel = nullptr;
    IGeometryManagerInstance* instance = nullptr;
    ISolidraUtilityFunctions* utilities = nullptr;
    IInterrogationManager* interrogation = nullptr;
    AnalyzerSettingsSource* settings = nullptr;
};

// One session of the analyser over the bodies of its input. A run
// (FindFacesToAlign, AnalyzeBodies) answers true only when the analyser
// started, was not aborted, ended with exit code 0 and its error file was
// read as a well-formed error file; GetLastRunStatus tells what happened.
class IGeometryAnalyzer {
public:
    virtual ~IGeometryAnalyzer() = default;
    virtual bool FindFacesToAlign(std::vector<FaceAlignmentPair>& pairs, AString& errorText,
                                  CProgressMonitor* monitor) = 0;
    virtual bool AnalyzeBodies(SdrErrorTextsByKind& texts, AString& errorText, CProgressMonitor* monitor) = 0;
    // The face pairs an error-file text names.
    virtual bool CollectFacesToAlignFromText(std::vector<FaceAlignmentPair>& pairs, AString errorText) = 0;
    // The texts of an existing error file: 0 read, 2 the error file does not
    // open, 3 the bodies could not be modelled, 4 the file is not an error
    // file (what could be read of it is collected all the same).
    virtual int CollectErrorTexts(SdrErrorTextsByKind& texts, AString& errorText, const AString& errorFile) = 0;
    virtual const SdrAnalyzerRunStatus& GetLastRunStatus() const = 0;
};

// Makes a session for the input; never null.
using GeometryAnalyzerMaker = std::unique_ptr<IGeometryAnalyzer> (*)(const GeometryAnalyzerInput& input);
