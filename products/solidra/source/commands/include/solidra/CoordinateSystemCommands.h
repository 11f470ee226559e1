#pragma once
// The commands that create and edit user coordinate systems, which make the
// system they made or changed the working one when they succeed.
//
// CRelativeCSData: an origin, an X-axis and a Y-axis vector in the working
//   coordinate system ("RelativeCSParameters": "OriginX" ... "YAxisZvec").
// CFaceCSData: a system on a face of a part ("FaceCSParameters": "FaceID",
//   "PartID", "OriginPosn", "AxisPosn", "WhichAxis").
// Both carry "Attributes" with the system's "Name". A create record's empty
// name becomes a unique one from "RelativeCS" / "FaceCS", a name in use the
// unique form of the name and "_" (message 2); an edit record names the
// system it changes (message 31 for no such system) and never renames it.
//
// Commands (script command, undo text): CCreateRelativeCSCmdEd
// ("CreateRelativeCS"), CCreateFaceCSCmdEd ("CreateFaceCS"),
// CEditRelativeCSCmdEd ("EditRelativeCS", "Edit Relative Coordinate
// System"), CEditFaceCSCmdEd ("EditFaceCS", "Edit Face Coordinate System").
// Script arguments: the parameter block, then "Attributes".
#include <memory>
#include <vector>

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

class CCSData {
public:
    virtual ~CCSData();
    CCSData(const CCSData&) = delete;
    CCSData& operator=(const CCSData&) = delete;

    virtual const CCoordinateSystemParameters& GetParameters() const = 0;
    virtual CCoordinateSystemParameters& GetParameters() = 0;
    virtual AString GetScriptCommand() const = 0;
    virtual std::unique_ptr<CCSData> NewInstance() const = 0;
    virtual AString GetDefaultName() const = 0;
    virtual int GetMessageGroup() const = 0;

    const AString& GetName() const;
    void SetName(const AString& name);
    bool IsEditMode() const { return m_edit; }
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }
    std::unique_ptr<CCSData> Clone() const;
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const;
    bool SetParametersFromScriptArgument(const ScriptArgInfo& argument);
    bool SetAttributesFromScriptArgument(const ScriptArgInfo& argument);
    // An edit record's system must exist (31); a create record's name is
    // completed (2); then, unless skipped, the parameters' own checks.
    bool Validate(bool report, bool skipParameterCheck);

protected:
    CCSData(CSolidraManager* hub, IDesignEditorInstance* instance, bool edit);
    void InitAttributes() { SetName(UniqueName(GetDefaultName())); }
    AString UniqueName(const AString& base) const;

    std::unique_ptr<CCoordinateSystemAttributes> m_pAttributes;
    bool m_edit;
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CRelativeCSData : public CCSData {
public:
    CRelativeCSData(CSolidraManager* hub, IDesignEditorInstance* instance, bool edit);
    ~CRelativeCSData() override;
    const CCoordinateSystemParameters& GetParameters() const override;
    CCoordinateSystemParameters& GetParameters() override;
    AString GetScriptCommand() const override { return m_edit ? L"EditRelativeCS" : L"CreateRelativeCS"; }
    std::unique_ptr<CCSData> NewInstance() const override;
    AString GetDefaultName() const override { return L"RelativeCS"; }
    int GetMessageGroup() const override { return 120039; }
    CRelativeCSParameters& GetRelativeParameters() const { return *m_pParameters; }
    void SetOrigin(const Value& x, const Value& y, const Value& z);
    void SetXAxis(const Value& x, const Value& y, const Value& z);
    void SetYAxis(const Value& x, const Value& y, const Value& z);

private:
    std::unique_ptr<CRelativeCSParameters> m_pParameters;
};

class CFaceCSData : public CCSData {
public:
    CFaceCSData(CSolidraManager* hub, IDesignEditorInstance* instance, bool edit);
    ~CFaceCSData() override;
    const CCoordinateSystemParameters& GetParameters() const override;
    CCoordinateSystemParameters& GetParameters() override;
    AString GetScriptCommand() const override { return m_edit ? L"EditFaceCS" : L"CreateFaceCS"; }
    std::unique_ptr<CCSData> NewInstance() const override;
    AString GetDefaultName() const override { return L"FaceCS"; }
    int GetMessageGroup() const override { return 120040; }
    CFaceCSParameters& GetFaceParameters() const { return *m_pParameters; }
    void SetFaceID(int faceID);
    void SetPartID(int partID);
    void SetOriginPosition(const CGeometryPosition& position);
    void SetAxisPosition(const CGeometryPosition& position, int whichAxis);
    // Message 25 for a pick the system cannot take.
    void ReportInvalidInput() const;

private:
    std::unique_ptr<CFaceCSParameters> m_pParameters;
};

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
