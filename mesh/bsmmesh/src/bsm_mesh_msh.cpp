// bsm_mesh: the mesh block file (".msh"), the streamed mesh, entity user
// data and the block size estimate.
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bsm_mesh_files.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_mesh.h"
#include "halvane/Diagnostics.h"

using namespace bsm_files;

namespace {

// Edge flag bits: bit 2i the preserved flag A of edge i, bit 2i+1 flag B.
int EdgeFlagBits(const bsm_element* e)
{
    // An edge that is null leaves its two bits at 0 and does not shift the bits of later edges.
    // With flag A on edge 0 and flag B on edge 2 the result is 1 + 32 = 33.
    int bits = 0;
    for (int i = 0; i < e->NumLineSegs(); ++i)
        if (const bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i))) {
            if (s->preserved_a)
                bits |= 1 << (2 * i);
            if (s->preserved_b)
                bits |= 1 << (2 * i + 1);
        }
    return bits;
}

// Reverses EdgeFlagBits, but a 0 bit leaves the flag as it is. An edge shared by two elements thus
// keeps a flag that either of them sets, whatever the reading order. Bits 36 = 4 + 32 set flag A
// of edge 1 and flag B of edge 2.
void SetEdgeFlags(bsm_element* e, int bits)
{
    for (int i = 0; i < e->NumLineSegs(); ++i)
        if (bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i))) {
            if (bits & (1 << (2 * i)))
                s->preserved_a = 1;
            if (bits & (1 << (2 * i + 1)))
                s->preserved_b = 1;
        }
}

// Lays out an element by position: id, nodes, facet id, then the edge flags if any.
// ReadElementItem relies on this order. Triangle 12 on points 3, 4, 5 in facet 2 becomes t with 12
// 3 4 5 2, and a sixth value 33 if its edges carry those flags.
io::CBlock_vec ElementVector(const bsm_element* e, bool withFlags)
{
    io::CBlock_vec v(e->IsRectangle() ? L"r" : L"t");
    v.reserve(e->IsRectangle() ? 7 : 6);
    v.push_back(static_cast<int>(e->id));
    for (int i = 0; i < e->NumPoints(); ++i) {
        const bsm_point* p = e->GetPoint(static_cast<unsigned>(i));
        // A missing node still takes its place as -1; leaving it out would move the facet id into
        // a node's position.
        v.push_back(static_cast<int>(p ? p->id : -1));
    }
    v.push_back(static_cast<int>(e->facet ? e->facet->id : -1));
    int bits = EdgeFlagBits(e);
    // The flags must stay last, since the reader recognises them by the vector being longer than
    // the id, nodes and facet need.
    if (withFlags || bits)
        v.push_back(bits);
    return v;
}

// The factor converts coordinates alone. The block passes its unit factor and the stream passes
// 1.0.
io::CBlock_vec PointVector(const bsm_point* p, double factor)
{
    io::CBlock_vec v(L"p");
    v.reserve(4);
    v.push_back(static_cast<int>(p->id));
    v.push_back(p->x() * factor);
    v.push_back(p->y() * factor);
    v.push_back(p->z() * factor);
    return v;
}

// Expects the three minima followed by the three maxima. The mesh's own box alternates minimum and
// maximum per axis, so callers reorder it first.
io::CBlock_func BoxFunction(const double b[6])
{
    io::CBlock_func box(L"box");
    box.AddNamed(L"min_x", b[0]);
    box.AddNamed(L"min_y", b[1]);
    box.AddNamed(L"min_z", b[2]);
    box.AddNamed(L"max_x", b[3]);
    box.AddNamed(L"max_y", b[4]);
    box.AddNamed(L"max_z", b[5]);
    return box;
}

bool ReadBox(const io::CBlock_func& f, double b[6], double scale)
{
    const wchar_t* keys[6] = {L"min_x", L"min_y", L"min_z", L"max_x", L"max_y", L"max_z"};
    // The values are gathered here first, so b is untouched when one of the six is missing.
    double v[6];
    for (int k = 0; k < 6; ++k)
        if (!f.QueryNamedValue(keys[k], v[k]))
            return false;
    for (int k = 0; k < 6; ++k)
        b[k] = v[k] * scale;
    return true;
}

bool NameIs(const AString& name, const wchar_t* expected, bool anyCase)
{
    return anyCase ? name.EqualsNoCase(expected) : name == expected;
}

