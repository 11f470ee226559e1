// bsm_mesh: wire bonds in the mesh files (".wbd" and the "wires" block) and
// the crossings of wire bonds with the facets.
#include <vector>

#include "bsm_mesh_files.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {

// The points of a wire in order: the From point of every segment (the start
// point for a first segment without one), then the To point of the last.
std::vector<bsm_point*> WirePoints(const bsm_wire_bond* w)
{
    std::vector<bsm_point*> out;
    if (w->segments.empty()) {
        if (w->start_point)
            out.push_back(w->start_point);
        return out;
    }
    bool first = true;
    for (const auto& s : w->segments) {
        // The start point stands in for a missing From on the first segment alone; a later segment
        // without a From adds nothing.
        bsm_point* p = s->From ? s->From : (first ? w->start_point : nullptr);
        if (p)
            out.push_back(p);
        first = false;
    }
    // Inner To points are not listed, as the next segment's From is expected to be the same point:
    // A-B and B-C give A, B, C.
    if (bsm_point* last = w->segments.back()->To)
        out.push_back(last);
    return out;
}

// Adds a point read for a wire: the first point starts it, the others extend it.
void AddWirePoint(bsm_wire_bond* w, bsm_point* p)
{
    // The start point has to be set before the wire can be extended, so the order of the calls is
    // the order of the wire.
    if (w->FirstPoint())
        w->AddPoint(p);
    else
        w->SetStartPoint(p);
}

// The mesh point at a position of a wire: an existing one within MinD, a new
// one, or (when none can be made) the nearest; null when that is farther
// than MinD.
bsm_point* WirePointAt(bsm_mesh& mesh, double x, double y, double z)
{
    // Asking for a point may add one to the mesh, so reading a wire by position can make the mesh
    // grow.
    bsm_point* p = mesh.IssuePoint(x, y, z, true, false);
    if (!p)
        p = mesh.FindPointAt(x, y, z);
    // Both sides are squares, which saves the root.
    if (!p || p->SqrDistanceToXYZ(x, y, z) > bsm::MinDSqr)
        return nullptr;
    return p;
}

} // namespace

std::vector<bsm_point*> bsm_mesh::WireBondPoints(const bsm_wire_bond* wire) { return WirePoints(wire); }

bool bsm_mesh::WriteWireToStream(CToken_ostream& out, bsm_wire_bond* wire)
{
    // Just the ids are stored, in wire order, so the file makes sense together with a points file
    // that carries the same ids.
    for (bsm_point* p : WirePoints(wire)) {
        out.WriteRaw(L"  ");
        out << io::Keyword(L"p") << io::Keyword(L"i") << static_cast<int>(p->id) << io::eol;
        if (out.fail())
            return false;
    }
    return true;
}

bool bsm_mesh::WriteWbdFile(const AString& baseName)
{
    // A mesh without wires gets no file; ReadWbdFile in turn takes a missing file as no wires.
    if (wire_bond_list.empty())
        return true;
    AString file = bsm_files::FileName(*this, baseName, L".wbd");
    CToken_ostream out(file, 32);
    if (out.fail() || !out.IsOpen())
        return true;
    for (auto& ref : wire_bond_list) {
        bsm_wire_bond* w = ref.get();
        TAV_ASSERT_TEXT(w != nullptr, "wire != 0");
        if (!w)
            continue;
        out << io::Keyword(L"wire") << w->name << io::eol;
        if (out.fail())
            return false;
        bool ok = WriteWireToStream(out, w);
        // The closing keyword is written even after a failed wire; the failure is returned right
        // after it.
        out << io::Keyword(L"end_wire") << io::eol;
        if (!ok)
            return false;
    }
    out.Close();
    return !out.fail();
}

// Reads the points of one wire up to and including end_wire. Points come as ids ("p i") or as
// coordinates ("p c"), and byId tells the caller which. It is changed just for coordinates, so the
// caller has to preset it to true.
bool bsm_mesh::ReadWireFromStream(CToken_istream& in, bsm_wire_bond* wire, bool& byId)
{
    // The first point fixes the form for the whole wire; a wire that mixes ids and coordinates is
    // refused.
    enum { kNone, kById, kByPosition } form = kNone;
    while (!in.AtEof()) {
        if (in.IsNextKeyword(L"end_wire")) {
            in.ReadKeyword(L"end_wire");
            if (form == kByPosition)
                byId = false;
            return true;
        }
        if (!in.ReadKeyword(L"p"))
            return false;
        bsm_point* p = nullptr;
        if (in.IsNextKeyword(L"c")) {
            in.ReadKeyword(L"c");
            if (form == kById)
                return false;
            double x, y, z;
            if (!in.ReadReal(x) || !in.ReadReal(y) || !in.ReadReal(z))
                return false;
            p = WirePointAt(*this, x, y, z);
            if (!p)
                return false;
            form = kByPosition;
        } else if (in.IsNextKeyword(L"i")) {
            in.ReadKeyword(L"i");
            if (form == kByPosition)
                return false;
            int pid;
            if (!in.ReadInt(pid))
                return false;
            p = GetPointById(pid);
            // The form is fixed even when the id is unknown. Such a point is left out of the wire
            // and reading goes on.
            form = kById;
        } else {
            return false;
        }
        if (p)
            AddWirePoint(wire, p);
    }
    // The input ended before end_wire, so the wire is incomplete.
    return false;
}

