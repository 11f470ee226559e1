/*
 * Makes the mesh points on paired master and slave boundary segments correspond, so that each
 * piece of one side has a counterpart on the other. Pairs come from a text file or directly from a
 * caller as four positions, and both routes meet in MatchBoundaryLists, which consumes and frees
 * the segments. For each pair the points on both sides are collected, missing images are inserted,
 * and the sides are walked again before neighbouring points are recorded as pairs in both
 * directions. Those records are what the partner lookup relies on later.
 */
#include "bsmmesh/bsm_matching.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

const size_t kTokenBuffer = 104;

// Whitespace-separated tokens of a file, each refused beyond 103 characters.
class Tokens {
public:
    // Borrows the file without closing it; the caller must keep it open while tokens are read.
    explicit Tokens(FILE* f) : m_file(f) {}
    bool Next(std::string& t)
    {
        t.clear();
        int c;
        while ((c = std::fgetc(m_file)) != EOF && std::isspace(c)) {
        }
        while (c != EOF && !std::isspace(c)) {
            t.push_back(static_cast<char>(c));
            // Giving up here leaves the rest of the long token in the stream, so a caller must
            // stop reading after a false result.
            if (t.size() >= kTokenBuffer)
                return false;
            c = std::fgetc(m_file);
        }
        return !t.empty();
    }
    // The token is consumed even when it does not match, so there is no second try with another
    // word.
    bool Expect(const char* word)
    {
        std::string t;
        return Next(t) && t == word;
    }
    bool Int(int& v)
    {
        std::string t;
        char* end = nullptr;
        if (!Next(t))
            return false;
        long x = std::strtol(t.c_str(), &end, 10);
        // Stopping short of the end refuses "12x" and "12.5". The range is tested on the long,
        // before the cast could cut the value.
        if (*end || x < INT32_MIN || x > INT32_MAX)
            return false;
        v = static_cast<int>(x);
        return true;
    }
    bool Real(double& v)
    {
        std::string t;
        char* end = nullptr;
        if (!Next(t))
            return false;
        v = std::strtod(t.c_str(), &end);
        // strtod also accepts "inf" and "nan", which are refused here. The output is written even
        // when the result is false.
        return !*end && std::isfinite(v);
    }

private:
    FILE* m_file;
};

// The mesh point within MinD of the scaled position, or null. Not merely the
// nearest point: a file end far from every mesh point would then pair
// whatever point lies closest and match boundaries that do not face.
bsm_point* PointNear(bsm_mesh* mesh, double x, double y, double scale)
{
    // The scale is a divisor below, so zero is refused first. With scale 10, a file coordinate of
    // 25 becomes 2.5 in the mesh.
    if (!(scale != 0.0))
        return nullptr;
    bsm_pos p(x / scale, y / scale, 0.0);
    bsm_point* q = mesh->FindPointAt(p.x(), p.y(), p.z());
    return q && q->SqrDistanceTo(p) <= bsm::MinDSqr ? q : nullptr;
}

// All four numbers are read before the lookup. On false the two pointers may be unset or null and
// must not be used.
bool ReadEnds(Tokens& in, bsm_mesh* mesh, double scale, const wchar_t* missing, bsm_point*& a, bsm_point*& b)
{
    double x1, y1, x2, y2;
    if (!in.Real(x1) || !in.Real(y1) || !in.Real(x2) || !in.Real(y2))
        return false;
    a = PointNear(mesh, x1, y1, scale);
    b = PointNear(mesh, x2, y2, scale);
    if (!a || !b) {
        TavDebug(L"", 2, missing);
        return false;
    }
    return true;
}

std::vector<bsm_point*> PointsOn(bsm_initial_mesher& walker, const bsm_lineseg& s, bool& ok)
{
    std::vector<bsm_point*> out;
    ok = walker.GetPointsOnLine(s.From, s.To, out);
    return out;
}

} // namespace

