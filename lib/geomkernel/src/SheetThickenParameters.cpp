/*
 * Implements the parameter records for thickening a sheet, projecting onto a part and deleting
 * operations. Each class copies through CreateCopy and CopyFrom and exchanges its fields with a
 * data block, adding its errors to those of its base items. The projection has the most rules, as
 * its distance and direction matter only when it is not a normal projection. The delete record
 * holds no lengths but a map from part ID to operation IDs, stored as nested blocks named after
 * the parts.
 */
#include "geomkernel/SheetThickenParameters.h"

#include <cerrno>
#include <cwchar>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"

// ---- CSheetThickenParameters

CSheetThickenParameters::CSheetThickenParameters(IBasicGeometryManager* manager, int partID, int units)
    : CLocalOperationParameters(manager, partID), m_thickness(units)
{
    ReadUndoableFromStorage();
}

CSheetThickenParameters* CSheetThickenParameters::CreateCopy() const
{
    // The arguments besides the manager are placeholders; AssignFrom brings in the part and
    // thickness of the source.
    auto* copy = new CSheetThickenParameters(m_pBasicGeomManager, id::invalidID, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CSheetThickenParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CLocalOperationParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CSheetThickenParameters*>(&other);
    // A source of the wrong type asserts and leaves thickness and side flag as they were, though
    // the base part has already been copied.
    TAV_ASSERT_TEXT(params, "sheetThickenParams");
    if (!params)
        return;
    m_thickness = params->m_thickness;
    m_bothSides = params->m_bothSides;
}

void CSheetThickenParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    // The thickness is the one length that this class adds; the side flag has no unit.
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_thickness, factor);
}

io::ReadError CSheetThickenParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeLocalItems(block, reading);
    status += io::DoDataExchange(block, reading, L"Thickness", m_thickness);
    status += io::DoDataExchange(block, reading, L"BothSides", m_bothSides);
    RecordError(status);
    return status;
}

// ---- CProjectParameters

CProjectParameters::CProjectParameters(IBasicGeometryManager* manager, int units, bool keepOriginals,
                                       int blankPartID, bool normalProjection)
    : CBooleanParameters(manager, keepOriginals, blankPartID), m_normalProjection(normalProjection),
      m_directionX(Units::kNoUnits), m_directionY(Units::kNoUnits), m_directionZ(Units::kNoUnits), m_distance(units)
{
    ReadUndoableFromStorage();
}

CProjectParameters* CProjectParameters::CreateCopy() const
{
    // Only the manager matters here. The flags, the invalid part ID and the missing units are
    // replaced by the assignment.
    auto* copy = new CProjectParameters(m_pBasicGeomManager, Units::kNoUnits, false, id::invalidID, true);
    copy->AssignFrom(*this);
    return copy;
}

void CProjectParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CBooleanParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CProjectParameters*>(&other);
    TAV_ASSERT_TEXT(params, "projectParams");
    if (!params)
        return;
    m_normalProjection = params->m_normalProjection;
    m_directionX = params->m_directionX;
    m_directionY = params->m_directionY;
    m_directionZ = params->m_directionZ;
    m_distance = params->m_distance;
}

bool CProjectParameters::Validate() const
{
    IMessageManager* messageManager = GetDesktopMessageManager();
    // A normal projection takes neither distance nor direction from the user's values, so those
    // checks are bypassed and the base class decides. The same shortcut applies when there is no
    // manager to test against or no place to post messages.
    if (m_normalProjection || !m_pBasicGeomManager || !messageManager)
        return CBooleanParameters::Validate();
    // Distance is tested before direction and each failure returns, so at most one of these two
    // messages is posted per call.
    if (IsDimensionZero(m_distance)) {
        PostMessage(messageManager, kMsgProjectionDistanceZero);
        return false;
    }
    // The direction fails only when all three components are zero: (0, 0, 1) passes, (0, 0, 0)
    // does not.
    if (IsDimensionZero(m_directionX) && IsDimensionZero(m_directionY) && IsDimensionZero(m_directionZ)) {
        PostMessage(messageManager, kMsgProjectionDirectionZero);
        return false;
    }
    return CBooleanParameters::Validate();
}

void CProjectParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    // The direction components are unitless and give only an orientation, so the distance alone is
    // rescaled.
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_distance, factor);
}

