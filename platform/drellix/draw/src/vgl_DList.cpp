/*
 * Records drawing calls as small commands and plays them back through a vgl_DrawFun. A command
 * holds offsets into shared pools of ints and floats, while texts and called lists sit in tables
 * of their own, reached by an index among the ints. State calls are recorded and also passed on to
 * DrawTarget. Replay sends the attribute table first and then the commands in order, and nested
 * lists are followed through shared cells that go null when a list dies. The end of the code
 * numbers the lists reachable from a root and moves lists to and from disk.
 */
#include "drellix/vgl_DList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "DListBuilder.h"
#include "DListOps.h"
#include "drellix/vgl_DrawFun.h"

using drellix::Matrix4;
using drellix::Point3;
using namespace drellix::dlist;

namespace drellix {

void DrawTarget::CallList(const vgl_DList& list)
{
    // A temporary draw function aimed at this target receives the whole list at once, whereas the
    // vgl_DList version of CallList only records a reference.
    vgl_DrawFun here(this);
    list.Replay(here);
}

} // namespace drellix

// The cell holds this list's address and is shared with each list that records a call to it. The
// destructor sets it to null, so a caller that outlives this list finds nothing to call rather
// than a stale pointer.
vgl_DList::vgl_DList() : m_self(std::make_shared<vgl_DList*>(this)) {}

vgl_DList::~vgl_DList()
{
    *m_self = nullptr;
}

void vgl_DList::DrawFun(vgl_DrawFun* df)
{
    if (df)
        df->SetTarget(this);
}

void vgl_DList::SetObject(int type, void* object)
{
    // Other types are ignored. The cast is unchecked, so object has to be a vgl_DrawFun, and since
    // only the pointer is kept it must stay alive for as long as Call may use it.
    if (type == VGL_DRAWFUN)
        m_output = static_cast<vgl_DrawFun*>(object);
}

void vgl_DList::Call() const
{
    if (m_output)
        Replay(*m_output);
}

namespace {

// Commands that the calls inside one replay may add, so that lists calling
// each other many times over (a stored list can) end in bounded time.
constexpr size_t kCallBudget = size_t(1) << 22;

// The replay under way on this thread: its depth and what its calls may
// still add. Set by the outermost replay and given back when it ends.
struct ReplayScope {
    static thread_local int depth;
    static thread_local size_t budget;
    ReplayScope()
    {
        // Nested replays find depth above 0 and go on drawing from the same budget; refilling it
        // for each would remove the bound.
        if (depth++ == 0)
            budget = kCallBudget;
    }
    ~ReplayScope() { --depth; }
    ReplayScope(const ReplayScope&) = delete;
    ReplayScope& operator=(const ReplayScope&) = delete;
};
thread_local int ReplayScope::depth = 0;
thread_local size_t ReplayScope::budget = 0;

} // namespace

void vgl_DList::Replay(vgl_DrawFun& out) const
{
    // Stops cycles: if A calls B and B calls A, the inner replay of A returns here and B carries
    // on with its next command.
    if (m_replaying)
        return;
    const ReplayScope scope;
    m_replaying = true;
    // Slots count from 1. They go out before the commands, so a colour or width recorded in the
    // list comes later than the one from the table.
    for (int slot = 1; slot <= VGL_DLIST_MAXATTRIBUTE; ++slot) {
        const Attribute& a = m_attributes[slot];
        if (a.hasColor)
            out.Color(a.color);
        if (a.hasStyle)
            out.LineStyle(a.style);
        if (a.hasWidth)
            out.LineWidth(a.width);
        if (a.hasSize)
            out.PointSize(a.size);
    }
    for (const Command& c : m_commands)
        ReplayCommand(c, out);
    m_replaying = false;
}

