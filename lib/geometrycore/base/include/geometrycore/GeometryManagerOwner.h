#pragma once
// What a geometry manager asks of its owner. The owner of a design's manager
// is the editor's geometry user-interface manager (IGeometryUIManager); a
// private manager may have a bare owner or none. Every operation has a
// default, so that a stand-in overrides only what it supplies.
#include "halvane/AString.h"
#include "ventari/IProgressMonitor.h"

class VariableValues;
struct ValidationOptions;

class IGeometryManagerOwner {
public:
    virtual ~IGeometryManagerOwner() = default;
};

class IGeometryUIManager : public IGeometryManagerOwner {
public:
    // 1 when the design assigns the overlap region of the two parts to one of
    // them (its ID in `ownerID`); 0 otherwise.
    virtual int GetOverlapOwner(int& ownerID, int partID1, int partID2) { return 0; }
    // The design's current variable values; false when there are none.
    virtual bool GetVariableValues(VariableValues& values) { return false; }
    // The value of the host service that names the translator version (8 when missing).
    virtual int GetServiceValue() { return 8; }
    // The design's validation options; false when the design has no defaults.
    virtual bool GetValidationCheckLevel(ValidationOptions& options) { return false; }
    // The host design's setting handed to a part rename.
    virtual bool GetDesignSetting() { return false; }
    virtual bool GetDisplayUVIsoline() { return true; }
    // 1 when history operations are drawn.
    virtual int GetVisualizeHistoryOperations() { return 0; }
    // True when new parts are made non-model parts.
    virtual bool GetNewPartsModelFlag() { return false; }
    virtual bool GetProjectAndDesignNames(AString& project, AString& design) { return false; }
};

// IProgressMonitor, the host's progress reporting of a running operation
// (not used by the main road; kept by the manager while a bracket is open),
// is the user-interface core's (ventari/IProgressMonitor.h).
