#pragma once
// The commands that create and change the model's reference objects, which
// have no part and no body: planes, points and entity lists. Their records
// are in ReferenceRecords.h; each command keeps its own clone.
//
// "CreateCutplane" (CPlaneData, CCreatePlaneCmdEd; undo text "Create
//   Cutplane"): a plane through a base point with a normal, in the working
//   coordinate system. Arguments "PlaneParameters" ("PlaneBaseX" ...
//   "PlaneNormalZ") and "Attributes" ("Name", "Color").
// "CreatePoint" (CPointData, CPointCmdEd): a point ("PointX", "PointY",
//   "PointZ") in the working coordinate system; "PointParameters", then
//   "Attributes".
// An empty name becomes a unique one from "Plane" / "Point"; a name in use
// becomes the unique form of the name and "_" (message 2); a colour
// component outside 0..255 refuses the record (message 38, the first one).
// A command whose object the geometry core did not make answers false.
//
// "CreateEntityList" / "EditEntityList" (CEntityListData, CEntityListCmdEd,
//   CEditEntityListCmdEd): a named list of part IDs ("Object") or face IDs
//   ("Face"): "GeometryEntityListParameters" ("EntityType", "EntityList")
//   and "Attributes" ("Name"); an edit names the lists it changes in its
//   "Selections" block (message 59 for a name no list has) and gives them
//   all the same entity type and IDs. An edit whose parameters do not
//   validate changes no list.
#include <memory>
#include <vector>

#include "halvane/StreamioBlockObject.h"
#include "halvane/Value.h"
#include "solidra/ReferenceRecords.h"
#include "solidra/SolidraCommand.h"

class CGeomOperationsManager;

// The command of a plane or point record: validates its clone, creates the
// object inside one geometry-core operation and gives it the name and colour.
class CReferenceObjectCmdEd : public CSolidraCommandBase {
public:
    bool DoIt() override;
    AString GetScriptCommand() const override { return m_pData->GetScriptCommand(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

protected:
    CReferenceObjectCmdEd(std::unique_ptr<CReferenceObjectData> data, CSolidraManager* hub);
    // Creates the object with the record's name and colour; false when none was made.
    virtual bool Create(CGeomOperationsManager& operations) = 0;
    std::unique_ptr<CReferenceObjectData> m_pData;
};

class CCreatePlaneCmdEd : public CReferenceObjectCmdEd {
public:
    CCreatePlaneCmdEd(const CPlaneData& data, CSolidraManager* hub) : CReferenceObjectCmdEd(data.Clone(), hub) {}
    AString GetUndoString() const override { return L"Create Cutplane"; }

private:
    bool Create(CGeomOperationsManager& operations) override;
};

class CPointCmdEd : public CReferenceObjectCmdEd {
public:
    CPointCmdEd(const CPointData& data, CSolidraManager* hub) : CReferenceObjectCmdEd(data.Clone(), hub) {}
    AString GetUndoString() const override { return L"CreatePoint"; }

private:
    bool Create(CGeomOperationsManager& operations) override;
};

class CEntityListCmdEd : public CSolidraCommandBase {
public:
    CEntityListCmdEd(const CEntityListData& data, CSolidraManager* hub);
    bool DoIt() override;
    AString GetUndoString() const override { return L"Create Entity List"; }
    AString GetScriptCommand() const override { return L"CreateEntityList"; }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CEntityListData> m_pData;
};

class CEditEntityListCmdEd : public CSolidraCommandBase {
public:
    CEditEntityListCmdEd(const CEntityListData& data, CSolidraManager* hub);
    bool DoIt() override;
    AString GetUndoString() const override { return L"Edit Entity List"; }
    AString GetScriptCommand() const override { return L"EditEntityList"; }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CEntityListData> m_pData;
};
