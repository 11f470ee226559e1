/*
 * Shows the attributes of one part as property rows and writes edited rows back, either to a data
 * record in create mode or to the part itself. AddPartProps builds the rows for both modes and
 * also serves HasProp and MatchProp, so a row that is not offered cannot be set. In create mode
 * SetProps stores the rows one at a time in the record. For an existing part ChangeProps first
 * validates the rows on a scratch record and collects them in a plan, then applies the plan under
 * a single undo command.
 */
#include "solidra/PartProperty.h"

#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Part.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/PartAttributes.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/Message.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/EditorServices.h"
#include "solidra/GeometryData.h"
#include "solidra/ISolidra.h"
#include "desktop/IDesktop.h"
#include "ventari/Command.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/PropertyClients.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr const wchar_t* kNameRow = L"Name";
constexpr const wchar_t* kMaterialRow = L"Material";
constexpr const wchar_t* kSolveInsideRow = L"Solve Inside";
constexpr const wchar_t* kOrientationRow = L"Orientation";
constexpr const wchar_t* kModelRow = L"Model";
constexpr const wchar_t* kWireframeRow = L"Display Wireframe";
constexpr const wchar_t* kColorRow = L"Color";
constexpr const wchar_t* kTransparentRow = L"Transparent";
constexpr const wchar_t* kMaterialNotAssigned = L"Not Assigned";
// These two kinds are compared both with the result of GetBodyKind for an existing part and with
// the dimension of the active operation in create mode.
constexpr int kSolidKind = 3;
constexpr int kSheetKind = 2;
// Compared with GetModelerType, and also the mode assumed when there is no geometry manager.
constexpr int k3DEditor = 2;

CGeomOperationsManager* PartServerOperations(CSolidraManager* hub)
{
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    return manager ? manager->GetGeomOperationsManager() : nullptr;
}

std::vector<ICoordinateSystem*> CoordinateSystemsOf(CSolidraManager* hub)
{
    std::vector<ICoordinateSystem*> systems;
    if (CGeomOperationsManager* operations = PartServerOperations(hub))
        operations->GetCoordinateSystems(systems);
    return systems;
}

// Sets or clears one bit and keeps the others. With flags 5 and bit 4, set false gives 1 and set
// true gives 5.
int WithFlag(int flags, int bit, bool set)
{
    return set ? flags | bit : flags & ~bit;
}

// The scratch record of a part's attributes: part attributes, no parameters.
class CPartAttributeData : public CGeometryData {
public:
    CPartAttributeData(CSolidraManager* hub, IDesignEditorInstance* instance)
        : CGeometryData(hub, instance, true, false, false)
    {
    }
    // Builds an empty record for the same manager and editor instance; the attribute values held
    // here are not carried over.
    std::unique_ptr<CGeometryData> NewInstance() const override
    {
        return std::make_unique<CPartAttributeData>(m_pManager, GetDesignEditorInstance());
    }
};

// The part's attributes, or the record's, as the rows show them.
struct ShownAttributes {
    // AddPartProps fills this struct by position from brace lists, so the field order has to match
    // both lists. Swapping two fields of the same type, such as red and green, would still compile
    // and show wrong values.
    AString name;
    Value material;
    AString materialName;
    bool solveInside = false;
    int csID = id::invalidID;
    int flags = 0;
    int red = 0, green = 0, blue = 0;
    double transparency = 0;
};
} // namespace

CPartProperty::CPartProperty(CSolidraManager* hub, int partID) : m_hub(hub), m_partID(partID) {}

CPartProperty::CPartProperty(CGeometryData* data, CSolidraManager* hub)
    : m_hub(hub), m_partID(id::invalidID), m_data(data), m_create(true)
{
}

// Null in create mode, even if a hub is present, because the part does not exist yet. The part is
// looked up by ID on each call rather than held.
IHistoryPart* CPartProperty::GetPart() const
{
    return m_hub && !m_create ? m_hub->GetPart(m_partID, true) : nullptr;
}