void vgl_DList::ReplayCommand(const Command& c, vgl_DrawFun& out) const
{
    const int32_t* i = Ints(c);
    const float* f = Floats(c);
    // Offsets are counted in floats, not points, and are 64 bits wide so that 6 * n cannot
    // overflow an int.
    auto points = [f](int64_t offset) { return reinterpret_cast<const Point3*>(f + offset); };
    float m[4][4];
    switch (c.op) {
    case kColor: out.Color(f); break;
    case kTrans: out.Trans(f[0]); break;
    case kLineStyle: out.LineStyle(i[0]); break;
    case kLineWidth: out.LineWidth(i[0]); break;
    case kPointSize: out.PointSize(i[0]); break;
    case kPolygonMode: out.PolygonMode(i[0]); break;
    case kTextSize: out.TextSize(i[0]); break;
    case kSetMode: out.SetMode(i[0], i[1]); break;
    case kSetSwitch: out.SetSwitch(i[0], i[1], i[2]); break;
    case kClipPlane: out.ClipPlane(i[0], f); break;
    case kDataIndex: out.DataIndex(i[0]); break;
    case kBackColor: out.BackColor(f); break;
    case kXfmPush: out.XfmPush(); break;
    case kXfmPop: out.XfmPop(); break;
    case kXfmLoad:
    case kXfmMult:
        // The pool holds the matrix as 16 floats in a row; the copy gives it the float[4][4] type
        // that the calls take.
        std::memcpy(m, f, sizeof m);
        c.op == kXfmLoad ? out.XfmLoad(m) : out.XfmMult(m);
        break;
    case kProjOrtho: out.ProjOrthographic(f[0], f[1], f[2], f[3], f[4], f[5]); break;
    case kProjFrustum: out.ProjFrustum(f[0], f[1], f[2], f[3], f[4], f[5]); break;
    case kProjPush: out.ProjPush(); break;
    case kProjPop: out.ProjPop(); break;
    case kViewport: out.Viewport(i[0], i[1], i[2], i[3]); break;
    case kDepthRange: out.DepthRange(f[0], f[1]); break;
    case kPolyLine: out.PolyLine(i[0], i[1], points(0)); break;
    case kPolyPoint: out.PolyPoint(i[0], points(0)); break;
    case kPolygon: {
        const int n = i[1];
        // The n points are followed directly by the n normals, so for n = 4 the normals start at
        // float 12. Without VGL_VERTEXNORMALS none were stored, and null is passed.
        out.Polygon(i[0], n, points(0), i[2], i[2] == VGL_VERTEXNORMALS ? points(3 * int64_t(n)) : nullptr);
        break;
    }
    case kPolygonColor: {
        const int n = i[1];
        // Three runs here: for n = 4 the points start at float 0, the colours at 12 and the
        // normals at 24.
        out.PolygonColor(i[0], n, points(0), points(3 * int64_t(n)), i[2],
                         i[2] == VGL_VERTEXNORMALS ? points(6 * int64_t(n)) : nullptr);
        break;
    }
    case kText: out.Text(f, TextOf(c).c_str()); break;
    case kClear: out.Clear(); break;
    case kFlush: out.Flush(); break;
    case kCall:
        // The size is checked before it is subtracted, so the unsigned budget cannot wrap. A call
        // that does not fit is skipped and the replay goes on. Example: of 4194304, a list of size
        // 1000 without calls of its own can be called 4194 times, which leaves 304, and the next
        // call is dropped.
        if (const vgl_DList* called = Called(c); called && called->Size() <= ReplayScope::budget) {
            ReplayScope::budget -= called->Size();
            out.DListCall(*called);
        }
        break;
    default: break;
    }
}

const std::string& vgl_DList::TextOf(const Command& c) const
{
    return m_texts[size_t(Ints(c)[0])];
}

const vgl_DList* vgl_DList::Called(const Command& c) const
{
    const std::shared_ptr<vgl_DList*>& cell = m_calls[size_t(Ints(c)[0])];
    // Null when the called list has been destroyed.
    return cell ? *cell : nullptr;
}

