#pragma once
// CSolidraCommandEd: an undoable command of the module bound to the design's
// hub and to its own clone of the record it was made from (the caller frees
// its record). Making it points the hub's undo manager at it, so it is made
// immediately before it is handed to the design. Its script arguments are
// those of the clone, asked after DoIt, so names that DoIt completed are
// recorded in their final form.
//
// CPrimitiveCommandEd: a command that creates one part. DoIt validates the
// clone again (an empty or taken name is completed), records the old
// selection, opens one undoable geometry-core operation under progress named
// by the script command, lets the concrete command create the part (with the
// hub's new-parts flag set while a "NonModel" record creates it), gives the
// part the record's attributes, closes the operation (its command info goes
// to key 10) and records the new part as the new selection. True when a part
// was created.
#include <memory>

#include "solidra/GeometryData.h"
#include "solidra/SolidraCommand.h"

class CGeomOperationsManager;
class IPart;

class CSolidraCommandEd : public CSolidraCommandBase {
public:
    CSolidraCommandEd(CSolidraManager* hub, const CGeometryData& data);
    // Takes the record itself (one the caller has no more use for).
    CSolidraCommandEd(CSolidraManager* hub, std::unique_ptr<CGeometryData> data);
    ~CSolidraCommandEd() override;
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;
    virtual bool ShouldNameNewParts() const { return true; }
    CGeometryData* GetData() const { return m_pData.get(); }

protected:
    std::unique_ptr<CGeometryData> m_pData;
};

class CPrimitiveCommandEd : public CSolidraCommandEd {
public:
    CPrimitiveCommandEd(const CGeometryData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    CPrimitiveCommandEd(std::unique_ptr<CGeometryData> data, CSolidraManager* hub)
        : CSolidraCommandEd(hub, std::move(data))
    {
    }
    bool DoIt() override;
    // The record was validated just before the command was made from it and
    // nothing ran in between (a script's call): the first DoIt does not
    // validate it again.
    void TakeValidatedRecord() { m_recordValidated = true; }
    // The new part, or null when nothing was created.
    virtual IPart* CreatePart(CGeomOperationsManager& operations) = 0;

private:
    bool m_recordValidated = false;
};