// One point of a points block or stream: a vector "p" (any case) or a
// function "p" (named values when `named`). False (and nothing) for another
// item; `ok` tells whether every value was there.
bool ReadPointItem(const io::CBlock_item& item, bool named, int& pid, double xyz[3], bool& ok)
{
    if (const io::CBlock_vec* v = item.GetIfVector()) {
        if (!NameIs(v->Name(), L"p", true))
            return false;
        // Reading stops at the first missing value and leaves the later ones unset, so a caller
        // must test ok before it uses pid or xyz. The named argument has no effect on a vector.
        ok = v->GetInt(0, pid) && v->GetReal(1, xyz[0]) && v->GetReal(2, xyz[1]) && v->GetReal(3, xyz[2]);
        return true;
    }
    if (const io::CBlock_func* f = item.GetIfFunction()) {
        if (f->Name() != L"p")
            return false;
        // Named values are found by key; unnamed ones go by the same positions as in the vector,
        // id first.
        ok = named ? f->QueryNamedValue(L"i", pid) && f->QueryNamedValue(L"x", xyz[0]) &&
                         f->QueryNamedValue(L"y", xyz[1]) && f->QueryNamedValue(L"z", xyz[2])
                   : f->QueryUnamedValue(0, pid) && f->QueryUnamedValue(1, xyz[0]) &&
                         f->QueryUnamedValue(2, xyz[1]) && f->QueryUnamedValue(3, xyz[2]);
        return true;
    }
    return false;
}

// One element: a vector "t"/"r" (any case) or a function "t"/"r".
bool ReadElementItem(const io::CBlock_item& item, bool named, int& nodes, int& eid, int ids[4], int& fid, int& bits,
                     bool& ok)
{
    // Cleared before the form is known, because the function form reads no flags and its caller
    // tests bits for nonzero.
    bits = 0;
    if (const io::CBlock_vec* v = item.GetIfVector()) {
        if (NameIs(v->Name(), L"t", true))
            nodes = 3;
        else if (NameIs(v->Name(), L"r", true))
            nodes = 4;
        else
            return false;
        ok = v->GetInt(0, eid);
        // The loop ends at the first bad node, and for a triangle ids[3] keeps the caller's value.
        for (int i = 0; i < nodes && ok; ++i)
            ok = v->GetInt(static_cast<size_t>(1 + i), ids[i]);
        ok = ok && v->GetInt(static_cast<size_t>(1 + nodes), fid);
        // The flags are optional. A triangle of 5 values is complete without them; with 6, index 5
        // is read and must be an integer, or the whole element counts as bad. For a rectangle the
        // limits are 6 and 7.
        if (ok && v->size() > static_cast<size_t>(2 + nodes))
            ok = v->GetInt(static_cast<size_t>(2 + nodes), bits);
        return true;
    }
    if (const io::CBlock_func* f = item.GetIfFunction()) {
        if (f->Name() == L"t")
            nodes = 3;
        else if (f->Name() == L"r")
            nodes = 4;
        else
            return false;
        const wchar_t* keys[4] = {L"v0", L"v1", L"v2", L"v3"};
        ok = named ? f->QueryNamedValue(L"i", eid) : f->QueryUnamedValue(0, eid);
        for (int i = 0; i < nodes && ok; ++i)
            ok = named ? f->QueryNamedValue(keys[i], ids[i]) : f->QueryUnamedValue(static_cast<size_t>(1 + i), ids[i]);
        ok = ok && (named ? f->QueryNamedValue(L"f", fid) : f->QueryUnamedValue(static_cast<size_t>(1 + nodes), fid));
        return true;
    }
    return false;
}

} // namespace

// ---- Shared by the block and the stream ----

void bsm_mesh::StartPointIdMap(int count)
{
    // Empties the map and gives the id range its starting ends, which IssueFilePoint then widens.
    // It must run before the first point, or the points already entered would be lost from the
    // map. With a count of 10 and ids 100 to 109, pt_id_min stays 11: still a lower bound, so
    // GetPointById finds them all.
    pt_id_map.clear();
    pt_id_max = -1;
    pt_id_min = count + 1;
}

bsm_point* bsm_mesh::IssueFilePoint(int pid, double x, double y, double z)
{
    // The id counter is set before the point is issued, so that the new point draws the file's id
    // from it.
    if (reuse_file_ids)
        bsm::SetNextPointId(pid);
    bsm_point* p = IssuePoint(x, y, z, true, true);
    pt_id_map[pid] = p;
    // The file's id is put on the point even when reuse_file_ids is off, because elements in the
    // file name their nodes by it. If an id occurs twice, the map keeps the later point.
    p->id = pid;
    pt_id_min = std::min(pt_id_min, pid);
    pt_id_max = std::max(pt_id_max, pid);
    return p;
}