void vgl_DList::SetColor(int slot, const float c[3])
{
    if (slot < 1 || slot > VGL_DLIST_MAXATTRIBUTE)
        return;
    m_attributes[slot].hasColor = true;
    std::copy(c, c + 3, m_attributes[slot].color);
}

void vgl_DList::SetLineStyle(int slot, int style)
{
    // The comma joins both assignments into one statement, so the slot test guards the flag and
    // the value alike.
    if (slot >= 1 && slot <= VGL_DLIST_MAXATTRIBUTE)
        m_attributes[slot].hasStyle = true, m_attributes[slot].style = style;
}

void vgl_DList::SetLineWidth(int slot, int width)
{
    if (slot >= 1 && slot <= VGL_DLIST_MAXATTRIBUTE)
        m_attributes[slot].hasWidth = true, m_attributes[slot].width = width;
}

void vgl_DList::SetPointSize(int slot, int size)
{
    if (slot >= 1 && slot <= VGL_DLIST_MAXATTRIBUTE)
        m_attributes[slot].hasSize = true, m_attributes[slot].size = size;
}

void vgl_DList::Empty()
{
    // The commands and their pools have to be cleared together, since the commands hold offsets
    // into them. m_self stays as it is, so lists that call this one still reach it and find it
    // empty.
    m_commands.clear();
    m_ints.clear();
    m_floats.clear();
    m_texts.clear();
    m_calls.clear();
    m_owned.clear();
    for (Attribute& a : m_attributes)
        a = Attribute();
    m_state = drellix::DrawState();
}

void vgl_DList::Record(uint8_t op, const int32_t* ints, uint32_t nints, const float* floats, uint32_t nfloats)
{
    // The offsets are the pool sizes before the inserts; taken afterwards they would point past
    // the data. Null pointers are fine with a count of 0.
    Command c{op, uint32_t(m_ints.size()), uint32_t(m_floats.size()), nints, nfloats};
    m_ints.insert(m_ints.end(), ints, ints + nints);
    m_floats.insert(m_floats.end(), floats, floats + nfloats);
    m_commands.push_back(c);
}

// Stores up to three runs of equal length back to back and leaves out the null ones. Four points
// with normals make each = 12 and nfloats = 24. ReplayCommand relies on this order to find the
// second and third run.
void vgl_DList::Record(uint8_t op, const int32_t* ints, uint32_t nints, const float* a, const float* b,
                       const float* c, uint32_t each)
{
    const uint32_t nfloats = each * uint32_t((a != nullptr) + (b != nullptr) + (c != nullptr));
    m_commands.push_back(Command{op, uint32_t(m_ints.size()), uint32_t(m_floats.size()), nints, nfloats});
    m_ints.insert(m_ints.end(), ints, ints + nints);
    const size_t at = m_floats.size();
    // Reserving once spares a reallocation between the runs, and at least doubling keeps many
    // small records from copying the pool each time.
    if (m_floats.capacity() < at + nfloats)
        m_floats.reserve(std::max(2 * m_floats.capacity(), at + nfloats));
    for (const float* run : {a, b, c})
        if (run)
            m_floats.insert(m_floats.end(), run, run + each);
}

void vgl_DList::PolyLine(int type, int n, const Point3* x)
{
    const int32_t i[2] = {type, n};
    Record(kPolyLine, i, 2, &x[0][0], uint32_t(3 * n));
}

void vgl_DList::PolyPoint(int n, const Point3* x)
{
    const int32_t i[1] = {n};
    Record(kPolyPoint, i, 1, &x[0][0], uint32_t(3 * n));
}

void vgl_DList::Polygon(int type, int n, const Point3* x, int vtflag, const Point3* vt)
{
    const int32_t i[3] = {type, n, vtflag};
    // vt is read only when the flag asks for normals, so it may be null otherwise.
    Record(kPolygon, i, 3, &x[0][0], nullptr, vtflag == VGL_VERTEXNORMALS ? &vt[0][0] : nullptr, uint32_t(3 * n));
}