CPart* CPartProperty::GetPartForEdit() const
{
    return m_hub && !m_create ? m_hub->GetPartForEdit(m_partID, true) : nullptr;
}

AString CPartProperty::GetName() const
{
    if (m_create)
        return m_data ? m_data->GetPartName() : AString();
    IHistoryPart* part = GetPart();
    return part ? part->GetName() : AString();
}

// Turns an index of the Orientation menu back into a name. It relies on the menu listing the
// systems in this same order with "Not Assigned" last. With three systems, indexes 0 to 2 name a
// system, while index 3 is "Not Assigned" and gives an empty name.
AString CPartProperty::GetCoordinateSystemNameAt(int index) const
{
    const std::vector<ICoordinateSystem*> systems = CoordinateSystemsOf(m_hub);
    return index >= 0 && size_t(index) < systems.size() ? systems[size_t(index)]->GetName() : AString();
}

// Decides whether the Material and Solve Inside rows exist. Since MatchProp goes through the same
// rows, it also decides whether edits to them are accepted.
bool CPartProperty::ShowsMaterial(const PropContext* context) const
{
    CGeometryManager* manager = m_hub ? m_hub->GetGeometryManager() : nullptr;
    const int mode = manager ? manager->GetModelerType() : k3DEditor;
    if (m_create) {
        // What the running operation makes: a solid in a 3D editor, a solid or a planar shape in a 2D one.
        ISolidraGUIManager* gui = m_hub ? m_hub->GetGUIManagerHooks() : nullptr;
        // With no hub the dimension stays 0, which matches neither kind, so the answer is false.
        const int dimension = gui ? gui->GetActiveOperationDimension() : 0;
        return mode == k3DEditor ? dimension == kSolidKind : dimension == kSheetKind || dimension == kSolidKind;
    }
    auto* part = dynamic_cast<CPart*>(GetPart());
    // A part flagged as non-model has no material rows, whatever its body kind.
    if (!part || (part->GetFlags() & CPartAttributes::kNonModel))
        return false;
    int kind = 0;
    if (!m_hub->GetDataServices()->GetBodyKind(m_partID, context ? context->instance : nullptr, kind))
        return false;
    // For an existing part, modes 0 and 1 take only sheets and the 3D editor only solids. In mode
    // 1 a body of kind 2 shows its material and one of kind 3 does not. Any other mode shows none.
    if (mode == 0 || mode == 1)
        return kind == kSheetKind;
    return mode == k3DEditor && kind == kSolidKind;
}

// Chooses the type of the Material row: a value when true, a button when false. It is also true
// when no application can be reached. SetDataProp and ChangeProps handle both types, so a change
// here has to be followed there.
bool CPartProperty::MaterialsAsValues() const
{
    ISolidra* context = m_hub ? m_hub->GetDesignContext() : nullptr;
    IDesktop* desktop = context ? context->GetDesktop() : nullptr;
    ITarvexApplication* application = desktop ? desktop->GetTarvexApplication() : nullptr;
    return !application || application->EditsMaterialsAsValues();
}

void CPartProperty::GetPropsForTab(PropList& list, const PropContext* context, int tabType)
{
    if (tabType == kAttributeTab)
        AddPartProps(list, context);
}

