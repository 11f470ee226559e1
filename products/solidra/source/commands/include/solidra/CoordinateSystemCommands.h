#pragma once
// The commands that create and edit user coordinate systems, which make the
// system they made or changed the working one when they succeed. Their
// records are in CoordinateSystemRecords.h.
//
// Commands (script command, undo text): CCreateRelativeCSCmdEd
// ("CreateRelativeCS"), CCreateFaceCSCmdEd ("CreateFaceCS"),
// CEditRelativeCSCmdEd ("EditRelativeCS", "Edit Relative Coordinate
// System"), CEditFaceCSCmdEd ("EditFaceCS", "Edit Face Coordinate System").
// Script arguments: the parameter block, then "Attributes".
#include <memory>
#include <vector>

#include "solidra/CoordinateSystemRecords.h"
#include "solidra/WorkingCSCommand.h"

class CCoordinateSystemAttributes;
class CCoordinateSystemParameters;
class CFaceCSParameters;
class CGeomOperationsManager;
class CGeometryPosition;
class CRelativeCSParameters;
class ICoordinateSystem;
class IGeometryOperation;
class Value;

// Creates a system from its record and makes it the working one.
class CCreateCSCommandBase : public CWorkingCSCommand {
public:
    bool DoIt() override;
    AString GetScriptCommand() const override { return m_pData->GetScriptCommand(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

protected:
    CCreateCSCommandBase(CSolidraManager* hub, const CCSData& data);
    virtual ICoordinateSystem* CreateCoordinateSystem(CGeomOperationsManager& operations) = 0;
    std::unique_ptr<CCSData> m_pData;
};

// Gives the named system the record's parameters and makes it the working one.
class CEditCSCommandBase : public CWorkingCSCommand {
public:
    bool DoIt() override;
    AString GetScriptCommand() const override { return m_pData->GetScriptCommand(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

protected:
    CEditCSCommandBase(CSolidraManager* hub, const CCSData& data);
    virtual bool ApplyToOperation(IGeometryOperation* operation) = 0;
    std::unique_ptr<CCSData> m_pData;
};

class CCreateRelativeCSCmdEd : public CCreateCSCommandBase {
public:
    CCreateRelativeCSCmdEd(CSolidraManager* hub, const CRelativeCSData& data) : CCreateCSCommandBase(hub, data) {}
    AString GetUndoString() const override { return L"CreateRelativeCS"; }

private:
    ICoordinateSystem* CreateCoordinateSystem(CGeomOperationsManager& operations) override;
};

class CCreateFaceCSCmdEd : public CCreateCSCommandBase {
public:
    CCreateFaceCSCmdEd(CSolidraManager* hub, const CFaceCSData& data) : CCreateCSCommandBase(hub, data) {}
    AString GetUndoString() const override { return L"CreateFaceCS"; }

private:
    ICoordinateSystem* CreateCoordinateSystem(CGeomOperationsManager& operations) override;
};

class CEditRelativeCSCmdEd : public CEditCSCommandBase {
public:
    CEditRelativeCSCmdEd(CSolidraManager* hub, const CRelativeCSData& data) : CEditCSCommandBase(hub, data) {}
    AString GetUndoString() const override { return L"Edit Relative Coordinate System"; }

private:
    bool ApplyToOperation(IGeometryOperation* operation) override;
};

class CEditFaceCSCmdEd : public CEditCSCommandBase {
public:
    CEditFaceCSCmdEd(CSolidraManager* hub, const CFaceCSData& data) : CEditCSCommandBase(hub, data) {}
    AString GetUndoString() const override { return L"Edit Face Coordinate System"; }

private:
    bool ApplyToOperation(IGeometryOperation* operation) override;
};