// Closes the reading of points: it sets the mesh's box and then updates the point tree, so call it
// once the last point is issued. A box from the file is taken as given, without a check against
// the points.
bool bsm_mesh::FinishFilePoints(const double* fileBox)
{
    // The inverted start lets the first point replace both ends: x values 4 and 1 give a minimum
    // of 1 and a maximum of 4.
    double b[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    if (fileBox) {
        for (int k = 0; k < 6; ++k)
            b[k] = fileBox[k];
    } else {
        // Without points or a file box there is no extent to set, so the read fails. An empty mesh
        // that has a box in the file passes.
        if (point_list.empty()) {
            TAV_ASSERT_TEXT(false, "p != 0");
            return false;
        }
        for (auto& p : point_list)
            for (int k = 0; k < 3; ++k) {
                b[k] = std::fmin(b[k], (*p)[k]);
                b[k + 3] = std::fmax(b[k + 3], (*p)[k]);
            }
    }
    SetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5]);
    UpdatePointTree();
    return true;
}

// Turns file ids into pointers, so facets and points must have been read first. The element id
// takes effect through the id counter alone and just with reuse_file_ids; unlike a point, the
// element is not given its file id afterwards.
bsm_element* bsm_mesh::IssueFileElement(int nodes, int eid, const int ids[4], int fid, int bits, bool assertFacet)
{
    bsm_facet* facet = GetFacetById(fid);
    // An unknown facet does not stop the element, which is issued with a null facet; assertFacet
    // decides just whether that is asserted.
    if (!facet && assertFacet)
        TAV_ASSERT_TEXT(false, "the facet of an element does not exist");
    if (reuse_file_ids)
        bsm::SetNextElementId(eid);
    bsm_point* p[4] = {nullptr, nullptr, nullptr, nullptr};
    // An id that no point has gives a null node, which is passed on for the issuing method to deal
    // with. A triangle's fourth entry stays null and unused.
    for (int i = 0; i < nodes; ++i)
        p[i] = GetPointById(ids[i]);
    bsm_element* e = nodes == 3 ? static_cast<bsm_element*>(IssueTriangle(p[0], p[1], p[2], facet))
                                : static_cast<bsm_element*>(IssueRectangle(p[0], p[1], p[2], p[3], facet));
    if (e && bits)
        SetEdgeFlags(e, bits);
    return e;
}

// ---- The block ----

bool bsm_mesh::WritePointsBlock(io::CBlock& block, int flags)
{
    const wchar_t* si =
        L"Writing msh file: mesh is in memory in SI units; unit_conv_name = %s; unit_conv_ratio = %.6le; \n";
    const wchar_t* user =
        L"Writing msh file: mesh is in memory in user units; unit_conv_name = %s; unit_conv_ratio = %.6le; \n";
    std::string unit = unit_conv_name.ToUtf8();
    TavDebug(L"", 1, in_si_units ? si : user, unit.c_str(), unit_conv_ratio);
    // One factor serves the box and the points, so both reach the file in the same unit.
    // ReadPointsBlock applies FromFile to both in turn.
    const double f = ToFile(*this);
    // Reorders the box from minimum and maximum per axis to all minima, then all maxima: box[1],
    // the largest x, moves to place 3.
    const double b[6] = {box[0] * f, box[2] * f, box[4] * f, box[1] * f, box[3] * f, box[5] * f};
    block.AddFunction(BoxFunction(b));
    block.Add(L"n_points", static_cast<int>(point_list.size()));
    // WriteElementsBlock names nodes by these same ids, so nothing may change a point's id between
    // the two sections.
    ForEachNumbered(point_list, keep_entity_ids, "p != 0", [&](bsm_point* p) {
        block.AddVector(PointVector(p, f));
        return true;
    });
    (void)flags;
    return true;
}

bool bsm_mesh::WriteElementsBlock(io::CBlock& block, int flags)
{
    // The edge flag bits follow the facet id when an edge is preserved, so
    // that a mesh read back keeps its preserved edges.
    ForEachNumbered(element_list, keep_entity_ids, "t != 0", [&](bsm_element* e) {
        block.AddVector(ElementVector(e, false));
        return true;
    });
    (void)flags;
    return true;
}