// Copies the attributes of the record or of the part into one struct, so the row code below is the
// same for both modes. Adds nothing when the record has no part attributes or the part is not a
// CPart.
void CPartProperty::AddPartProps(PropList& list, const PropContext* context) const
{
    ShownAttributes shown;
    if (m_create) {
        if (!m_data || !m_data->HasPartAttributes())
            return;
        shown = {m_data->GetPartName(),  m_data->GetMaterialValue(),       m_data->GetMaterialName(),
                 m_data->GetSolveInside(), m_data->GetCoordinateSystemID(), m_data->GetPartFlags(),
                 m_data->GetRed(),         m_data->GetGreen(),              m_data->GetBlue(),
                 m_data->GetTransparency()};
    } else {
        auto* part = dynamic_cast<CPart*>(GetPart());
        if (!part)
            return;
        short r = 0, g = 0, b = 0;
        part->GetColor(r, g, b);
        shown = {part->GetName(),  part->GetMaterialValue(), part->GetMaterialName(),  part->GetSolveInside(),
                 part->GetPartCoordinateSystemID(), part->GetFlags(), r, g, b, part->GetTransparency()};
    }
    const PropFlag editable{PropFlag::kEditable};
    list.AddTextProp(kNameRow, shown.name, editable);
    if (ShowsMaterial(context)) {
        if (MaterialsAsValues())
            list.AddValueProp(kMaterialRow, shown.material, editable,
                              std::make_unique<CMaterialEditPropClient>(m_hub, shown.material.GetValueText()));
        else
            list.AddButtonProp(kMaterialRow, std::make_unique<CMaterialButtonClient>(m_hub, shown.materialName),
                               AString(), editable);
        // The hub needs no test here, because ShowsMaterial cannot return true without one.
        if (m_hub->HasSolveInsideRule())
            list.AddCheckboxProp(kSolveInsideRow, shown.solveInside, editable);
    }
    // The choices keep the order of CoordinateSystemsOf, which GetCoordinateSystemNameAt depends
    // on. If no system has the part's ID, the selection stays on "Not Assigned".
    std::vector<AString> choices;
    AString selected = kMaterialNotAssigned;
    for (ICoordinateSystem* cs : CoordinateSystemsOf(m_hub)) {
        choices.push_back(cs->GetName());
        if (cs->GetID() == shown.csID)
            selected = cs->GetName();
    }
    choices.push_back(kMaterialNotAssigned);
    list.AddMenuProp(kOrientationRow, std::move(choices), selected, editable);
    // The flag has the opposite sense of the row: the box is ticked when kNonModel is clear. The
    // setters negate the checkbox value for the same reason.
    list.AddCheckboxProp(kModelRow, !(shown.flags & CPartAttributes::kNonModel), editable);
    list.AddCheckboxProp(kWireframeRow, (shown.flags & CPartAttributes::kWireframe) != 0, editable);
    list.AddButtonProp(kColorRow, std::make_unique<CColorButtonClient>(m_hub, shown.red, shown.green, shown.blue),
                       AString(), editable);
    // An existing part gets the Transparent row only if it has a drawing, while in create mode the
    // row is always added. The hub is non-null when it is used here, since a part was found
    // through it.
    CSolidraDrawing* drawing = m_create ? nullptr : m_hub->GetDataServices()->FindDrawing(m_partID);
    if (m_create || drawing)
        list.AddButtonProp(kTransparentRow, std::make_unique<CTransButtonClient>(m_hub, shown.transparency), AString(),
                           editable);
}

// No context is passed, so the body kind that decides the material rows is asked for with a null
// instance. MatchProp does the same.
bool CPartProperty::HasProp(const AString& name) const
{
    PropList rows(1);
    AddPartProps(rows, nullptr);
    return rows.DoesPropExist(name);
}

bool CPartProperty::MatchProp(const Property& property, int tabType, PropFlag& flags) const
{
    if (tabType != kAttributeTab)
        return false;
    PropList rows(1);
    AddPartProps(rows, nullptr);
    return rows.MatchProp(property, tabType, flags);
}

// In create mode the result is true if at least one row was taken, unlike SetDataProps of
// COperationProperty, which needs all of them.
bool CPartProperty::SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType)
{
    std::vector<const Property*> rows;
    for (const PropChange& change : changes)
        if (IsAppliedChange(change))
            rows.push_back(change.property.get());
    if (m_create) {
        bool any = false;
        // The call stands before the || so that every row is still stored once one has succeeded.
        for (const Property* row : rows)
            any = SetDataProp(row, tabType) || any;
        return any;
    }
    return ChangeProps(command, rows, tabType);
}

