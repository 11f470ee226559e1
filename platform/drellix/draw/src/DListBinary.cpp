// The binary form of display lists: little-endian integers and float bits.
#include <cstring>
#include <string>

#include "DListBuilder.h"
#include "DListOps.h"
#include "DListRead.h"
#include "drellix/vgl_DList.h"

using namespace drellix::dlist;

namespace {

// Turns a display list, with the lists it calls, into one byte string and back, and holds the
// steps both readers share. WriteBinary numbers the lists through a ListTable, root first, and
// writes each as counted attributes, then counted commands. Reading goes the other way: ReadAll
// creates the lists empty, fills them while noting calls by index, then resolves the calls to
// cells, and Finish returns list 0 owning the rest. Op numbers and attribute kinds go out as raw
// bytes, so renumbering either enum changes the format.
constexpr char kBinaryMagic[8] = {'D', 'R', 'X', 'L', 'B', 'I', 'N', '1'};
enum AttributeKind : uint8_t { kAttrColor, kAttrStyle, kAttrWidth, kAttrSize };

// Low byte first whatever the host's order: 0x01020304 goes out as 04 03 02 01.
void Put32(std::string& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out += char((v >> (8 * k)) & 0xff);
}

void PutFloat(std::string& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Put32(out, bits);
}

class BinaryReader : public ListReader {
public:
    explicit BinaryReader(std::string_view data) : m_data(data) {}

private:
    std::string Where() const override { return "byte " + std::to_string(m_at); }
    size_t Left() const { return m_data.size() - m_at; }

    bool Get8(uint8_t& v)
    {
        if (Left() < 1)
            return Fail("the data ends early");
        v = uint8_t(m_data[m_at++]);
        return true;
    }

    bool Get32(uint32_t& v)
    {
        if (Left() < 4)
            return Fail("the data ends early");
        v = 0;
        // The cast to uint8_t comes before widening: where char is signed, a byte 0x80 would
        // otherwise become 0xffffff80 and spoil the higher bytes.
        for (int k = 0; k < 4; ++k)
            v |= uint32_t(uint8_t(m_data[m_at + size_t(k)])) << (8 * k);
        m_at += 4;
        return true;
    }

    bool GetInt(int32_t& v)
    {
        uint32_t u;
        if (!Get32(u))
            return false;
        v = int32_t(u);
        return true;
    }

    bool GetFloat(float& v)
    {
        uint32_t u;
        if (!Get32(u))
            return false;
        std::memcpy(&v, &u, 4);
        return true;
    }

    bool ReadAll(ListAssembly& assembly) override
    {
        // Needs data whose magic has already been matched; with fewer than eight bytes Left()
        // would wrap.
        m_at = sizeof kBinaryMagic;
        uint32_t count = 0;
        if (!Get32(count))
            return false;
        // A list takes at least eight bytes, its two counts, so the size bounds the count before
        // Begin allocates anything. With 16 bytes left at most 3 pass here, and ReadList finds any
        // shortage.
        if (count < 1 || count > Left() / 8 + 1)
            return Fail("bad count of lists");
        assembly.Begin(int32_t(count));
        for (uint32_t k = 0; k < count; ++k)
            if (!ReadList(assembly, *assembly.lists[k]))
                return false;
        if (Left() != 0)
            return Fail("data after the last list");
        return assembly.ResolveCalls(m_why);
    }

    bool ReadList(ListAssembly& assembly, vgl_DList& list)
    {
        uint32_t attributes = 0, commands = 0;
        if (!Get32(attributes))
            return false;
        for (uint32_t k = 0; k < attributes; ++k)
            if (!ReadAttribute(list))
                return false;
        if (!Get32(commands))
            return false;
        if (commands > Left())
            return Fail("more commands than data");
        for (uint32_t k = 0; k < commands; ++k)
            if (!ReadCommand(assembly, list))
                return false;
        return true;
    }

    bool ReadAttribute(vgl_DList& list)
    {
        uint8_t slot = 0, kind = 0;
        if (!Get8(slot) || !Get8(kind))
            return false;
        if (slot < 1 || slot > VGL_DLIST_MAXATTRIBUTE)
            return Fail("bad attribute slot");
        vgl_DList::Attribute& a = DListBuilder::AttributeOf(list, slot);
        int32_t v = 0;
        switch (kind) {
        case kAttrColor:
            for (float& c : a.color)
                if (!GetFloat(c))
                    return false;
            a.hasColor = true;
            return true;
        // Here && runs the assignments only when GetInt succeeded; the last true is the value of
        // the comma expression.
        case kAttrStyle: return GetInt(v) && (a.hasStyle = true, a.style = v, true);
        case kAttrWidth: return GetInt(v) && (a.hasWidth = true, a.width = v, true);
        case kAttrSize: return GetInt(v) && (a.hasSize = true, a.size = v, true);
        default: return Fail("unknown attribute");
        }
    }