// The block and the stream both write facets through here. ReadFacetAttributes looks the values up
// by these keys and refuses a facet that lacks name, type, f or object2did, so a key changed here
// must change there too. Null returns false, which callers take as nothing to write.
bool bsm_mesh::WriteFacetAttributes(io::CBlock_func& f, bsm_facet* facet, int flags)
{
    if (!facet)
        return false;
    f.AddNamed(L"name", facet->name);
    f.AddNamed(L"type", static_cast<int>(facet->type));
    f.AddNamed(L"f", static_cast<int>(facet->id));
    f.AddNamed(L"object2did", static_cast<int>(facet->object2did));
    f.AddNamed(L"inside_solid_id", static_cast<int>(facet->inside_solid_id));
    f.AddNamed(L"outside_solid_id", static_cast<int>(facet->outside_solid_id));
    (void)flags;
    return true;
}

bool bsm_mesh::WriteFacetsBlock(io::CBlock& block, int flags)
{
    for (auto& ref : facet_list) {
        TAV_ASSERT_TEXT(ref.get() != nullptr, "ff != 0");
        io::CBlock_func f(L"f");
        if (WriteFacetAttributes(f, ref.get(), flags))
            block.AddFunction(std::move(f));
    }
    return true;
}

bool bsm_mesh::FillMshBlock(io::CBlock& block, int flags)
{
    // The sections are built apart and moved in after all four succeed, so a failure leaves the
    // caller's block unchanged.
    io::CBlock points(L"points"), elements(L"elements"), facets(L"facets"), wires(L"wires");
    if (!WritePointsBlock(points, flags) || !WriteElementsBlock(elements, flags) || !WriteFacetsBlock(facets, flags) ||
        !WriteWiresBlock(wires, flags != 0))
        return false;
    // ReadMshBlock hands this value to the section readers, where nonzero means that points and
    // elements in function form have named values. The vectors written here read the same either
    // way.
    block.Add(L"verbose", flags);
    block.AddBlock(std::move(points));
    block.AddBlock(std::move(elements));
    block.AddBlock(std::move(facets));
    block.AddBlock(std::move(wires));
    return true;
}

// Reading and writing both resolve names here, so the same argument leads to the same file. An
// empty argument means the mesh's name; "plate" becomes "plate.msh" and "plate.txt" stays.
// Whatever follows the last dot counts as an extension, so "rev1.2" is not extended.
AString bsm_mesh::MshFileName(const AString& fileName) const
{
    AString file = fileName.empty() ? name : fileName;
    if (std::filesystem::path(static_cast<const std::wstring&>(file)).extension().empty())
        file += L".msh";
    return file;
}

bool bsm_mesh::WriteMshFile(const AString& fileName, const AString& blockName, bool switchA, int flags,
                            bool switchB)
{
    RecordingGuard guard(*this);
    RecordOperation(AString(L"COMMAND_write mshfile ") + fileName + L"\n");
    (void)switchA;
    (void)switchB;
    // The whole block is made in memory first, so a failure to fill it leaves the file on disk as
    // it was.
    io::CBlock block(blockName);
    if (!FillMshBlock(block, flags))
        return false;
    // The block replaces a block of the same name in the file (or is added);
    // reals are written in the shortest form that reads back exactly.
    AString error;
    return io::ReplaceBlockInFile(std::filesystem::path(static_cast<const std::wstring&>(MshFileName(fileName))),
                                  block, &error);
}

bool bsm_mesh::ReadPointsBlock(const io::CBlock& block, int verbose)
{
    const wchar_t* si =
        L"Reading msh file: keeping mesh in memory in SI units; unit_conv_name = %s; unit_conv_ratio = %.6le; \n";
    const wchar_t* user =
        L"Reading msh file: keeping mesh in memory in user units; unit_conv_name = %s; unit_conv_ratio = %.6le; \n";
    std::string unit = unit_conv_name.ToUtf8();
    TavDebug(L"", 1, in_si_units ? si : user, unit.c_str(), unit_conv_ratio);
    const double r = FromFile(*this);
    double fileBox[6];
    bool haveBox = false;
    // The box is optional; without a complete one, FinishFilePoints works it out from the points.
    if (const io::CBlock_item* item = block.Find(L"box"))
        if (const io::CBlock_func* f = item->GetIfFunction())
            haveBox = ReadBox(*f, fileBox, r);
    // The count sets just the starting id range and does not limit how many points are read, so
    // the number of items in the block will do when n_points is absent.
    int n = static_cast<int>(block.size());
    if (const io::CBlock_item* item = block.Find(L"n_points"))
        item->Get(n);
    StartPointIdMap(n);
    bool result = true;
    for (const io::CBlock_item& item : block) {
        int pid = 0;
        double xyz[3];
        bool ok = false;
        // False here means another kind of item, such as box or n_points, which is passed over
        // without making the read fail.
        if (!ReadPointItem(item, verbose != 0, pid, xyz, ok))
            continue;
        // A point with a missing value makes the result false, but the rest are still issued and
        // the box and tree are still set up.
        if (!ok) {
            result = false;
            continue;
        }
        IssueFilePoint(pid, xyz[0] * r, xyz[1] * r, xyz[2] * r);
    }
    if (!FinishFilePoints(haveBox ? fileBox : nullptr))
        return false;
    return result;
}