// Appends one master and one slave per record. On false the lists may already hold earlier pairs,
// and the caller owns and must delete them in either case.
bool ReadMatchingBoundaryFile(bsm_mesh* mesh, double scale, const std::string& baseName,
                              std::vector<bsm_lineseg*>& masters, std::vector<bsm_lineseg*>& slaves)
{
    TavDebug(L"", 2, L"Reading in matching boundary info\n");
    const std::string name = baseName + ".mln";
    // The deleter closes the file on each of the returns below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name.c_str(), "r"), &std::fclose);
    if (!file)
        return false;
    Tokens in(file.get());
    int n = 0;
    if (!in.Expect("B_DATA") || !in.Expect("MasterSlavePairs") || !in.Int(n))
        return false;
    std::string ignored;
    for (int i = 0; i < n; ++i) {
        int masterId = 0, slaveId = 0;
        bsm_point *m1, *m2, *s1, *s2;
        if (!in.Expect("B_MSTSLV") || !in.Expect("B_MASTER") || !in.Int(masterId))
            return false;
        if (!ReadEnds(in, mesh, scale, L"Error : Cannot find this master point\n", m1, m2))
            return false;
        // The skipped token stands between the two halves and may be any word. Both halves must
        // carry the same id.
        if (!in.Next(ignored) || !in.Expect("B_SLAVE") || !in.Int(slaveId) || slaveId != masterId)
            return false;
        if (!ReadEnds(in, mesh, scale, L"Error : Cannot find this slave point\n", s1, s2))
            return false;
        if (!in.Next(ignored) || !in.Next(ignored))
            return false;
        // Allocated only after the whole record has been read, so a broken record adds nothing and
        // the lists stay equally long.
        masters.push_back(new bsm_lineseg(m1, m2));
        slaves.push_back(new bsm_lineseg(s1, s2));
    }
    return true;
}

void PrintSegmentList(const std::vector<bsm_lineseg*>& list)
{
    for (const bsm_lineseg* s : list)
        TavDebug(L"", 2, L"(%lf,%lf) to (%lf,%lf)\n", s->From->x(), s->From->y(), s->To->x(), s->To->y());
}

// May leave inserted points behind even when it fails; a second call then starts from the mesh as
// it is by that time.
bool InsertMatchingPoints(bsm_mesh* mesh, const bsm_lineseg& master, const bsm_lineseg& slave, bool check)
{
    bsm_initial_mesher walker(mesh);
    walker.ApplyManufTolRatio();
    bool okM = false, okR = false;
    std::vector<bsm_point*> onMaster = PointsOn(walker, master, okM);
    std::vector<bsm_point*> onSlave = PointsOn(walker, slave, okR);
    if (!okM || !okR)
        return false;
    // Proportional matching is allowed only when both sides have the same number of points.
    const bool proportional = check && onMaster.size() == onSlave.size();
    std::vector<bsm_pos> pending;
    auto images = [&](const std::vector<bsm_point*>& points, const bsm_lineseg& from, const bsm_lineseg& to,
                      const wchar_t* label) {
        for (bsm_point* a : points) {
            TavDebug(L"", 2, label, a->x(), a->y());
            bsm_pos image;
            if (mesh->HasMatchingPoint(*a, &from, image, &to, proportional)) {
                TavDebug(L"", 2, L"Found matching point\n");
            } else {
                TavDebug(L"", 2, L"No matching point\n");
                // Images are gathered for both sides before the first insertion, so all lookups
                // see the same unchanged mesh.
                pending.push_back(image);
            }
        }
    };
    images(onMaster, master, slave, L"Points on master (%lf,%lf) - ");
    images(onSlave, slave, master, L"Points on slave (%lf,%lf) - ");
    int failures = 0;
    for (const bsm_pos& p : pending) {
        // A failed insertion does not stop the loop; the remaining points are still tried, and the
        // failure is returned afterwards.
        bsm_point* q = mesh->InsertPoint(p, mesh->LocateForRefinement(p, nullptr), true, nullptr);
        TavDebug(L"", 2, q ? L"Point added successfully\n" : L"Could not add point\n");
        failures += q ? 0 : 1;
    }
    if (failures > 0)
        return false;
    // The earlier lists lack the inserted points, so both sides are walked again.
    onMaster = PointsOn(walker, master, okM);
    onSlave = PointsOn(walker, slave, okR);
    if (!okM || !okR)
        return false;
    if (onMaster.size() != onSlave.size()) {
        TavDebug(L"", 2, L"How come master and slave list sizes are different ?\n");
        return false;
    }
    // Pairs by position in the lists, hence the size check above. Four points a side give three
    // segments and six records, one for each direction.
    for (size_t k = 1; k < onMaster.size(); ++k) {
        bsm_lineseg m(onMaster[k - 1], onMaster[k]), r(onSlave[k - 1], onSlave[k]);
        mesh->AddMasterSlavePair(m, r, 0);
        mesh->AddMasterSlavePair(r, m, 1);
    }
    return true;
}