bool bsm_mesh::ReadWbdFile(const AString& baseName)
{
    AString file = bsm_files::FileName(*this, baseName, L".wbd");
    CToken_istream in(file, 64);
    // A missing or empty file means a mesh without wires, which is no error.
    if (in.fail() || !in.IsOpen() || in.AtEof())
        return true;
    while (!in.AtEof()) {
        AString wireName;
        if (!in.ReadKeyword(L"wire") || !in.ReadString(wireName)) {
            bsm_files::AddReadError(*this, file, in);
            return false;
        }
        // The wire is added before its points are read, so after a failure the mesh keeps this
        // wire and those read before it.
        bsm_wire_bond* w = IssueWireBond(wireName);
        if (!w) {
            bsm_files::AddReadError(*this, file, in, L"a wire of that name cannot be added");
            return false;
        }
        bool byId = true;
        if (!ReadWireFromStream(in, w, byId)) {
            bsm_files::AddReadError(*this, file, in, L"wire points cannot be read");
            return false;
        }
    }
    return true;
}

// Puts one function "w" per point into the block, holding the id either under the name i or as the
// first unnamed value. ReadWireBlock must be given the same value of named to find it.
bool bsm_mesh::WriteWireBlock(io::CBlock& block, bsm_wire_bond* wire, bool named)
{
    for (bsm_point* p : WirePoints(wire)) {
        io::CBlock_func& f = block.AddFunction(L"w");
        if (named)
            f.AddNamed(L"i", static_cast<int>(p->id));
        else
            f.AddUnnamed(static_cast<int>(p->id));
    }
    return true;
}

bool bsm_mesh::WriteWiresBlock(io::CBlock& block, bool named)
{
    for (auto& ref : wire_bond_list) {
        TAV_ASSERT_TEXT(ref.get() != nullptr, "wire != 0");
        if (!ref)
            continue;
        io::CBlock sub(ref->name);
        WriteWireBlock(sub, ref.get(), named);
        // The sub-block is complete before it is moved in, and it is not used afterwards.
        block.AddBlock(std::move(sub));
    }
    return true;
}

bool bsm_mesh::WriteWiresToStream(CToken_ostream& out)
{
    for (auto& ref : wire_bond_list) {
        if (!ref)
            continue;
        io::CBlock sub(ref->name);
        // The ids are written unnamed because ReadWiresFromStream reads them that way.
        WriteWireBlock(sub, ref.get(), false);
        out.WriteBlock(sub);
    }
    return true;
}

// Reads a wire from "w" items, which hold an id, or "p" items, which hold an id and a position. An
// unreadable or unknown point makes the result false but the remaining points are still added.
bool bsm_mesh::ReadWireBlock(const io::CBlock& block, bsm_wire_bond* wire, bool named)
{
    bool result = true;
    enum { kNone, kById, kByPosition } form = kNone;
    for (const io::CBlock_item& item : block) {
        const io::CBlock_func* f = item.GetIfFunction();
        // Other items in the block are passed over without an error.
        if (!f || (f->Name() != L"p" && f->Name() != L"w"))
            continue;
        bool byPosition = f->Name() == L"p";
        if (form == kNone)
            form = byPosition ? kByPosition : kById;
        else if ((form == kByPosition) != byPosition)
            return false;
        int pid = -1;
        double x = 0, y = 0, z = 0;
        // In the unnamed form the id is value 0 and x, y, z are values 1 to 3. A "p" item must
        // have the id as well, though its point is found by position.
        bool ok = named ? f->QueryNamedValue(L"i", pid) : f->QueryUnamedValue(0, pid);
        if (byPosition)
            ok = ok && (named ? f->QueryNamedValue(L"x", x) && f->QueryNamedValue(L"y", y) &&
                                    f->QueryNamedValue(L"z", z)
                              : f->QueryUnamedValue(1, x) && f->QueryUnamedValue(2, y) && f->QueryUnamedValue(3, z));
        if (!ok) {
            result = false;
            continue;
        }
        bsm_point* p = nullptr;
        if (byPosition) {
            // A position farther than MinD from every mesh point names no
            // point of the mesh: the wire does not take it.
            p = WirePointAt(*this, x, y, z);
        } else {
            p = GetPointById(pid);
        }
        // An unknown id or a position too far off costs this one point, not the rest of the wire.
        if (!p) {
            result = false;
            continue;
        }
        AddWirePoint(wire, p);
    }
    return result;
}

bool bsm_mesh::ReadWiresBlock(const io::CBlock& block, bool named)
{
    bool result = true;
    for (const io::CBlock_item& item : block) {
        const io::CBlock* sub = item.GetIfBlock();
        if (!sub)
            continue;
        bsm_wire_bond* w = IssueWireBond(sub->Name());
        // A wire that fails does not stop the others; the failure is kept for the return value.
        if (!w || !ReadWireBlock(*sub, w, named))
            result = false;
    }
    return result;
}