    bool ReadCommand(ListAssembly& assembly, vgl_DList& list)
    {
        uint8_t op = 0;
        if (!Get8(op))
            return false;
        if (op >= kOpCount)
            return Fail("unknown command");
        if (op == kCall) {
            int32_t index = 0;
            return GetInt(index) && assembly.AddCall(list, index, m_why);
        }
        int32_t ints[4] = {};
        const uint32_t nints = kOps[op].ints;
        for (uint32_t k = 0; k < nints; ++k)
            if (!GetInt(ints[k]))
                return false;
        // The integers come first because they set how many floats follow: POLYGONCOLOR with 4
        // points and VGL_VERTEXNORMALS has three arrays, so 3 * 4 * 3 = 36 floats or 144 bytes.
        const int64_t nfloats = FloatCount(op, ints);
        if (nfloats < 0)
            return Fail("bad point count");
        // Checked before the vector is sized, so a large point count in short data allocates
        // nothing. It also means the GetFloat calls below cannot fail.
        if (uint64_t(nfloats) * 4 > Left())
            return Fail("the data ends early");
        std::vector<float> floats(static_cast<size_t>(nfloats));
        for (float& f : floats)
            GetFloat(f);
        if (op != kText) {
            DListBuilder::Add(list, op, ints, nints, floats.data(), uint32_t(floats.size()));
            return true;
        }
        uint32_t length = 0;
        if (!Get32(length))
            return false;
        // substr would quietly shorten a length that is too long, and m_at would then pass the end
        // and make Left() wrap.
        if (length > Left())
            return Fail("the data ends early");
        DListBuilder::AddText(list, floats.data(), std::string(m_data.substr(m_at, length)));
        m_at += length;
        return true;
    }

    std::string_view m_data;
    size_t m_at = 0;
};

} // namespace

namespace drellix::dlist {

std::unique_ptr<vgl_DList> ListReader::Read(std::string* error)
{
    ListAssembly assembly;
    if (!ReadAll(assembly)) {
        if (error)
            *error = Where() + ": " + m_why;
        return nullptr;
    }
    return assembly.Finish();
}

// Every list exists before the first is filled, so AddCall can check an index at once, even that
// of a later list.
void ListAssembly::Begin(int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        lists.push_back(std::make_unique<vgl_DList>());
}

// CallCount is taken before the call is added, which gives the slot SetCall fills later. The call
// starts with an empty cell and, for index -1, keeps it.
bool ListAssembly::AddCall(vgl_DList& list, int32_t index, std::string& why)
{
    if (index < -1 || index >= int32_t(lists.size()))
        return why = "CALL of list " + std::to_string(index) + ", which is not in the data", false;
    calls.push_back({&list, DListBuilder::CallCount(list), index});
    DListBuilder::AddCall(list, nullptr);
    return true;
}

// Fills the slots noted by AddCall. A list that names itself is found by comparing addresses,
// which stay fixed because the lists sit on the heap behind unique_ptr.
bool ListAssembly::ResolveCalls(std::string& why)
{
    for (const PendingCall& c : calls) {
        if (c.index >= 0 && c.list == lists[size_t(c.index)].get()) {
            why = "list " + std::to_string(c.index) + " calls itself";
            return false;
        }
        if (c.index >= 0)
            DListBuilder::SetCall(*c.list, c.command, DListBuilder::Cell(*lists[size_t(c.index)]));
    }
    return true;
}

// Needs at least one list, which both readers ensure by refusing a count below 1. The others move
// into the root, which keeps the lists it calls.
std::unique_ptr<vgl_DList> ListAssembly::Finish()
{
    std::unique_ptr<vgl_DList> root = std::move(lists[0]);
    for (size_t k = 1; k < lists.size(); ++k)
        DListBuilder::Adopt(*root, std::move(lists[k]));
    lists.clear();
    return root;
}

bool IsBinaryDList(std::string_view data)
{
    return data.size() >= sizeof kBinaryMagic && std::memcmp(data.data(), kBinaryMagic, sizeof kBinaryMagic) == 0;
}

std::unique_ptr<vgl_DList> ReadBinaryDList(std::string_view data, std::string* error)
{
    return BinaryReader(data).Read(error);
}

} // namespace drellix::dlist

std::string vgl_DList::WriteBinary() const
{
    const ListTable table(*this);
    std::string out(kBinaryMagic, sizeof kBinaryMagic);
    Put32(out, uint32_t(table.lists.size()));
    for (const vgl_DList* list : table.lists) {
        // The count goes out before the attributes but is known only after walking the slots, so
        // they gather in a string of their own. A colour counts as one attribute of 14 bytes, the
        // others take 6 each.
        std::string attributes;
        uint32_t nattributes = 0;
        for (int slot = 1; slot <= VGL_DLIST_MAXATTRIBUTE; ++slot) {
            const Attribute& a = list->AttributeOf(slot);
            if (a.hasColor) {
                attributes += char(slot), attributes += char(kAttrColor), ++nattributes;
                for (float c : a.color)
                    PutFloat(attributes, c);
            }
            const bool has[3] = {a.hasStyle, a.hasWidth, a.hasSize};
            const int value[3] = {a.style, a.width, a.size};
            for (int k = 0; k < 3; ++k)
                if (has[k]) {
                    // Relies on the order of AttributeKind: k of 0, 1 and 2 must give style, width
                    // and size.
                    attributes += char(slot), attributes += char(kAttrStyle + k), ++nattributes;
                    Put32(attributes, uint32_t(value[k]));
                }
        }
        Put32(out, nattributes);
        out += attributes;
        Put32(out, uint32_t(list->Commands().size()));
        for (const Command& c : list->Commands()) {
            out += char(c.op);
            if (c.op == kCall) {
                Put32(out, uint32_t(table.CalledIndex(*list, c)));
                continue;
            }
            // The integer of a text command has meaning only inside this list, so it is left out
            // and the text itself follows the position.
            if (c.op != kText)
                for (uint32_t i = 0; i < c.nints; ++i)
                    Put32(out, uint32_t(list->Ints(c)[i]));
            for (uint32_t i = 0; i < c.nfloats; ++i)
                PutFloat(out, list->Floats(c)[i]);
            if (c.op == kText) {
                const std::string& text = list->TextOf(c);
                Put32(out, uint32_t(text.size()));
                out += text;
            }
        }
    }
    return out;
}