bool bsm_mesh::ReadElementsBlock(const io::CBlock& block, int verbose)
{
    bool result = true;
    for (const io::CBlock_item& item : block) {
        int nodes = 0, eid = 0, ids[4] = {0, 0, 0, 0}, fid = -1, bits = 0;
        bool ok = false;
        if (!ReadElementItem(item, verbose != 0, nodes, eid, ids, fid, bits, ok))
            continue;
        // An element that cannot be read or issued fails the section, yet the loop goes on, so the
        // mesh then holds the remaining elements. The last argument leaves an unknown facet
        // without an assertion.
        if (!ok || !IssueFileElement(nodes, eid, ids, fid, bits, false))
            result = false;
    }
    return result;
}

bsm_facet* bsm_mesh::ReadFacetAttributes(const io::CBlock_func& f, int flags)
{
    AString facetName;
    // These defaults remain where a key is absent. That matters for the two solid ids, which may
    // be missing and then stay -1; the other four keys are required.
    int type = 2, fid = -1, object2d = -1, inside = -1, outside = -1;
    bool found = f.QueryNamedValue(L"name", facetName);
    // The query stands left of && so that it runs even after an earlier key was missing.
    found = f.QueryNamedValue(L"type", type) && found;
    found = f.QueryNamedValue(L"f", fid) && found;
    found = f.QueryNamedValue(L"object2did", object2d) && found;
    f.QueryNamedValue(L"inside_solid_id", inside);
    f.QueryNamedValue(L"outside_solid_id", outside);
    (void)flags;
    if (!found)
        return nullptr;
    // A facet id the mesh already has returns that facet unchanged, and the attributes just read
    // are dropped. Reading the same facet twice therefore adds nothing.
    if (bsm_facet* existing = GetFacetById(fid))
        return existing;
    bsm_facet* facet = IssueFacet(type, facetName, object2d, fid);
    if (!facet)
        return nullptr;
    facet->inside_solid_id = inside;
    facet->outside_solid_id = outside;
    facet->object2did = object2d;
    return facet;
}

bool bsm_mesh::ReadFacetsBlock(const io::CBlock& block, int flags)
{
    bool result = true;
    for (const io::CBlock_item& item : block) {
        const io::CBlock_func* f = item.GetIfFunction();
        // Stricter than the points and elements sections: an item that is not a function also
        // makes the result false.
        if (!f || !ReadFacetAttributes(*f, flags))
            result = false;
    }
    return result;
}

// Reads the sections in the order their references need: facets and points before the elements
// that look them up by id. Each section is found by key, so its place in the block is free;
// FillMshBlock in fact puts facets third. A missing or failed section gives -2, and whatever was
// issued before it stays in the mesh.
int bsm_mesh::ReadMshBlock(const io::CBlock& block)
{
    int verbose = 0;
    if (const io::CBlock_item* item = block.Find(L"verbose"))
        item->Get(verbose);
    auto sub = [&block](const wchar_t* key) -> const io::CBlock* {
        const io::CBlock_item* item = block.Find(key);
        return item ? item->GetIfBlock() : nullptr;
    };
    const io::CBlock* facets = sub(L"facets");
    if (!facets || !ReadFacetsBlock(*facets, verbose))
        return -2;
    const io::CBlock* points = sub(L"points");
    if (!points || !ReadPointsBlock(*points, verbose))
        return -2;
    // The map is complete once the points are read. Setting the flag now lets GetPointById use it
    // for every element node instead of scanning point_list each time.
    pt_id_map_valid = true;
    const io::CBlock* elements = sub(L"elements");
    if (!elements || !ReadElementsBlock(*elements, verbose))
        return -2;
    const io::CBlock* wires = sub(L"wires");
    if (!wires || !ReadWiresBlock(*wires, verbose != 0))
        return -2;
    return 0;
}

int bsm_mesh::ReadMshFile(const AString& fileName, const AString& blockName)
{
    AString file = MshFileName(fileName);
    CToken_istream in;
    if (!in.Open(std::filesystem::path(static_cast<const std::wstring&>(file)), 1)) {
        AddError(kCannotOpenForReading, file);
        return -2;
    }
    if (!in.SearchBlock(blockName)) {
        // The failed search leaves an error on the stream, which is cleared before the mesh
        // records its own.
        in.ResetError();
        AddError(kReadFailed, file + L": no block " + blockName);
        return -2;
    }
    // The block is parsed as a whole before any of it is issued, so a syntax error in it leaves
    // the mesh's entities as they were.
    io::CBlock block;
    if (!in.ReadBlock(block)) {
        AddReadError(*this, file, in);
        return -2;
    }
    return ReadMshBlock(block);
}

