#pragma once
// The records of the model's reference objects, which have no part and no
// body: planes, points and entity lists. Each record is a class of its own
// (no CGeometryData) that owns its parameter record, its attributes and the
// command's context; the commands that create and change the objects
// (ReferenceCommands.h) each keep their own clone.
//
// CPlaneData: a plane through a base point with a normal, in the working
//   coordinate system ("PlaneParameters": "PlaneBaseX" ... "PlaneNormalZ";
//   "Attributes": "Name", "Color").
// CPointData: a point ("PointX", "PointY", "PointZ") in the working
//   coordinate system; "PointParameters", then "Attributes".
// An empty name becomes a unique one from "Plane" / "Point"; a name in use
// becomes the unique form of the name and "_" (message 2); a colour
// component outside 0..255 refuses the record (message 38, the first one).
//
// CEntityListData: a named list of part IDs ("Object") or face IDs
//   ("Face"): "GeometryEntityListParameters" ("EntityType", "EntityList")
//   and "Attributes" ("Name"); an edit names the lists it changes in its
//   "Selections" block (message 59 for a name no list has).
#include <memory>
#include <vector>

#include "halvane/AString.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/Value.h"
#include "ventari/Command.h"
#include "ventari/ScriptArgInfo.h"

class CGeometryEntityListAttributes;
class CGeometryEntityListParameters;
class CNamedColorAttributes;
class COperationParameter;
class CPlaneParameters;
class CPointParameters;
class CSolidraManager;
class IDesignEditorInstance;
class IGeometryEntityListOperation;

// What planes and points share: a parameter record, a name and a colour.
class CReferenceObjectData {
public:
    virtual ~CReferenceObjectData();
    CReferenceObjectData(const CReferenceObjectData&) = delete;
    CReferenceObjectData& operator=(const CReferenceObjectData&) = delete;

    COperationParameter& GetParameterRecord() const { return *m_pParameters; }
    const AString& GetName() const;
    void SetName(const AString& name);
    // As given (validation tests them against 0..255).
    void SetColor(int red, int green, int blue);
    void GetColor(short& red, short& green, short& blue) const;
    int GetRed() const { return m_rgb[0]; }
    int GetGreen() const { return m_rgb[1]; }
    int GetBlue() const { return m_rgb[2]; }
    const AString& GetScriptCommand() const { return m_scriptCommand; }
    // Name (made unique, message 2), colour (message 38) and parameters;
    // with `report` the messages go to the design's script service.
    bool Validate(bool report, bool checkName = true);
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const;
    bool SetParametersFromScriptArgument(const ScriptArgInfo& argument);
    bool SetAttributesFromScriptArgument(const ScriptArgInfo& argument);
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

protected:
    CReferenceObjectData(CSolidraManager* hub, IDesignEditorInstance* instance,
                         std::unique_ptr<COperationParameter> parameters,
                         std::unique_ptr<CNamedColorAttributes> attributes, const AString& defaultName,
                         const AString& scriptCommand);
    // Name and colour from the preferences.
    void InitAttributes();
    // Name, colour and parameters of this record into the other.
    void CopyInto(CReferenceObjectData& other) const;

    std::unique_ptr<COperationParameter> m_pParameters;
    std::unique_ptr<CNamedColorAttributes> m_pAttributes;
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
    AString m_defaultName;
    AString m_scriptCommand;
    int m_rgb[3] = {0, 0, 0};
};

class CPlaneData : public CReferenceObjectData {
public:
    explicit CPlaneData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CPlaneData> Clone() const;
    CPlaneParameters& GetParameters() const;
    void SetBase(const Value& x, const Value& y, const Value& z);
    void SetNormal(const Value& x, const Value& y, const Value& z);
};

class CPointData : public CReferenceObjectData {
public:
    explicit CPointData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CPointData> Clone() const;
    CPointParameters& GetParameters() const;
    void SetPoint(const Value& x, const Value& y, const Value& z);
};

class CEntityListData : public io::CStreamio_block_object {
public:
    enum EntityType { kFace = 0, kEdge = 1, kVertex = 2, kObject = 3, kDummy = 4 };
    // Of the type, with its default name.
    CEntityListData(int entityType, CSolidraManager* hub, bool edit);
    // For a script or a clone: type "Dummy" and no name until arguments are read.
    CEntityListData(CSolidraManager* hub, IDesignEditorInstance* instance, bool edit);
    ~CEntityListData() override;
    CEntityListData(const CEntityListData&) = delete;
    CEntityListData& operator=(const CEntityListData&) = delete;
    std::unique_ptr<CEntityListData> Clone() const;

    AString GetBlockName() const override { return L"Selections"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // Appends the names of existing lists (message 59 and an invalid record for others).
    virtual void SetSelections(const std::vector<AString>& names);
    void GetEntityLists(std::vector<IGeometryEntityListOperation*>& lists) const;
    void SetDefaultName();
    const AString& GetName() const;
    void SetName(const AString& name);
    void AddEntity(int id);
    CGeometryEntityListParameters& GetParameters() const { return *m_pParameters; }
    bool IsEdit() const { return m_edit; }
    static AString GetScriptCommand() { return L"CreateEntityList"; }
    bool Validate(bool report);
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments);
    bool SetFromScriptArgument(const ScriptArgInfo& argument);
    bool SetParametersFromScriptArgument(const ScriptArgInfo& argument);
    bool SetAttributesFromScriptArgument(const ScriptArgInfo& argument);
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    std::unique_ptr<CGeometryEntityListAttributes> m_pAttributes;
    std::unique_ptr<CGeometryEntityListParameters> m_pParameters;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
    CSolidraManager* m_pManager;
    std::vector<AString> m_selections;
    bool m_isValid = true;
    bool m_edit;
};