// Takes over the segments: they are deleted and both lists emptied on success and on failure
// alike.
bool bsm_mesh::MatchBoundaryLists(std::vector<bsm_lineseg*>& masters, std::vector<bsm_lineseg*>& slaves)
{
    TavDebug(L"", 2, L"Master list follows...\n");
    PrintSegmentList(masters);
    TavDebug(L"", 2, L"Slave list follows...\n");
    PrintSegmentList(slaves);
    auto release = [&] {
        for (bsm_lineseg* s : masters)
            delete s;
        for (bsm_lineseg* s : slaves)
            delete s;
        masters.clear();
        slaves.clear();
    };
    for (size_t i = 0; i < masters.size() && i < slaves.size(); ++i)
        if (!InsertMatchingPoints(this, *masters[i], *slaves[i], false) &&
            !InsertMatchingPoints(this, *masters[i], *slaves[i], true)) {
            release();
            return false;
        }
    release();
    return true;
}

bool bsm_mesh::ApplyMatchingBoundaryFile(double scale, const std::string& baseName)
{
    std::vector<bsm_lineseg*> masters, slaves;
    if (!ReadMatchingBoundaryFile(this, scale, baseName, masters, slaves)) {
        for (bsm_lineseg* s : masters)
            delete s;
        for (bsm_lineseg* s : slaves)
            delete s;
        // An unreadable file is a plain false, while a failed match below is raised as a mesh
        // error.
        return false;
    }
    if (!MatchBoundaryLists(masters, slaves)) {
        AddErrorCode(1143);
        ThrowMeshText("matching_boundary_failed");
    }
    return true;
}

bool bsm_mesh::MatchBoundarySegments(const bsm_pos& m1, const bsm_pos& m2, const bsm_pos& s1, const bsm_pos& s2)
{
    const bsm_pos* positions[4] = {&m1, &m2, &s1, &s2};
    static const wchar_t* const texts[4] = {L"Error : Cannot find master point 1\n", L"Error : Cannot find master point 2\n",
                                            L"Error : Cannot find slave point 1\n", L"Error : Cannot find slave point 2\n"};
    bsm_point* points[4];
    // All four points are confirmed before anything is allocated, so the early return has nothing
    // to free.
    for (int i = 0; i < 4; ++i) {
        points[i] = FindPointAt(positions[i]->x(), positions[i]->y(), positions[i]->z());
        if (!points[i] || points[i]->SqrDistanceTo(*positions[i]) > bsm::MinDSqr) {
            TavDebug(L"", 2, texts[i]);
            return false;
        }
    }
    std::vector<bsm_lineseg*> masters{new bsm_lineseg(points[0], points[1])};
    std::vector<bsm_lineseg*> slaves{new bsm_lineseg(points[2], points[3])};
    return MatchBoundaryLists(masters, slaves);
}

bsm_lineseg* bsm_mesh::FindPartnerLineSeg(const bsm_lineseg* seg, bool& sameDirection)
{
    sameDirection = false;
    master_slave_pair* pair = seg ? FindMasterSlavePair(seg->From, seg->To) : nullptr;
    if (!pair || !pair->GetSecond())
        return nullptr;
    const bsm_lineseg* m = pair->GetFirst();
    const bsm_lineseg* r = pair->GetSecond();
    bsm_lineseg* result = FindLineSeg(r->From, r->To, false);
    // The partner must exist as a line segment and also have a pair recorded from its own side.
    if (!result || !FindMasterSlavePair(r->From, r->To))
        return nullptr;
    // The segments found may run against their recorded pair. For a pair A-B with C-D, a query B-A
    // that finds C-D compares false with true and gives false, while B-A with D-C gives true.
    sameDirection = (seg->From == m->From) == (result->From == r->From);
    return result;
}
