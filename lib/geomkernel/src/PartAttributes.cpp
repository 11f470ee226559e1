/*
 * Keeps the attributes of a part, such as name, flags, colour, material and coordinate system, and
 * exchanges them with files and scripts. Flags and colour are held as packed integers and become
 * text for the exchange. Copying, assigning and reading flags all go through StoreFlags, which
 * counts changes that matter to the model for all records together. A record for the material only
 * leaves out everything but the material and SolveInside. Scripts may omit most attributes and
 * name the coordinate system, where files hold its ID.
 */
#include "geomkernel/PartAttributes.h"

#include <atomic>
#include <charconv>

#include "geomkernel/IBasicGeometryManager.h"
#include "geomkernel/NamedColorAttributes.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "halvane/ScriptLine.h"
#include "halvane/ValueUnitKind.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// One count for all records and threads. Relaxed order is enough because the number guards no
// other data.
std::atomic<unsigned long long> g_modelFlagChanges{0};

struct FlagWord {
    int bit;
    const wchar_t* word;
};
// The order of this table is the order of the words in the flags text. A new flag needs a row
// here, or it is lost when the flags are written.
const FlagWord kFlagWords[] = {
    {CPartAttributes::kNonModel, L"NonModel"},
    {CPartAttributes::kWireframe, L"Wireframe"},
    {CPartAttributes::kReadOnly, L"ReadOnly"},
    {CPartAttributes::kPostprocessingGeometry, L"PostprocessingGeometry"},
    {CPartAttributes::kInvisible, L"Invisible"},
};

// The empty material text (""), read once: every record of attributes
// starts from it, and reading the text each time was most of making one.
const Value& NoMaterialValue()
{
    // Made at the first call and shared from then on; initialising a local static is thread-safe.
    static const Value none(L"\"\"", Units::kNoUnits);
    return none;
}
} // namespace

CPartAttributes::CPartAttributes(bool materialOnly)
    : m_name(L"part1"), m_material(NoMaterialValue()), m_materialOnly(materialOnly), m_partCSID(id::invalidID)
{
    ReadUndoableFromStorage();
}

// A copy also takes the manager, which assignment and CopyFrom do not touch. The flags are set
// directly, so making a copy does not raise the change count.
CPartAttributes::CPartAttributes(const CPartAttributes& other)
    : MUndoableObject(other),
      io::CStreamio_block_object(other),
      m_name(other.m_name),
      m_flags(other.m_flags),
      m_color(other.m_color),
      m_transparency(other.m_transparency),
      m_material(other.m_material),
      m_materialOnly(other.m_materialOnly),
      m_solveInside(other.m_solveInside),
      m_partCSID(other.m_partCSID),
      m_pBasicGeomManager(other.m_pBasicGeomManager)
{
    ReadUndoableFromStorage();
}

// The name is copied here because CopyAttributes leaves it out. This record keeps its own manager.
CPartAttributes& CPartAttributes::operator=(const CPartAttributes& other)
{
    if (this != &other) {
        m_name = other.m_name;
        CopyAttributes(other);
    }
    return *this;
}

// The caller owns the new object.
CPartAttributes* CPartAttributes::Clone() const
{
    return new CPartAttributes(*this);
}

// An object of another type leaves this record unchanged, as does the record itself.
void CPartAttributes::CopyFrom(const MUndoableObject& other)
{
    const auto* attributes = dynamic_cast<const CPartAttributes*>(&other);
    TAV_ASSERT_TEXT(attributes, "partAttribs");
    if (!attributes || attributes == this)
        return;
    m_name = attributes->m_name;
    CopyAttributes(*attributes);
}

// The exclusive or leaves just the bits that differ. Going from NonModel to NonModel with
// Wireframe leaves the Wireframe bit, which the mask drops, so nothing is counted; switching
// Invisible on or off is counted. Setting m_flags elsewhere would bypass the count.
void CPartAttributes::StoreFlags(int flags)
{
    if ((flags ^ m_flags) & (kNonModel | kInvisible))
        g_modelFlagChanges.fetch_add(1, std::memory_order_relaxed);
    m_flags = flags;
}

// Two equal results mean that no record's NonModel or Invisible flag went through a change between
// the calls. The count does not tell which record changed.
unsigned long long CPartAttributes::GetModelFlagChangeCount()
{
    return g_modelFlagChanges.load(std::memory_order_relaxed);
}

// Copies everything but the name and the manager; callers that want the name copy it themselves.
void CPartAttributes::CopyAttributes(const CPartAttributes& other)
{
    StoreFlags(other.m_flags);
    m_color = other.m_color;
    m_transparency = other.m_transparency;
    m_material = other.m_material;
    m_materialOnly = other.m_materialOnly;
    m_solveInside = other.m_solveInside;
    m_partCSID = other.m_partCSID;
}

