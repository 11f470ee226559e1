#pragma once
// ISolidraDataServices: the model data manager (the editor's cache of the
// model and its selection) as the folders below it reach it through the hub
// (CSolidraManager::GetDataServices): the hub itself, the display and the
// property servers. Beyond the editor's hooks (ISolidraDataManager) it
// answers the selection and the parts' drawings and registers the
// reference objects the hub finds in the model. The data manager implements
// it; a design has one for the hub's whole life.
#include <vector>

#include "halvane/AString.h"
#include "solidra/EditorServices.h"

class CSolidraDrawing;
class IDesignInstance;
class IPart;
class TarvexCommand;

class ISolidraDataServices : public ISolidraDataManager {
public:
    // ---- the selection ----
    // The selected parts that exist, in selection order; without
    // `includeWithoutBody` only those with a current body.
    virtual void GetSelectedParts(std::vector<IPart*>& out, bool includeWithoutBody) const = 0;
    // The names of the selected parts that exist, in selection order.
    virtual std::vector<AString> GetSelectedPartNames() const = 0;
    // Selected faces; without `all` those of the region part are left out.
    virtual void GetSelectedFaces(std::vector<int>& out, bool all) const = 0;
    virtual const std::vector<int>& GetSelectedPlanes() const = 0;
    // The selection before the command runs goes into its undo step.
    virtual void RecordOldSelection(TarvexCommand* command) const = 0;

    // ---- the parts' drawings ----
    // The body kind of a part's body in the instance (3 solid, 2 sheet, 1
    // wire, 0 other); false when the part has no body there.
    virtual bool GetBodyKind(int partID, IDesignInstance* instance, int& kind) const = 0;
    virtual CSolidraDrawing* FindDrawing(int partID) const = 0;
    // The design's material choice, starting from `material` or the
    // document's current material; true with the chosen definition's name.
    virtual bool ChooseMaterial(AString& material) = 0;

    // ---- the model's objects ----
    // Every top-level part's servers and drawings, then the planes, points
    // and coordinate systems with theirs; always true.
    virtual bool RebuildAll() = 0;
    // The property server and the drawing of a coordinate system, a plane
    // or an entity list the model holds.
    virtual void AddCSProperty(int csID) = 0;
    virtual void AddPlaneProperty(int planeID) = 0;
    virtual void AddEntityListProperty(int listID) = 0;
    virtual void CreateCSDrawing(int csID) = 0;
    virtual void CreatePlaneDrawing(int planeID) = 0;
};