// ---- The streamed mesh ----

bool bsm_mesh::WritePointsToStream(CToken_ostream& out)
{
    // No unit factor is applied: the stream carries coordinates as they are in memory, and
    // ReadPointsFromStream takes them with a scale of 1.0. Both meshes must therefore use the same
    // unit.
    const double b[6] = {box[0], box[2], box[4], box[1], box[3], box[5]};
    out.WriteFunction(BoxFunction(b));
    out.Eol();
    // Must come before the points, because the stream reader starts its id map on meeting this
    // item and would empty a map already being filled.
    out.WriteItem(io::CBlock_item(L"n_points", static_cast<int>(point_list.size())));
    out.Eol();
    return ForEachNumbered(point_list, keep_entity_ids, "p != 0", [&](bsm_point* p) {
        out.WriteVector(PointVector(p, 1.0));
        out.Eol();
        return true;
    });
}

bool bsm_mesh::WriteElementsToStream(CToken_ostream& out)
{
    return ForEachNumbered(element_list, false, "t != 0", [&](bsm_element* e) {
        // With true the flags are written even when 0, so here a triangle has six values and a
        // rectangle seven.
        out.WriteVector(ElementVector(e, true));
        out.Eol();
        return true;
    });
}

bool bsm_mesh::WriteFacetsToStream(CToken_ostream& out)
{
    for (auto& ref : facet_list) {
        TAV_ASSERT_TEXT(ref.get() != nullptr, "ff != 0");
        io::CBlock_func f(L"f");
        if (WriteFacetAttributes(f, ref.get(), 0)) {
            out.WriteFunction(f);
            out.Eol();
        }
    }
    return true;
}

bool bsm_mesh::WriteMeshToTokenStream(CToken_ostream& out, const AString& blockName)
{
    out.BeginBlock(blockName);
    out.WriteItem(io::CBlock_item(L"verbose", false));
    struct Part {
        const wchar_t* name;
        bool (bsm_mesh::*write)(CToken_ostream&);
    };
    // The stream is read front to back, so this order has to suit ReadMeshFromTokenStream: facets
    // and points ahead of the elements that refer to them, wires last.
    const Part parts[] = {{L"facets", &bsm_mesh::WriteFacetsToStream},
                          {L"points", &bsm_mesh::WritePointsToStream},
                          {L"elements", &bsm_mesh::WriteElementsToStream},
                          {L"wires", &bsm_mesh::WriteWiresToStream}};
    for (const Part& part : parts) {
        out.BeginBlock(part.name);
        if (!(this->*part.write)(out))
            return false;
        out.EndBlock(part.name);
    }
    out.EndBlock(blockName);
    return !out.fail();
}

bool bsm_mesh::ReadPointsFromStream(CToken_istream& in)
{
    bool haveBox = false, haveCount = false;
    double fileBox[6];
    bool ok = ReadBlockItems(in, [&](const io::CBlock_item& item) {
        // The first n_points alone starts the map; a second one would otherwise wipe the points
        // entered since.
        if (!haveCount && item.Name().EqualsNoCase(L"n_points") && item.IsScalar()) {
            int n = 0;
            item.Get(n);
            StartPointIdMap(n);
            haveCount = true;
            return;
        }
        if (const io::CBlock_func* f = item.GetIfFunction())
            if (!haveBox && f->Name().EqualsNoCase(L"box")) {
                // An incomplete box leaves haveBox false and fileBox unset, so a later box may
                // still serve, or the points themselves.
                haveBox = ReadBox(*f, fileBox, 1.0);
                return;
            }
        int pid = 0;
        double xyz[3];
        bool valuesOk = false;
        // An incomplete point is passed over without failing the read, whereas ReadPointsBlock
        // would return false for it.
        if (ReadPointItem(item, false, pid, xyz, valuesOk) && valuesOk)
            IssueFilePoint(pid, xyz[0], xyz[1], xyz[2]);
    });
    if (!ok)
        return false;
    return FinishFilePoints(haveBox ? fileBox : nullptr);
}