// Each word is followed by "#", the last one too: NonModel and Wireframe give
// "NonModel#Wireframe#". No flags give an empty text.
AString CPartAttributes::GetFlagsString() const
{
    AString text;
    for (const FlagWord& flag : kFlagWords) {
        if (m_flags & flag.bit) {
            text += flag.word;
            text += L"#";
        }
    }
    return text;
}

// The words replace the whole set of flags rather than adding to it. They must match the table
// exactly, including case, and a word not found there sets nothing. A text without pieces keeps
// the present flags.
bool CPartAttributes::SetFlagsFromString(const AString& text)
{
    const std::vector<AString> pieces = text.TokenizeString(L"#");
    if (pieces.empty())
        return true;
    // Collected in a local first, so that StoreFlags compares the old set with the complete new
    // one and counts at most one change.
    int flags = 0;
    for (const AString& piece : pieces) {
        for (const FlagWord& flag : kFlagWords) {
            if (piece == flag.word)
                flags |= flag.bit;
        }
    }
    StoreFlags(flags);
    return true;
}

// Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000 gives 255, 128 and 0.
void CPartAttributes::GetColor(short& red, short& green, short& blue) const
{
    red = static_cast<short>((m_color >> 16) & 0xFF);
    green = static_cast<short>((m_color >> 8) & 0xFF);
    blue = static_cast<short>(m_color & 0xFF);
}

// Each component has to lie in 0 to 255, since higher bits would run into the neighbouring
// component.
bool CPartAttributes::SetColor(int red, int green, int blue)
{
    m_color = (red << 16) | (green << 8) | blue;
    return true;
}

// The result points into the caller's buffer and is valid only as long as that is. It has no
// terminating zero. GetColor limits each component to 255, so the longest text is "(255 255 255)",
// 13 characters.
std::wstring_view CPartAttributes::ColorText(wchar_t (&buffer)[kColorTextSize]) const
{
    short r, g, b;
    GetColor(r, g, b);
    // Format(L"(%d %d %d)") without printf: every command with a part writes it.
    size_t size = 0;
    buffer[size++] = L'(';
    for (const short component : {r, g, b}) {
        char digits[8];
        const char* end = std::to_chars(digits, digits + sizeof digits, int(component)).ptr;
        // Only the opening bracket is there before the first number, so the size is 1 and no space
        // is written.
        if (size > 1)
            buffer[size++] = L' ';
        for (const char* digit = digits; digit != end; ++digit)
            buffer[size++] = wchar_t(*digit);
    }
    buffer[size++] = L')';
    return {buffer, size};
}

AString CPartAttributes::GetColorString() const
{
    wchar_t buffer[kColorTextSize];
    // The text is copied into the AString before the local buffer goes away.
    return AString(ColorText(buffer));
}

bool CPartAttributes::SetColorFromString(const AString& text)
{
    int r, g, b;
    const bool ok = ParseColorText(text, r, g, b);
    SetColor(r, g, b);
    return ok;
}

void CPartAttributes::SetMaterialName(const AString& name)
{
    m_material = Value::MakeString(name);
}

// The material's value text carries quotes, so the name is its first piece that is not empty:
// "copper" in quotes gives copper without them. The empty material gives an empty name.
AString CPartAttributes::GetMaterialName() const
{
    for (const AString& piece : m_material.GetValueText().TokenizeString(L"\"")) {
        if (!piece.empty())
            return piece;
    }
    return AString();
}

void CPartAttributes::RemapCoordinateSystemID(const ISolidraIDMap& map)
{
    m_partCSID = map.MapOperationID(m_partCSID);
}

bool CPartAttributes::WritesScriptKey(const AString& key)
{
    // A script must name the part; every other attribute it leaves out
    // keeps the record's value (the part coordinate system: the global one).
    return key == L"Name" && !m_materialOnly;
}

bool CPartAttributes::WriteScriptLineBlock(io::CScriptLineWriter& writer)
{
    // What DoDataExchange writes in scripting mode, in its order (the keys'
    // lengths known when compiling).
    using namespace std::string_view_literals;
    TAV_ASSERT(m_pBasicGeomManager);
    // A key added to DoDataExchange has to be added here at the same place, or the two ways of
    // writing a script line would differ.
    writer.BeginBlock(L"Attributes"sv);
    if (!m_materialOnly) {
        writer.Text(L"Name"sv, m_name);
        writer.Text(L"Flags"sv, GetFlagsString());
        wchar_t color[kColorTextSize];
        writer.Text(L"Color"sv, ColorText(color));
        writer.Real(L"Transparency"sv, m_transparency);
        writer.Text(L"PartCoordinateSystem"sv, m_pBasicGeomManager
                                                   ? m_pBasicGeomManager->GetCoordinateSystemName(m_partCSID)
                                                   : AString());
    }
    writer.ValueItem(L"MaterialValue"sv, m_material);
    writer.Bool(L"SolveInside"sv, m_solveInside);
    writer.EndBlock();
    return true;
}

