#pragma once
// The records of the user coordinate systems, which the commands that create
// and edit them take and the property servers fill.
//
// CRelativeCSData: an origin, an X-axis and a Y-axis vector in the working
//   coordinate system ("RelativeCSParameters": "OriginX" ... "YAxisZvec").
// CFaceCSData: a system on a face of a part ("FaceCSParameters": "FaceID",
//   "PartID", "OriginPosn", "AxisPosn", "WhichAxis").
// Both carry "Attributes" with the system's "Name". A create record's empty
// name becomes a unique one from "RelativeCS" / "FaceCS", a name in use the
// unique form of the name and "_" (message 2); an edit record names the
// system it changes (message 31 for no such system) and never renames it.
#include <memory>
#include <vector>

#include "halvane/AString.h"
#include "ventari/Command.h"
#include "ventari/ScriptArgInfo.h"

class CCoordinateSystemAttributes;
class CCoordinateSystemParameters;
class CFaceCSParameters;
class CGeometryPosition;
class CRelativeCSParameters;
class CSolidraManager;
class IDesignEditorInstance;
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