bool CPartProperty::SetDataProp(const Property* property, int tabType)
{
    PropFlag flags;
    // MatchProp rebuilds the rows and checks the tab too, so a row that is not currently offered,
    // such as Material on a non-model part, is refused here.
    if (!property || !m_data || !MatchProp(*property, tabType, flags))
        return false;
    const AString& name = property->PropertyName();
    if (auto* text = dynamic_cast<const TextProp*>(property); text && name == kNameRow)
        m_data->SetPartName(text->GetText());
    else if (auto* value = dynamic_cast<const ValueProp*>(property); value && name == kMaterialRow) {
        if (const Value* material = value->GetValueBase())
            m_data->SetMaterialValue(*material);
    } else if (auto* menu = dynamic_cast<const MenuProp*>(property); menu && name == kOrientationRow)
        m_data->SetCoordinateSystemByName(GetCoordinateSystemNameAt(menu->GetMenuValue()));
    else if (auto* box = dynamic_cast<const CheckboxProp*>(property)) {
        if (name == kSolveInsideRow)
            m_data->SetSolveInside(box->GetCheckboxValue());
        else if (name == kModelRow)
            m_data->SetPartFlags(WithFlag(m_data->GetPartFlags(), CPartAttributes::kNonModel, !box->GetCheckboxValue()));
        else if (name == kWireframeRow)
            m_data->SetPartFlags(WithFlag(m_data->GetPartFlags(), CPartAttributes::kWireframe, box->GetCheckboxValue()));
    } else if (auto* button = dynamic_cast<const ButtonProp*>(property)) {
        // Button rows are told apart by the type of their client. For transparency and color the
        // client type alone decides, while the material client also needs the row name to match.
        if (auto* material = dynamic_cast<const CMaterialButtonClient*>(button->GetIButtonPropClient());
            material && name == kMaterialRow)
            m_data->SetMaterialName(material->GetMaterialName());
        else if (auto* trans = dynamic_cast<const CTransButtonClient*>(button->GetIButtonPropClient())) {
            // Out of range it is not taken (the part could not hold it).
            const double value = trans->GetValue();
            // Written as a negated range test so that a NaN is refused too. The ends 0 and 1 are
            // accepted and 1.5 is not.
            if (!(value >= 0 && value <= 1))
                return false;
            m_data->SetTransparency(value);
        }
        else if (auto* color = dynamic_cast<const CColorButtonClient*>(button->GetIButtonPropClient())) {
            int r = 0, g = 0, b = 0;
            color->GetColor(r, g, b);
            m_data->SetColor(r, g, b);
        }
    }
    return true;
}

