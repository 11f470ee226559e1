#include "geomkernel/BooleanParameters.h"

#include <algorithm>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

CBooleanParameters::CBooleanParameters(IBasicGeometryManager* manager, bool keepOriginals, int blankPartID)
    : COperationParameter(manager), m_keepOriginals(keepOriginals), m_blankPartID(blankPartID)
{
}

void CBooleanParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CBooleanParameters*>(&other);
    TAV_ASSERT_TEXT(params, "boolParams");
    if (!params)
        return;
    m_keepOriginals = params->m_keepOriginals;
    m_blankPartID = params->m_blankPartID;
    m_toolParts = params->m_toolParts;
}

bool CBooleanParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    if (m_blankPartID == id::invalidID) {
        PostMessage(messages, kMsgNoBlankPart);
        return false;
    }
    if (m_toolParts.empty()) {
        PostMessage(messages, kMsgNoToolParts);
        return false;
    }
    if (HasToolPart(m_blankPartID)) {
        PostMessage(messages, kMsgBlankIsATool, {GetBlockName()});
        return false;
    }
    return true;
}

void CBooleanParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    m_blankPartID = map.MapPartID(m_blankPartID);
    MapIDs(m_toolParts, map, &ISolidraIDMap::MapPartID);
}

io::ReadError CBooleanParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"KeepOriginals", m_keepOriginals);
    if (!IsInScripting()) {
        status += ExchangePartID(block, reading, L"BlankPart", m_blankPartID);

        int count = static_cast<int>(m_toolParts.size());
        status += io::DoDataExchange(block, reading, L"NumToolParts", count);
        if (!reading) {
            io::CBlock_func& tools = block.AddFunction(L"ToolParts");
            for (int tool : m_toolParts)
                tools.AddUnnamed(static_cast<long>(tool));
        } else {
            TAV_ASSERT(m_toolParts.empty() == true);
            m_toolParts.clear();
            // The list is filled from the arguments actually stored, never
            // sized from the stored count alone: a damaged count must not
            // allocate or index past what the block holds.
            const io::CBlock_func* tools = block.FindNextFunction(L"ToolParts");
            size_t present = 0;
            if (!tools) {
                status += io::kKeyNotFound;
            } else {
                present = tools->UnnamedCount();
                const size_t wanted = count > 0 ? std::min(static_cast<size_t>(count), present) : 0;
                for (size_t i = 0; i < wanted; ++i) {
                    long tool = 0;
                    if (!tools->QueryUnamedValue(i, tool)) {
                        status += io::kBadValue;
                        continue;
                    }
                    m_toolParts.push_back(static_cast<int>(tool));
                }
            }
            if (count < 0 || static_cast<size_t>(count) != present) {
                TavDebug(L"Records", 0, L"%ls: NumToolParts %d does not match the %d tool parts stored\n",
                         GetBlockName().c_str(), count, static_cast<int>(present));
                status += io::kBadValue;
            }
        }
    }
    RecordError(status);
    return status;
}

void CBooleanParameters::AddToolPart(int partID)
{
    // A selection naming the blank twice makes it a tool too: Validate
    // refuses that (message 93).
    if (!HasToolPart(partID))
        m_toolParts.push_back(partID);
}

bool CBooleanParameters::HasToolPart(int partID) const
{
    return std::find(m_toolParts.begin(), m_toolParts.end(), partID) != m_toolParts.end();
}

// ---- The concrete records

CUniteParameters::CUniteParameters(IBasicGeometryManager* manager, int units, bool keepOriginals, int blankPartID)
    : CBooleanParameters(manager, keepOriginals, blankPartID)
{
    ReadUndoableFromStorage();
}

CUniteParameters* CUniteParameters::CreateCopy() const
{
    return AssignedCopy(new CUniteParameters(m_pBasicGeomManager, Units::kNoUnits, false, id::invalidID), *this);
}

CSubtractParameters::CSubtractParameters(IBasicGeometryManager* manager, int units, bool keepOriginals, int blankPartID)
    : CBooleanParameters(manager, keepOriginals, blankPartID)
{
    ReadUndoableFromStorage();
}

CSubtractParameters* CSubtractParameters::CreateCopy() const
{
    return AssignedCopy(new CSubtractParameters(m_pBasicGeomManager, Units::kNoUnits, false, id::invalidID), *this);
}

CIntersectParameters::CIntersectParameters(IBasicGeometryManager* manager, int units, bool keepOriginals,
                                           int blankPartID)
    : CBooleanParameters(manager, keepOriginals, blankPartID)
{
    ReadUndoableFromStorage();
}

CIntersectParameters* CIntersectParameters::CreateCopy() const
{
    return AssignedCopy(new CIntersectParameters(m_pBasicGeomManager, Units::kNoUnits, false, id::invalidID), *this);
}

CImprintParameters::CImprintParameters(IBasicGeometryManager* manager, int units, bool keepOriginals, int blankPartID)
    : CBooleanParameters(manager, keepOriginals, blankPartID)
{
    ReadUndoableFromStorage();
}

CImprintParameters* CImprintParameters::CreateCopy() const
{
    return AssignedCopy(new CImprintParameters(m_pBasicGeomManager, Units::kNoUnits, false, id::invalidID), *this);
}