bool bsm_mesh::ReadWiresFromStream(CToken_istream& in)
{
    bool result = true;
    // Two results are kept apart: ok tells whether the items could be read from the stream, result
    // whether the wires in them made sense. Success needs both.
    bool ok = bsm_files::ReadBlockItems(in, [&](const io::CBlock_item& item) {
        if (const io::CBlock* sub = item.GetIfBlock()) {
            bsm_wire_bond* w = IssueWireBond(sub->Name());
            if (!w || !ReadWireBlock(*sub, w, false))
                result = false;
        }
    });
    return ok && result;
}

void bsm_mesh::AddRefinePoint(bsm_point* p)
{
    // No test for duplicates is made here, so a point may be added more than once.
    if (p)
        refine_points.emplace_back(p);
}

// Looks for the places where wires pass through facets and hands them to AddFacetCrossing. Box
// tests against the facet and then against the triangle come first, so the costly triangle and
// segment test runs just for near pairs.
bool bsm_mesh::IntersectWiresWithFacets()
{
    for (auto& ref : wire_bond_list) {
        bsm_wire_bond* w = ref.get();
        TAV_ASSERT_TEXT(w != nullptr, "w != 0");
        if (!w)
            continue;
        double wb[6];
        // A wire that yields no box has nothing to test and is skipped.
        if (!w->GetBoundingBox(wb[0], wb[1], wb[2], wb[3], wb[4], wb[5]))
            continue;
        for (auto& fref : facet_list) {
            bsm_facet* f = fref.get();
            TAV_ASSERT_TEXT(f != nullptr, "f != 0");
            if (!f)
                continue;
            double fb[6];
            f->GetBoundingBox(fb[0], fb[1], fb[2], fb[3], fb[4], fb[5]);
            if (!BoxesOverlap(fb, wb))
                continue;
            bool crossed = false;
            // One crossing per wire and facet is enough: the flag ends the walk over the triangles
            // and the break below ends the walk over the segments.
            for (bsm_element* e = f->FirstElement(); e && !crossed; e = f->NextElement(e)) {
                if (!e->IsTriangle())
                    continue;
                double eb[6];
                e->GetBox(eb);
                if (!BoxesOverlap(eb, wb))
                    continue;
                for (auto& s : w->segments) {
                    TAV_ASSERT_TEXT(s.get() != nullptr, "ll != 0");
                    if (!s)
                        continue;
                    bsm_pos hit;
                    double mu = 0.0;
                    int code = IntersectTriangleSegment(*static_cast<bsm_triangle*>(e), *s, hit, mu);
                    // Codes 0 and 2 count as no crossing here; any other code is passed on and
                    // ends the search in this facet.
                    if (code == 0 || code == 2)
                        continue;
                    // The list is not used after the call. What lasts of a crossing is the point
                    // in the mesh and its entry in refine_points.
                    std::vector<bsm_point*> list;
                    w->AddFacetCrossing(this, static_cast<bsm_triangle*>(e), s.get(), hit, mu, code, list);
                    crossed = true;
                    break;
                }
            }
        }
    }
    return true;
}

// Turns a crossing into points by two questions: does it lie inside the segment or at an end, and
// does its code ask for a new point. Points on the wire go into list, points to refine around go
// to the mesh.
bool bsm_wire_bond::AddFacetCrossing(bsm_mesh* mesh, bsm_triangle* triangle, bsm_lineseg* segment,
                                     const bsm_pos& point, double mu, int code, std::vector<bsm_point*>& list)
{
    if (!mesh)
        return false;
    // The parameter must clear both ends by zerotol: 0.5 is inside, 0 and 1 are not.
    bool inside = bsm::zerotol < mu && mu < 1.0 - bsm::zerotol;
    bool newPoint = code == 1 || code == 3 || code == 4 || code == 5;
    // The nearest mesh point is accepted just within MinD of the crossing; otherwise the result is
    // null.
    auto nearWithin = [&]() -> bsm_point* {
        bsm_point* q = mesh->FindPointAt(point.x(), point.y(), point.z());
        return q && q->SqrDistanceTo(point) <= bsm::MinDSqr ? q : nullptr;
    };
    // Inside a segment with such a code, the mesh is asked for a point at the crossing, which is
    // then both listed and refined around.
    if (inside && newPoint) {
        bsm_point* p = mesh->IssuePoint(point.x(), point.y(), point.z(), true, false);
        if (p) {
            list.push_back(p);
            mesh->AddRefinePoint(p);
        }
    } else if (inside) {
        // With another code no point is made; one already near the crossing is listed but not
        // marked for refinement.
        if (bsm_point* q = nearWithin())
            list.push_back(q);
    } else if (newPoint) {
        // At a segment end no point is made or listed. A mesh point already there is marked for
        // refinement.
        if (bsm_point* q = nearWithin())
            mesh->AddRefinePoint(q);
    }
    (void)triangle;
    (void)segment;
    // True also when no point was found or made; a null mesh is the one failure.
    return true;
}