bool bsm_mesh::ReadElementsFromStream(CToken_istream& in)
{
    return ReadBlockItems(in, [&](const io::CBlock_item& item) {
        int nodes = 0, eid = 0, ids[4] = {0, 0, 0, 0}, fid = -1, bits = 0;
        bool ok = false;
        // Neither an incomplete element nor one that cannot be issued changes the result, which is
        // that of ReadBlockItems. An unknown facet is asserted here.
        if (ReadElementItem(item, false, nodes, eid, ids, fid, bits, ok) && ok)
            IssueFileElement(nodes, eid, ids, fid, bits, true);
    });
}

bool bsm_mesh::ReadFacetsFromStream(CToken_istream& in)
{
    return ReadBlockItems(in, [&](const io::CBlock_item& item) {
        if (const io::CBlock_func* f = item.GetIfFunction())
            ReadFacetAttributes(*f, 0);
    });
}

// Returns 0 on success, 1 when the mesh was read but the block's name differs from the expected
// one or its end is not found, 2 when no block begins here, and -2 when a section fails. As with
// the block, sections read before a failure stay in the mesh.
int bsm_mesh::ReadMeshFromTokenStream(CToken_istream& in, const AString& expectedName)
{
    AString blockName;
    if (!in.BeginBlock(blockName))
        return 2;
    int error = blockName.EqualsNoCase(expectedName) ? 0 : 1;
    // Kept so that the search for points can begin again from the top of the block.
    io::StreamPos start = in.Tell();
    AString next;
    if (in.SearchBlock(L"facets")) {
        in.BeginBlock(next);
        if (!ReadFacetsFromStream(in) || !in.EndBlock(L"facets"))
            return -2;
        // If points do not follow directly, they may lie ahead of the facets, so the stream goes
        // back to the start. Facets are thus read first wherever they stand.
        if (!in.IsNextBlock(L"points"))
            in.Seek(start);
    } else {
        // The facets section is optional in a stream; its absence must not leave an error that the
        // in.fail() test below would report.
        in.ResetError();
    }
    auto part = [&](const wchar_t* key, bool (bsm_mesh::*read)(CToken_istream&)) {
        if (!in.SearchBlock(key) || !in.BeginBlock(next))
            return false;
        // By now the points section has been read, so element nodes can be looked up in the map.
        if (read == &bsm_mesh::ReadElementsFromStream)
            pt_id_map_valid = true;
        return (this->*read)(in) && in.EndBlock(key);
    };
    // The || chain fixes the order and stops at the first section that fails. Each search goes on
    // from where the previous section ended.
    if (!part(L"points", &bsm_mesh::ReadPointsFromStream) || !part(L"elements", &bsm_mesh::ReadElementsFromStream) ||
        !part(L"wires", &bsm_mesh::ReadWiresFromStream) || in.fail())
        return -2;
    if (!in.EndBlock(blockName))
        error = 1;
    return error;
}

// ---- User data ----

bool bsm_mesh::WriteEntityUserData(CToken_ostream& out, UserDataContext& context, bool writeKeys)
{
    // The hook runs twice, with phase 0 ahead of the entity records and phase 1 after them. A
    // record that fails returns before the second call.
    context.phase = 0;
    WriteUserDataHook(out, context);
    auto record = [&](auto* entity, int kind, auto writeKey) {
        // An entity without data for this context writes nothing, not even a key, and counts as
        // success.
        if (!entity || !entity->HasUserData(context))
            return true;
        if (writeKeys) {
            out << io::Keyword(L"k") << kind;
            // Called after the null test above, which is why the key lambdas may use their entity
            // directly.
            writeKey();
        }
        if (!entity->WriteUserData(out, context))
            return false;
        out.Eol();
        return true;
    };
    // The context counts kinds from 0 and the records from 1: context kind 0 writes points as k 1,
    // kind 1 writes edges as k 2, and other values write elements as k 3. ReadEntityUserData
    // expects one, two or three point ids after these.
    if (context.kind == 0) {
        for (auto& p : point_list)
            if (!record(p.get(), 1, [&] { out << static_cast<int>(p->id); }))
                return false;
    } else if (context.kind == 1) {
        for (auto& s : lineseg_list)
            if (!record(s.get(), 2, [&] { out << static_cast<int>(s->From->id) << static_cast<int>(s->To->id); }))
                return false;
    } else {
        for (auto& e : element_list)
            if (!record(e.get(), 3, [&] {
                    for (unsigned i = 0; i < 3; ++i)
                        out << static_cast<int>(e->GetPoint(i)->id);
                }))
                return false;
    }
    context.phase = 1;
    WriteUserDataHook(out, context);
    return true;
}