void vgl_DList::TriStripByIndex(int n, const int* index, const float* points, const float* normals)
{
    TriStripsByIndex(1, &n, index, points, normals);
}

void vgl_DList::TriStripsByIndex(int strips, const int* counts, const int* index, const float* points,
                                 const float* normals)
{
    // A first pass adds up the sizes. Counts {4, 0, 3} give 2 commands and 7 corners, hence 6 ints
    // and 42 floats.
    size_t listed = 0, corners = 0;
    for (int k = 0; k < strips; ++k)
        if (counts[k] > 0)
            ++listed, corners += size_t(counts[k]);
    if (listed == 0)
        return;
    // Room for all of it (the first time exactly what it takes), so that a
    // list recorded in one call is never copied as it grows.
    auto makeRoom = [](auto& pool, size_t more) {
        if (pool.capacity() < pool.size() + more)
            pool.reserve(std::max(pool.size() + more, 2 * pool.capacity()));
    };
    makeRoom(m_commands, listed);
    makeRoom(m_ints, 3 * listed);
    makeRoom(m_floats, 6 * corners);
    size_t at = m_floats.size();
    // The floats get their full size before the loop, so the pointers x and vt below stay valid
    // while they are filled.
    m_floats.resize(at + 6 * corners);
    for (int k = 0; k < strips; ++k) {
        const int n = counts[k];
        if (n <= 0)
            continue;
        const int32_t i[3] = {VGL_TRISTRIP, n, VGL_VERTEXNORMALS};
        const uint32_t each = uint32_t(3 * n);
        // Each strip is stored as an ordinary kPolygon command with points first and normals
        // second, so replay needs no case for indexed strips.
        m_commands.push_back(Command{kPolygon, uint32_t(m_ints.size()), uint32_t(at), 3, 2 * each});
        m_ints.insert(m_ints.end(), i, i + 3);
        float* x = m_floats.data() + at;
        float* vt = x + each;
        for (int c = 0; c < n; ++c, x += 3, vt += 3) {
            // Indices count from 1 and serve points and normals alike: index 1 reads floats 0 to
            // 2, index 5 reads 12 to 14. An index below 1 is not allowed.
            const float* p = points + 3 * size_t(index[c] - 1);
            const float* q = normals + 3 * size_t(index[c] - 1);
            x[0] = p[0], x[1] = p[1], x[2] = p[2];
            vt[0] = q[0], vt[1] = q[1], vt[2] = q[2];
        }
        // Moves on to the next strip's indices. Strips with a count of 0 or less were skipped
        // above, so they must have no entries in index.
        index += n;
        at += 2 * each;
    }
}

void vgl_DList::PolygonColor(int type, int n, const Point3* x, const Point3* c, int vtflag, const Point3* vt)
{
    const int32_t i[3] = {type, n, vtflag};
    // Points, colours, normals: the same order in which ReplayCommand reads them back.
    Record(kPolygonColor, i, 3, &x[0][0], &c[0][0], vtflag == VGL_VERTEXNORMALS ? &vt[0][0] : nullptr,
           uint32_t(3 * n));
}

void vgl_DList::Text(const float x[3], const char* text)
{
    // The text becomes a std::string on the way, so it must not be null and the caller may free it
    // afterwards.
    DListBuilder::AddText(*this, x, text);
}

void vgl_DList::Clear() { Record(kClear, nullptr, 0, nullptr, 0); }
void vgl_DList::Flush() { Record(kFlush, nullptr, 0, nullptr, 0); }

void vgl_DList::CallList(const vgl_DList& list)
{
    if (&list == this)
        return; // a list never calls itself
    // Only the cell is stored, not the contents, so changes made to the called list later show up
    // when this one is replayed. Longer cycles are allowed here and are cut short in Replay.
    DListBuilder::AddCall(*this, list.m_self);
}

namespace {
template <class... Ints>
std::vector<int32_t> DListInts(Ints... values)
{
    return {int32_t(values)...};
}
} // namespace