io::ReadError CPartAttributes::DoDataExchange(io::CBlock& block, bool reading)
{
    // The keys as texts made once: the attributes are exchanged on every
    // script call.
    static const AString kNameKey = L"Name";
    static const AString kFlagsKey = L"Flags";
    static const AString kColorKey = L"Color";
    static const AString kTransparencyKey = L"Transparency";
    static const AString kPartCoordinateSystemKey = L"PartCoordinateSystem";
    static const AString kMaterialNameKey = L"MaterialName";
    static const AString kMaterialValueKey = L"MaterialValue";
    static const AString kSolveInsideKey = L"SolveInside";
    TAV_ASSERT(m_pBasicGeomManager);
    io::CReadError status;
    // A script may leave out every attribute but the name: what it leaves
    // out keeps its value (WritesScriptKey).
    const bool scriptRead = reading && IsInScripting();
    // Forgives just a missing key, and just when a script is read. A missing key in a file, or a
    // value that cannot be read, still counts as an error.
    const auto optional = [scriptRead](io::ReadError read) {
        return scriptRead && read == io::kKeyNotFound ? io::kNoError : read;
    };
    if (!m_materialOnly) {
        // Not wrapped in optional, as the name is the one attribute that a script has to give.
        status += io::DoDataExchange(block, reading, kNameKey, m_name);

        AString flags = GetFlagsString();
        status += optional(io::DoDataExchange(block, reading, kFlagsKey, flags));
        if (reading) {
            // Reading expects a record without flags. An empty flags text leaves m_flags alone, so
            // flags set earlier would survive the read.
            TAV_ASSERT(m_flags == 0);
            status += SetFlagsFromString(flags) ? io::kNoError : io::kBadValue;
        }

        if (reading) {
            // The colour as it stands is read back only when the block gives none.
            AString color;
            const io::ReadError read = io::DoDataExchange(block, true, kColorKey, color);
            status += optional(read);
            // Without a colour in the block, the present colour is turned into text and parsed
            // again, which gives the same colour. The missing key itself remains an error outside
            // scripts.
            const bool set = SetColorFromString(read == io::kNoError ? color : GetColorString());
            if (!set)
                io::SetValueReadProblem(L"Color: \"" + color + L"\" is no colour \"(r g b)\"");
            status += set ? io::kNoError : io::kBadValue;
        } else {
            AString color = GetColorString();
            status += io::DoDataExchange(block, false, kColorKey, color);
        }

        status += optional(io::DoDataExchange(block, reading, kTransparencyKey, m_transparency));

        if (IsInScripting()) {
            // Scripts name the coordinate system; without a manager to look
            // names up with, the ID is left as it is.
            AString csName = m_pBasicGeomManager ? m_pBasicGeomManager->GetCoordinateSystemName(m_partCSID) : AString();
            const io::ReadError read = io::DoDataExchange(block, reading, kPartCoordinateSystemKey, csName);
            status += optional(read);
            if (reading && m_pBasicGeomManager) {
                // Left out: the part keeps its system, or a new one sits on
                // the global system. A name no system has is the script's
                // error, told to it.
                if (read == io::kKeyNotFound && m_partCSID == id::invalidID)
                    m_partCSID = id::initialID + 1;
                else if (read == io::kNoError) {
                    // An unknown name leaves the ID invalid as well as giving an error, so the
                    // former system is not kept.
                    m_partCSID = m_pBasicGeomManager->FindCoordinateSystemIDByName(csName);
                    if (m_partCSID == id::invalidID) {
                        io::SetValueReadProblem(L"PartCoordinateSystem: no coordinate system is named \"" + csName +
                                                L"\"");
                        status += io::kBadValue;
                    }
                }
            }
        } else {
            status += io::DoDataExchange(block, reading, kPartCoordinateSystemKey, m_partCSID);
        }
    }

    if (reading) {
        AString materialName;
        // MaterialName, a plain name, is tried first and wins if the block has both. Its absence
        // is no error, because MaterialValue is read next. Writing uses MaterialValue alone, which
        // can hold an expression too.
        if (io::DoDataExchange(block, true, kMaterialNameKey, materialName) == io::kNoError)
            SetMaterialName(materialName);
        else
            status += optional(io::DoDataExchange(block, true, kMaterialValueKey, m_material));
    } else {
        status += io::DoDataExchange(block, false, kMaterialValueKey, m_material);
    }

    // Outside the m_materialOnly test, so a record for the material only exchanges this as well.
    status += optional(io::DoDataExchange(block, reading, kSolveInsideKey, m_solveInside));
    RecordError(status);
    return status;
}
