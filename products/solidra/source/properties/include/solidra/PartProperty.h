#pragma once
// CPartProperty: the property server of one part on the "Attribute" tab
// (type 19), owned by the data manager; or, in create mode, of the part
// attributes of a command being prepared. It keeps only the part's id (or
// the record) and reads the part anew on every request.
//
// Rows: "Name"; "Material" (the quoted material value, or a button with the
// material's name where the host chooses materials through a button) and
// "Solve Inside" for a model part whose body suits the editor (a solid in a
// 3D editor, a sheet in a 2D one; in create mode, for what the running
// operation makes); "Orientation" (the model's coordinate systems, then
// "Not Assigned"); "Model"; "Display Wireframe"; "Color" (R, G, B);
// "Transparent" (for a part with a drawing, and in create mode).
//
// An edit of a part is one change of the host's property-change command
// (progress "Change Property"). A row that validation refuses (a name, a
// material or orientation, a transparency outside 0 to 1) is left out with
// the validation's message, and the other rows are applied; an edit left
// with nothing to apply answers false. A material change that flips the part's solve-inside
// posts message 247 (now solved inside) or 251 (not), group 120002.
//
// Older scripts that set "Material" through a button's arguments are
// turned into the current form (ConvertLegacyScriptArgs).
#include <vector>

#include "ventari/PropList.h"

class CGeometryData;
class CSolidraManager;
class IHistoryPart;
class CPart;

class CPartProperty : public IPropServer, public ILegacyPropertyScriptPlaybackHelper {
public:
    static constexpr int kAttributeTab = 19;
    static constexpr int kMsgNowSolvedInside = 247;
    static constexpr int kMsgNoLongerSolvedInside = 251;
    static constexpr int kSolveInsideGroup = 120002;

    CPartProperty(CSolidraManager* hub, int partID);
    // Create mode: the part attributes of the record (not owned).
    CPartProperty(CGeometryData* data, CSolidraManager* hub);
    int GetPartID() const { return m_partID; }

    // ---- IPropServer ----
    int GetPropType() const override { return kAttributeTab; }
    AString GetTabName() const override { return L"Attribute"; }
    void GetPropsForTab(PropList& list, const PropContext* context, int tabType) override;
    bool SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType) override;
    // The part's current name (empty once the part is gone).
    AString GetName() const override;
    bool HasProp(const AString& name) const override;
    bool SheetMayDelete() const override { return true; }
    bool SupportsLegacyScriptPlayback() const override { return true; }
    ILegacyPropertyScriptPlaybackHelper* GetLegacyPropertyScriptPlaybackHelper() override { return this; }

    // ---- ILegacyPropertyScriptPlaybackHelper ----
    bool ConvertLegacyScriptArgs(Property& row, const io::CBlock& arguments, bool flag) override;

    bool MatchProp(const Property& property, int tabType, PropFlag& flags) const;
    void AddPartProps(PropList& list, const PropContext* context) const;
    bool SetDataProp(const Property* property, int tabType);
    bool ChangeProps(TarvexCommand* command, const std::vector<const Property*>& properties, int tabType);
    // The name of the coordinate system at that place of the model's list (empty out of range).
    AString GetCoordinateSystemNameAt(int index) const;

private:
    IHistoryPart* GetPart() const;
    CPart* GetPartForEdit() const;
    bool ShowsMaterial(const PropContext* context) const;
    // Whether the host edits a material as a typed value (else through a button).
    bool MaterialsAsValues() const;

    CSolidraManager* m_hub;
    int m_partID;
    CGeometryData* m_data = nullptr;
    bool m_create = false;
};