// Works in three steps: load the record from the part, check the rows into a plan, then apply the
// plan. Returns true if anything was applied, even when some of the rows were refused.
bool CPartProperty::ChangeProps(TarvexCommand* command, const std::vector<const Property*>& properties, int tabType)
{
    CPart* part = GetPartForEdit();
    CGeometryManager* manager = m_hub ? m_hub->GetGeometryManager() : nullptr;
    if (tabType != kAttributeTab || !part || !manager)
        return false;
    // The scratch record of the part's attributes, loaded from the part.
    CPartAttributeData record(m_hub, command ? command->GetDesignEditorInstance() : nullptr);
    // The record's name stays empty except while a Name row is being checked, so validating the
    // other attributes does not bring the part's existing name into it.
    record.SetPartName(AString());
    // A part without a material (no text) is checked as one with an empty material name.
    const Value material = part->GetMaterialValue();
    record.SetMaterialValue(material.IsString() ? material : Value::MakeString(AString()));
    record.SetSolveInside(part->GetSolveInside());
    record.SetPartFlags(part->GetFlags());
    ICoordinateSystem* partCS = PartServerOperations(m_hub)->GetCoordinateSystem(part->GetPartCoordinateSystemID());
    record.SetCoordinateSystemByName(partCS ? partCS->GetName() : AString(kMaterialNotAssigned));

    // Every row is checked and laid into the plan before anything changes; a
    // row that validation refuses is left out and the others are applied.
    struct Plan {
        // Null means no rename. When set, it points at newName in this same object, so a copied
        // Plan would still point into the original.
        const AString* name = nullptr;
        AString newName;
        bool materialChanged = false;
        bool solveInsideChanged = false;
        bool csChanged = false;
        int flags = 0;
        bool flagsChanged = false;
        const CColorButtonClient* color = nullptr;
        const CTransButtonClient* transparency = nullptr;
    } plan;
    // Starts from the part's current flags, and the Model and Wireframe rows both edit this one
    // value. Unticking Model and ticking Wireframe together therefore sets both bits, and one
    // SetFlags call keeps all the others.
    plan.flags = part->GetFlags();
    for (const Property* property : properties) {
        PropFlag flags;
        if (!property || !MatchProp(*property, tabType, flags))
            continue;
        const AString& name = property->PropertyName();
        if (auto* text = dynamic_cast<const TextProp*>(property); text && name == kNameRow) {
            // A name equal to the present one is skipped before validation, so confirming the old
            // name makes no undo step.
            if (text->GetText() == part->GetName())
                continue;
            record.SetPartName(text->GetText());
            if (record.ValidatePartAttributes(true, true)) {
                plan.newName = record.GetPartName();
                plan.name = &plan.newName;
            }
            record.SetPartName(AString());
        } else if (auto* value = dynamic_cast<const ValueProp*>(property); value && name == kMaterialRow) {
            // Compared with the record rather than the part, because the record holds a string
            // even when the part's material value is not one.
            if (const Value* material = value->GetValueBase(); material && *material != record.GetMaterialValue()) {
                record.SetMaterialValue(*material);
                plan.materialChanged = true;
            }
        } else if (auto* button = dynamic_cast<const ButtonProp*>(property); button && name == kMaterialRow) {
            auto* material = dynamic_cast<const CMaterialButtonClient*>(button->GetIButtonPropClient());
            if (material && material->GetMaterialName() != part->GetMaterialName()) {
                record.SetMaterialName(material->GetMaterialName());
                plan.materialChanged = true;
            }
        } else if (auto* menu = dynamic_cast<const MenuProp*>(property); menu && name == kOrientationRow) {
            // The index is resolved to a name at once, and the ID is read from the record later,
            // when the plan is applied.
            record.SetCoordinateSystemByName(GetCoordinateSystemNameAt(menu->GetMenuValue()));
            plan.csChanged = true;
        } else if (auto* box = dynamic_cast<const CheckboxProp*>(property)) {
            if (name == kSolveInsideRow) {
                record.SetSolveInside(box->GetCheckboxValue());
                plan.solveInsideChanged = true;
            } else if (name == kModelRow) {
                plan.flags = WithFlag(plan.flags, CPartAttributes::kNonModel, !box->GetCheckboxValue());
                plan.flagsChanged = true;
            } else if (name == kWireframeRow) {
                plan.flags = WithFlag(plan.flags, CPartAttributes::kWireframe, box->GetCheckboxValue());
                plan.flagsChanged = true;
            }
        } else if (auto* button = dynamic_cast<const ButtonProp*>(property)) {
            // Material buttons were caught by an earlier branch, so only the color and
            // transparency buttons matter here. A client of another type leaves the plan entry
            // null, which means no change.
            if (name == kColorRow)
                plan.color = dynamic_cast<const CColorButtonClient*>(button->GetIButtonPropClient());
            else if (name == kTransparentRow)
                plan.transparency = dynamic_cast<const CTransButtonClient*>(button->GetIButtonPropClient());
        }
    }
    // The material, solve-inside and orientation are taken only as the record validates them.
    if ((plan.materialChanged || plan.solveInsideChanged || plan.csChanged) &&
        !record.ValidatePartAttributes(true, false))
        plan.materialChanged = plan.solveInsideChanged = plan.csChanged = false;
    // A transparency outside 0 to 1 is refused with the record's message.
    if (const double value = plan.transparency ? plan.transparency->GetValue() : 0; !(value >= 0 && value <= 1)) {
        // The result of the validation is not needed, as the value is already known to be out of
        // range. Changing the record this late is harmless to the other rows, since the steps
        // below do not read its transparency.
        record.SetTransparency(value);
        record.ValidatePartAttributes(true, false);
        plan.transparency = nullptr;
    }
    // Nothing left to apply: no undo step and no recorded line.
    if (!plan.name && !plan.materialChanged && !plan.solveInsideChanged && !plan.csChanged && !plan.flagsChanged &&
        !plan.color && !plan.transparency)
        return false;

    // From here to the closing calls there is no early return, so each start call gets its end
    // call. The hub and manager were checked at the top, and all refusals happen before this
    // point.
    m_hub->SetUndoCommand(command);
    CProgressMonitor* monitor = m_hub->GetUIManager()->BeginOperation(L"Change Property", false);
    manager->StartOperation(monitor, true);
    // The rename comes first, so the solve-inside message further down is built from the part's
    // name after it.
    if (plan.name)
        part->SetName(*plan.name);
    if (plan.csChanged)
        part->SetPartCoordinateSystemID(record.GetCoordinateSystemID());
    if (plan.flagsChanged)
        part->SetFlags(plan.flags);
    if (plan.transparency)
        part->SetTransparency(plan.transparency->GetValue());
    if (plan.color) {
        int r = 0, g = 0, b = 0;
        plan.color->GetColor(r, g, b);
        part->SetColor(r, g, b);
    }
    if (plan.materialChanged) {
        // A new material brings the record's solve-inside setting with it. That setting is
        // written, and reported to the user, only if it differs from the part's: a part that was
        // solved inside and whose record now says false gets kMsgNoLongerSolvedInside.
        part->SetMaterialValue(record.GetMaterialValue());
        if (part->GetSolveInside() != record.GetSolveInside()) {
            part->SetSolveInside(record.GetSolveInside());
            TarvexMessage message(kMessageInfo, kGeometryMessageCatalog,
                                  record.GetSolveInside() ? kMsgNowSolvedInside : kMsgNoLongerSolvedInside,
                                  kSolveInsideGroup);
            message.AddArg(part->GetName());
            SetMessageActionEntityID(message, part->GetID());
            if (IMessageManager* messages = GetDesktopMessageManager())
                messages->AddMessage(message);
        }
    } else if (plan.solveInsideChanged) {
        // Reached only when the material did not change. The user ticked or cleared the box
        // directly, so no message is posted. When both rows change, the branch above has already
        // handled the setting.
        part->SetSolveInside(record.GetSolveInside());
    }
    manager->EndOperation();
    m_hub->GetUIManager()->EndOperation();
    m_hub->SetUndoCommand(nullptr);
    return true;
}

// Lets a Material row of the value type accept script arguments written for the button type.
// Returns false and leaves the row untouched if it is not such a row or the arguments have no
// Material entry.
bool CPartProperty::ConvertLegacyScriptArgs(Property& row, const io::CBlock& arguments, bool flag)
{
    auto* value = dynamic_cast<ValueProp*>(&row);
    if (!value || row.PropertyName() != kMaterialRow || !arguments.Find(L"Material"))
        return false;
    IHistoryPart* part = GetPart();
    // A temporary button does the parsing, so the script format is read by the same code as for a
    // real button row. It starts with the part's current material name, or an empty one when there
    // is no part.
    ButtonProp button(kMaterialRow, std::make_unique<CMaterialButtonClient>(m_hub, part ? part->GetMaterialName() : AString()),
                      AString(), PropFlag());
    AString unused;
    button.ReadScript(arguments, unused);
    // The button's text after reading becomes the row's value, as a string, which is the form in
    // which ChangeProps compares and validates materials.
    value->SetValueBase(Value::MakeString(button.GetButtonText()));
    return true;
}