// The values live in a local vector until Record has copied them, and its size gives the int
// count. The do/while makes the macro a single statement.
#define DRELLIX_RECORD_INTS(op, ...)                                 \
    do {                                                             \
        const std::vector<int32_t> values = DListInts(__VA_ARGS__); \
        Record(op, values.data(), uint32_t(values.size()), nullptr, 0); \
    } while (false)

void vgl_DList::Color(const float c[3]) { Record(kColor, nullptr, 0, c, 3), DrawTarget::Color(c); }
void vgl_DList::Trans(float t) { Record(kTrans, nullptr, 0, &t, 1), DrawTarget::Trans(t); }
void vgl_DList::LineStyle(int s) { DRELLIX_RECORD_INTS(kLineStyle, s); DrawTarget::LineStyle(s); }
void vgl_DList::LineWidth(int w) { DRELLIX_RECORD_INTS(kLineWidth, w); DrawTarget::LineWidth(w); }
void vgl_DList::PointSize(int s) { DRELLIX_RECORD_INTS(kPointSize, s); DrawTarget::PointSize(s); }
void vgl_DList::PolygonMode(int m) { DRELLIX_RECORD_INTS(kPolygonMode, m); DrawTarget::PolygonMode(m); }
void vgl_DList::TextSize(int p) { DRELLIX_RECORD_INTS(kTextSize, p); DrawTarget::TextSize(p); }
void vgl_DList::SetMode(int m, int v) { DRELLIX_RECORD_INTS(kSetMode, m, v); DrawTarget::SetMode(m, v); }
void vgl_DList::DataIndex(int i) { DRELLIX_RECORD_INTS(kDataIndex, i); DrawTarget::DataIndex(i); }

void vgl_DList::SetSwitch(int type, int index, int flag)
{
    DRELLIX_RECORD_INTS(kSetSwitch, type, index, flag);
    DrawTarget::SetSwitch(type, index, flag);
}

void vgl_DList::ClipPlane(int index, const float equation[4])
{
    const int32_t i[1] = {index};
    // The equation is recorded as given, not in the eye coordinates that DrawState works out.
    Record(kClipPlane, i, 1, equation, 4);
    DrawTarget::ClipPlane(index, equation);
}

void vgl_DList::Viewport(int x, int y, int width, int height)
{
    // The arguments are recorded unclamped, so a width of 0 stays 0 in the list.
    DRELLIX_RECORD_INTS(kViewport, x, y, width, height);
    DrawTarget::Viewport(x, y, width, height);
}

#undef DRELLIX_RECORD_INTS

void vgl_DList::BackColor(const float c[3]) { Record(kBackColor, nullptr, 0, c, 3), DrawTarget::BackColor(c); }
void vgl_DList::XfmPush() { Record(kXfmPush, nullptr, 0, nullptr, 0), DrawTarget::XfmPush(); }
void vgl_DList::XfmPop() { Record(kXfmPop, nullptr, 0, nullptr, 0), DrawTarget::XfmPop(); }
// The 16 floats are stored row by row, as the memcpy in ReplayCommand expects.
void vgl_DList::XfmLoad(const Matrix4& m) { Record(kXfmLoad, nullptr, 0, &m.m[0][0], 16), DrawTarget::XfmLoad(m); }
void vgl_DList::XfmMult(const Matrix4& m) { Record(kXfmMult, nullptr, 0, &m.m[0][0], 16), DrawTarget::XfmMult(m); }
void vgl_DList::ProjPush() { Record(kProjPush, nullptr, 0, nullptr, 0), DrawTarget::ProjPush(); }
void vgl_DList::ProjPop() { Record(kProjPop, nullptr, 0, nullptr, 0), DrawTarget::ProjPop(); }

void vgl_DList::ProjOrthographic(const float p[6])
{
    Record(kProjOrtho, nullptr, 0, p, 6);
    DrawTarget::ProjOrthographic(p);
}