bool bsm_mesh::ReadEntityUserData(CToken_istream& in, UserDataContext& context)
{
    // Starting both at 1 makes the range include 1 whatever the ids are. With ids 5 to 9 it is 1
    // to 9, so id 3 passes inRange and is then refused by point().
    int32_t lowest = 1, highest = 1;
    // A map of its own, so the method does not depend on pt_id_map being valid.
    std::map<int32_t, bsm_point*> byId;
    for (auto& p : point_list) {
        lowest = std::min(lowest, p->id);
        highest = std::max(highest, p->id);
        byId[p->id] = p.get();
    }
    if (lowest < 0)
        return false;
    auto inRange = [&](int id) { return id >= lowest && id <= highest; };
    auto point = [&](int id) -> bsm_point* {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    };
    while (!in.AtEof()) {
        if (!in.IsNextKeyword(L"k")) {
            // Anything that is not a key is skipped piece by piece until the next k. This also
            // carries the reader past data whose entity is missing or has no user data for the
            // context.
            io::StreamPos before = in.Tell();
            AString skipped;
            if (!in.ReadWord(skipped) && !SkipUnreadable(in, before))
                return false;
            continue;
        }
        in.ReadKeyword(L"k");
        int kind = 0;
        if (!in.ReadInt(kind))
            return false;
        int ids[3] = {0, 0, 0};
        // An unknown kind needs no ids and matches no entity, so its record is skipped by the loop
        // as well.
        int needed = kind == 1 ? 1 : kind == 2 ? 2 : kind == 3 ? 3 : 0;
        for (int i = 0; i < needed; ++i)
            if (!in.ReadInt(ids[i]))
                return false;
        bool ok = true;
        bool inside = true;
        for (int i = 0; i < needed; ++i)
            inside = inside && inRange(ids[i]);
        if (needed > 0 && inside) {
            if (kind == 1) {
                if (bsm_point* p = point(ids[0]); p && p->HasUserData(context))
                    ok = p->ReadUserData(in, context);
            } else if (kind == 2) {
                // Both ends must exist before the search, and false keeps wire segments out of it.
                bsm_lineseg* s = point(ids[0]) && point(ids[1]) ? FindLineSeg(point(ids[0]), point(ids[1]), false)
                                                                : nullptr;
                if (s && s->HasUserData(context))
                    ok = s->ReadUserData(in, context);
            } else if (point(ids[0]) && point(ids[1]) && point(ids[2])) {
                bsm_element* t = FindTriangle(point(ids[0]), point(ids[1]), point(ids[2]));
                if (t && t->HasUserData(context))
                    ok = t->ReadUserData(in, context);
            }
        }
        if (!ok)
            return false;
    }
    return true;
}

size_t bsm_mesh::EstimateMshBinarySize(const CToken_ostream& out, const AString& blockName)
{
    io::CBlock skeleton(blockName);
    skeleton.Add(L"verbose", 1);
    for (const wchar_t* name : {L"facets", L"points", L"elements", L"wires"})
        skeleton.AddBlock(name);
    // The frame is measured with its sections empty; the contents are added below, each item with
    // 1 more than its own size.
    size_t size = io::CBlock_item(skeleton).BinarySize(out);
    for (auto& f : facet_list) {
        // Facets are measured one by one because their names differ in length. Points and elements
        // are alike enough for one sample times the count.
        io::CBlock_func func(L"f");
        if (WriteFacetAttributes(func, f.get(), 0))
            size += func.BinarySize(out) + 1;
    }
    const double third = 1.0 / 3.0;
    const double b[6] = {third, third, third, third, third, third};
    size += BoxFunction(b).BinarySize(out) + io::CBlock_item(L"n_points", 1).BinarySize(out) + 2;
    io::CBlock_vec p(L"p");
    p.push_back(-1);
    for (int k = 0; k < 3; ++k)
        p.push_back(third);
    size += (p.BinarySize(out) + 1) * point_list.size();
    // Six and seven values are the id, three or four nodes, the facet and the flags. Flags are
    // counted for all elements, though the block omits them when 0. For 1000 triangles this adds
    // 1000 times the sample's size plus 1.
    io::CBlock_vec t(L"t", std::vector<int>(6, -1)), r(L"t", std::vector<int>(7, -1));
    size += (t.BinarySize(out) + 1) * static_cast<size_t>(num_triangles);
    size += (r.BinarySize(out) + 1) * static_cast<size_t>(num_rectangles);
    for (auto& w : wire_bond_list) {
        // Wire bonds also vary, so each is built as a block for measuring and then dropped.
        io::CBlock wb(w->name);
        WriteWireBlock(wb, w.get(), false);
        size += io::CBlock_item(wb).BinarySize(out);
    }
    return size;
}