void CProjectParameters::GetValueList(std::vector<Value*>& values)
{
    // The distance is first and the direction follows in x, y, z order, so in an initially empty
    // list the direction starts at index 1.
    values.push_back(&m_distance);
    values.push_back(&m_directionX);
    values.push_back(&m_directionY);
    values.push_back(&m_directionZ);
}

void CProjectParameters::SetDirection(const Value& x, const Value& y, const Value& z)
{
    m_directionX = x;
    m_directionY = y;
    m_directionZ = z;
}

void CProjectParameters::GetDirection(Value& x, Value& y, Value& z) const
{
    x = m_directionX;
    y = m_directionY;
    z = m_directionZ;
}

io::ReadError CProjectParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    // The base class exchanges its own items first and its status is the start of the sum, so an
    // error there is still in the final result.
    io::CReadError status = CBooleanParameters::DoDataExchange(block, reading);
    status += io::DoDataExchange(block, reading, L"NormalProjection", m_normalProjection);
    status += io::DoDataExchange(block, reading, L"Distance", m_distance);
    status += io::DoDataExchange(block, reading, L"DirectionX", m_directionX);
    status += io::DoDataExchange(block, reading, L"DirectionY", m_directionY);
    status += io::DoDataExchange(block, reading, L"DirectionZ", m_directionZ);
    RecordError(status);
    return status;
}

// ---- CDeleteOperationParameters

CDeleteOperationParameters::CDeleteOperationParameters(IBasicGeometryManager* manager) : COperationParameter(manager)
{
    ReadUndoableFromStorage();
}

CDeleteOperationParameters* CDeleteOperationParameters::CreateCopy() const
{
    auto* copy = new CDeleteOperationParameters(m_pBasicGeomManager);
    copy->AssignFrom(*this);
    return copy;
}

void CDeleteOperationParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    const auto* params = dynamic_cast<const CDeleteOperationParameters*>(&other);
    TAV_ASSERT_TEXT(params, "deleteOpParams");
    if (!params)
        return;
    // The whole map is replaced, so parts that were known only to this object are gone afterwards.
    m_partOperations = params->m_partOperations;
}

io::ReadError CDeleteOperationParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = ExchangeBaseItems(block, reading);
    if (!reading) {
        // Part 12 with operations 3 and 7 becomes a block named 12 inside PartOperations, whose
        // Operations function holds the unnamed values 3 and 7.
        io::CBlock& parts = block.AddBlock(L"PartOperations");
        for (const auto& [partID, operations] : m_partOperations) {
            io::CBlock& part = parts.AddBlock(AString::Format(L"%d", partID));
            io::CBlock_func& func = part.AddFunction(L"Operations");
            for (int operID : operations)
                func.AddUnnamed(static_cast<long>(operID));
        }
    } else if (const io::CBlock* parts = block.FindBlock(L"PartOperations")) {
        // When the PartOperations block is absent the map is left unchanged and no error is added
        // for it.
        for (const io::CBlock_item& item : *parts) {
            const io::CBlock* itemPtr = item.GetIfBlock();
            TAV_ASSERT(itemPtr != 0);
            if (!itemPtr)
                continue;
            int partID = id::invalidID;
            const AString& name = itemPtr->Name();
            wchar_t* end = nullptr;
            // wcstol sets errno on overflow but does not clear it on success, so a leftover value
            // from an earlier call would make a good name look bad.
            errno = 0;
            const long parsed = std::wcstol(name.c_str(), &end, 10);
            // The whole name must be a number: 12 is accepted, while 12a stops at the letter and
            // leaves partID invalid. An empty name needs its own test, because there the end
            // pointer also rests on the terminator.
            if (!name.empty() && end && *end == L'\0' && errno == 0)
                partID = static_cast<int>(parsed);
            TAV_ASSERT(partID != id::invalidID);
            const io::CBlock_func* func = itemPtr->FindFunction(L"Operations");
            // Skipping here, before the map is touched, means that a block without the function
            // creates no empty entry.
            if (!func)
                continue;
            // The entry is created on first use, and a second block with the same part number
            // appends to the same list.
            std::vector<int>& operations = m_partOperations[partID];
            for (size_t i = 0; i < func->size(); ++i) {
                long operID = 0;
                // An entry that cannot be read as a number is passed over, and the ones after it
                // are still taken.
                if (!func->QueryUnamedValue(i, operID))
                    continue;
                TAV_ASSERT(operID != id::invalidID);
                operations.push_back(static_cast<int>(operID));
            }
        }
    }
    RecordError(status);
    return status;
}