void vgl_DList::ProjFrustum(const float p[6])
{
    Record(kProjFrustum, nullptr, 0, p, 6);
    DrawTarget::ProjFrustum(p);
}

void vgl_DList::DepthRange(float n, float f)
{
    const float v[2] = {n, f};
    Record(kDepthRange, nullptr, 0, v, 2);
    DrawTarget::DepthRange(n, f);
}

void DListBuilder::AddText(vgl_DList& list, const float x[3], std::string text)
{
    // The index is taken before the push, so the third text gets 2. AddCall below numbers its
    // cells in the same way.
    const int32_t i[1] = {int32_t(list.m_texts.size())};
    list.m_texts.push_back(std::move(text));
    list.Record(kText, i, 1, x, 3);
}

void DListBuilder::AddCall(vgl_DList& list, std::shared_ptr<vgl_DList*> cell)
{
    const int32_t i[1] = {int32_t(list.m_calls.size())};
    list.m_calls.push_back(std::move(cell));
    list.Record(kCall, i, 1, nullptr, 0);
}

namespace drellix::dlist {

// Gives each list reachable from root a number equal to its position in lists, with root as 0. If
// root calls A and B, and A calls C, the numbers are A 1, B 2 and C 3, because a list's new calls
// are numbered together before any of them is walked.
ListTable::ListTable(const vgl_DList& root)
{
    std::vector<const vgl_DList*> pending{&root};
    index[&root] = 0;
    lists.push_back(&root);
    // Depth first, each list's calls in order: a stack of lists still to walk.
    while (!pending.empty()) {
        const vgl_DList* list = pending.back();
        pending.pop_back();
        std::vector<const vgl_DList*> found;
        for (const vgl_DList::Command& c : list->Commands()) {
            if (c.op != kCall)
                continue;
            const vgl_DList* called = list->Called(c);
            // emplace succeeds only the first time, so a list called twice, or part of a cycle, is
            // entered once and the walk ends.
            if (called && index.emplace(called, int(lists.size())).second) {
                lists.push_back(called);
                found.push_back(called);
            }
        }
        // Pushed in reverse so that the first call found is on top of the stack and is walked
        // next.
        pending.insert(pending.end(), found.rbegin(), found.rend());
    }
}

int ListTable::CalledIndex(const vgl_DList& list, const vgl_DList::Command& c) const
{
    const vgl_DList* called = list.Called(c);
    // -1 stands for a call whose list is gone. at() throws for a list that is not in the table, so
    // list must be one that the constructor walked.
    return called ? index.at(called) : -1;
}

} // namespace drellix::dlist

bool vgl_DList::WriteFile(const std::string& path, bool binary, std::string* error) const
{
    const std::string data = binary ? WriteBinary() : WriteText();
    // Binary mode is used for text as well, which keeps line ends from being translated.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    // Closing flushes the buffer, so the test after it also catches late write errors, along with
    // a failed open.
    out.close();
    if (!out) {
        if (error)
            *error = "cannot write the display list file " + path;
        return false;
    }
    return true;
}

std::unique_ptr<vgl_DList> vgl_DList::ReadFile(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open the display list file " + path;
        return nullptr;
    }
    std::ostringstream buffer;
    // An empty file adds nothing to the buffer, and Read then gets an empty string. Read is not
    // told which form the file has.
    buffer << in.rdbuf();
    return Read(buffer.str(), error);
}

vgl_DList* vgl_DListBegin()
{
    // The caller owns the list and releases it with vgl_DListEnd.
    return new vgl_DList();
}

void vgl_DListEnd(vgl_DList* list)
{
    // Null is accepted here, unlike in the two functions below, which call a method on list.
    delete list;
}

void vgl_DListDrawFun(vgl_DList* list, vgl_DrawFun* df)
{
    list->DrawFun(df);
}

void vgl_DListSetObject(vgl_DList* list, int type, void* object)
{
    list->SetObject(type, object);
}
