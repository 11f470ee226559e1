/*
 * Gathers stateless helpers for geometry operations. The first group translates length units,
 * exchanges points and tolerant vertices with blocks, tests triangles and turns expressions into
 * kernel equations. The second group is compiled only with the kernel and works on bodies: it
 * builds block-shaped tools sized from a part's bounding box, scales bodies, and resets, restores
 * or dumps entity IDs. MakeToolPart builds on MakeToolBodyForPart, which relies on
 * ClampToMinimumExtent, and ReassignEntityIDs clears IDs through ResetEntityIDs before putting
 * some back.
 */
#include "geomkernel/GeometryFunctions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "geomkernel/ACISExpressionMapper.h"
#include "geomkernel/BodyTopology.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/KernelAccess.h"
#include "geomkernel/OperationParameter.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/ValueTextGenerator.h"

#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
#include "brixel/IDAssignments.h"
#endif

namespace geomfuncs {

namespace {

// One row ties a unit's name and code to its size in millimetres, for example 25.4 for inches.
struct LengthUnit {
    const wchar_t* name;
    int code;
    double millimetresPerUnit;
};
// Every lookup tests the rows in this order.
const LengthUnit kLengthUnits[] = {
    {L"nm", Units::kNanometer, 1e-6},   {L"microns", Units::kMicron, 0.001}, {L"mm", Units::kMillimeter, 1.0},
    {L"meters", Units::kMeter, 1000.0}, {L"cm", Units::kCentimeter, 10.0},   {L"feet", Units::kFoot, 304.8},
    {L"inches", Units::kInch, 25.4},    {L"mils", Units::kMil, 0.0254},      {L"uin", Units::kMicroInch, 2.54e-5},
    {L"km", Units::kKilometer, 1e6},
};
// Stands for a code that has no row. UnitCodeFromName finds no row for it either, so it does not
// convert back to the original code.
const wchar_t* const kNoLengthUnitName = L"PlandorUnits";

double Distance(const CPos3D& a, const CPos3D& b)
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y(), dz = a.z() - b.z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

AString UnitNameFromCode(int unitCode)
{
    for (const LengthUnit& u : kLengthUnits)
        if (u.code == unitCode)
            return u.name;
    return kNoLengthUnitName;
}

// An unknown name raises an assertion and yields the default length unit, so the caller cannot
// tell it from a real match by the result.
int UnitCodeFromName(const AString& name)
{
    for (const LengthUnit& u : kLengthUnits)
        if (name.Compare(u.name) == 0)
            return u.code;
    TAV_ASSERT_TEXT(false, "0");
    return Units::kDefaultLength;
}

AString UnitNameFromFactor(double millimetresPerUnit)
{
    // The tolerance is relative, one millionth of the given factor, because the rows run from 1e-6
    // to 1e6. 25.40001 is 0.00001 away from inches, within 0.0000254, and matches; 25.4001 does
    // not and falls back to the default unit. A zero or negative factor can match no row.
    for (const LengthUnit& u : kLengthUnits)
        if (std::fabs(millimetresPerUnit - u.millimetresPerUnit) < millimetresPerUnit * 1e-6)
            return u.name;
    return UnitNameFromCode(Units::kDefaultLength);
}

io::ReadError ExchangePosition(io::CBlock& block, bool reading, CPos3D& point, const AString& keyX,
                               const AString& keyY, const AString& keyZ)
{
    io::CReadError status;
    double x = point.x(), y = point.y(), z = point.z();
    status += io::DoDataExchange(block, reading, keyX, x);
    status += io::DoDataExchange(block, reading, keyY, y);
    status += io::DoDataExchange(block, reading, keyZ, z);
    // The point is replaced as a whole, whatever errors status has gathered.
    if (reading)
        point = CPos3D(x, y, z);
    return status;
}

// Writes or reads the coordinates as three unnamed arguments in the order x, y, z. If only 1 and 2
// can be read, the point becomes (1, 2, 0) and the status carries kBadValue.
io::ReadError ExchangePositionFunc(io::CBlock_func& func, bool reading, CPos3D& point)
{
    if (!reading) {
        func.AddUnnamed(point.x());
        func.AddUnnamed(point.y());
        func.AddUnnamed(point.z());
        return io::kNoError;
    }
    double xyz[3] = {0.0, 0.0, 0.0};
    io::CReadError status;
    for (int i = 0; i < 3; ++i) {
        const bool found = func.QueryNextUnamedValue(xyz[i]);
        TAV_ASSERT_TEXT(found, "func->Found()");
        if (!found) {
            // Set again so that nothing a failed query may have left in the slot reaches the
            // point.
            xyz[i] = 0.0;
            status += io::kBadValue;
        }
    }
    point = CPos3D(xyz[0], xyz[1], xyz[2]);
    return status;
}

io::CBlock_func* GetBlockFunc(io::CBlock_item& item)
{
    return item.GetIfFunction();
}

const io::CBlock_func* GetBlockFunc(const io::CBlock_item& item)
{
    return item.GetIfFunction();
}

// Rounds to ten significant digits by printing and parsing, which drops the noise of
// floating-point arithmetic: 0.30000000000000004 becomes 0.3. Infinities and NaN pass through
// unchanged.
double StoredMeasure(double value)
{
    constexpr double kNoise = 1e-13;
    if (!std::isfinite(value))
        return value;
    // The format counts significant digits, not decimals, so it would keep a residue such as
    // 5e-14; this test turns it into an exact zero.
    if (std::abs(value) < kNoise)
        return 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return std::strtod(text, nullptr);
}

// Adds one TolVt function per vertex with x, y, z and tolerance, the order in which
// ReadTolerantVertices fetches them by index. Only the coordinates are rounded; the tolerance is
// written as it is.
bool WriteTolerantVertices(const TolerantVertexList& vertices, io::CBlock& block)
{
    for (const auto& [point, tolerance] : vertices) {
        io::CBlock_func& func = block.AddFunction(L"TolVt");
        func.AddUnnamed(StoredMeasure(point.x()));
        func.AddUnnamed(StoredMeasure(point.y()));
        func.AddUnnamed(StoredMeasure(point.z()));
        func.AddUnnamed(tolerance);
    }
    return true;
}

// Appends to the list without clearing it. Items are not checked by name: a function item is taken
// as a vertex, and any other item is skipped without changing the status.
io::ReadError ReadTolerantVertices(const io::CBlock& block, TolerantVertexList& vertices)
{
    io::CReadError status;
    for (const io::CBlock_item& item : block) {
        const io::CBlock_func* func = GetBlockFunc(item);
        if (!func) {
            TAV_ASSERT_TEXT(false, "0");
            continue;
        }
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        for (size_t i = 0; i < 4; ++i) {
            const bool found = func->QueryUnamedValue(i, values[i]);
            TAV_ASSERT_TEXT(found, "vertWithTolFuncPtr->Found()");
            if (!found) {
                values[i] = 0.0;
                status += io::kBadValue;
            }
        }
        // An incomplete vertex is still added, with zeros for its missing values, so the status is
        // the sign that the list holds substitutes.
        vertices.emplace_back(CPos3D(values[0], values[1], values[2]), values[3]);
    }
    return status;
}

// Rejects triples with sides that are too short or points that are nearly collinear. The side from
// p1 to p3 has the stricter minimum, 1e-4 against 1e-10 for the other two.
bool IsProperTriangle(const CPos3D& p1, const CPos3D& p2, const CPos3D& p3)
{
    const double a = Distance(p1, p2);
    const double d = Distance(p2, p3);
    const double h = Distance(p1, p3);
    if (a < 1e-10 || d < 1e-10 || h < 1e-4)
        return false;
    // Any two sides must exceed the third by a margin. Points at 0, 1 and 2 on a line give sides
    // 1, 1 and 2, an excess of 0, and fail.
    return d + a - h >= 1e-10 && h + d - a >= 1e-10 && h + a - d >= 1e-10;
}

bool MapExpressionToKernelEquation(AString& out, int equationKind, int units, const Value& value, bool report)
{
    ACISExpressionMapper mapper(equationKind, units);
    ValueTextGenerator generator(value, mapper);
    const AString text = generator.GetNewValueText();
    // The parentheses make the factor apply to the whole expression: x+1 in millimetres becomes
    // (x+1)*1000. Seventeen digits preserve the factor exactly. The text is stored in out even
    // when false is returned later.
    out = AString::Format(L"(%s)*%.17g", text.c_str(), Units::ConvertFromSI(1.0, units));

    std::vector<AString> errors;
    // Asked for after the text has been generated, since the generator is what puts the mapper to
    // use.
    const int count = mapper.GetErrors(errors);
    if (count == 0)
        return true;
    if (report) {
        IMessageManager* messageManager = GetDesktopMessageManager();
        // The count of errors and the value's number (not its text).
        COperationParameter::PostRecordMessage(
            messageManager, kMsgExpressionNotMapped, -1,
            {AString::Format(L"%d", count), AString::Format(L"%.17g", value.GetValue())});
        for (const AString& error : errors)
            COperationParameter::PostRecordMessage(messageManager, kMsgExpressionItemNotMapped, -1, {error});
    }
    return false;
}

// ---------------------------------------------------------------- kernel side

#if SOLIDRA_GEOMKERNEL_HAS_KERNEL

void ClampToMinimumExtent(INativeKernel* kernel, double& a, double& b, double& c)
{
    const double bound = 10.0 * kernel->GetModelingTolerance();
    for (double* v : {&a, &b, &c}) {
        if (std::fabs(*v) < bound)
            *v = *v < 0.0 ? -bound : bound;
    }
}

// Builds a block that starts at a coordinate plane and reaches past the part. Every path returns
// true, so callers must test toolBody, which should be null on entry and stays untouched when the
// arguments or the bounding box are unusable.
bool MakeToolBodyForPart(INativeKernel* kernel, IBody* part, int plane, bool side, bool fitToPart,
                         IBody*& toolBody, int ownerTag)
{
    TAV_ASSERT_TEXT(toolBody == nullptr, "toolBody == 0");
    if (plane < 0 || plane > 2 || !kernel || !part)
        return true;
    CPos3D low, high;
    if (!part->GetBoundingBox(low, high, false))
        return true;
    const double lo[3] = {low.x(), low.y(), low.z()};
    const double hi[3] = {high.x(), high.y(), high.z()};
    // The normal axis of XY is z, of YZ x, of ZX y.
    const int normalAxis = plane == 0 ? 2 : (plane == 1 ? 0 : 1);
    double size[3];
    double mid[3];
    for (int i = 0; i < 3; ++i) {
        mid[i] = (hi[i] + lo[i]) / 2.0;
        // Centred on the part, this leaves three quarters of its extent free at each end: a part
        // from 10 to 30 gets a block from -5 to 45.
        size[i] = 2.5 * (hi[i] - lo[i]);
    }
    // The depth is measured from the plane, not from the part, so the distance to the part's
    // middle is added. For 10 to 30 it is 50 + 20 = 70, well beyond the far end.
    double u = 2.5 * (hi[normalAxis] - lo[normalAxis]) + std::fabs(mid[normalAxis]);
    bool negative;
    // Without fitToPart, side alone picks the direction, true being positive. With it, a part
    // wholly on one side of the plane gets the block on the opposite side: 10 to 30 gives negative
    // for either value of side. A part crossing the plane, such as -5 to 15, follows side.
    if (!fitToPart)
        negative = !side;
    else if (side)
        negative = lo[normalAxis] >= 0.0;
    else
        negative = hi[normalAxis] > 0.0;
    if (negative)
        u = -u;
    size[normalAxis] = u;
    ClampToMinimumExtent(kernel, size[0], size[1], size[2]);
    toolBody = kernel->MakeBlock(size[0], size[1], size[2], ownerTag);
    if (!toolBody)
        return true;
    double shift[3] = {mid[0], mid[1], mid[2]};
    // Half the signed depth puts one face of the block on the plane: 70 covers 0 to 70, and -70
    // covers -70 to 0. It has to be the clamped size, or a thin block would miss the plane.
    shift[normalAxis] = size[normalAxis] / 2.0;
    kernel->TransformBody(toolBody, CTransf3D::translate_transf(CVec3D(shift[0], shift[1], shift[2])), ownerTag);
    return true;
}

// Passes the block on the chosen side and the part to SubtractBodies. The tool body is released on
// success and failure alike, so only the result leaves this function.
IBody* MakeToolPart(INativeKernel* kernel, IBody* part, int plane, bool side, CFaceIDAssignments* listA,
                    CEdgeIDAssignments* listB, int ownerTag)
{
    IBody* toolBody = nullptr;
    MakeToolBodyForPart(kernel, part, plane, side, false, toolBody, ownerTag);
    TAV_ASSERT_TEXT(toolBody, "toolBody");
    if (!toolBody)
        return nullptr;
    IBody* result = kernel->SubtractBodies(toolBody, part, listA, listB, ownerTag);
    if (!result) {
        toolBody->DetachBody();
        toolBody->ReleaseBody();
        return nullptr;
    }
    toolBody->ReleaseBody();
    CBodyTopology topology;
    topology.ReadFromBody(result);
    // A result with neither lumps nor wires has no geometry, and the caller gets null as if no
    // tool existed.
    if (topology.GetNumLumps() == 0 && topology.GetNumWires() == 0) {
        result->DetachBody();
        return nullptr;
    }
    return result;
}

// Scales in place and skips null entries. A body listed twice is scaled twice, so a factor of 2
// would make it four times as large.
bool ScaleBodies(const std::vector<IBody*>& bodies, double factor, INativeKernel* kernel)
{
    for (IBody* body : bodies)
        if (body)
            kernel->ScaleBody(body, CVec3D(factor, factor, factor), -1);
    return true;
}

// Sets the IDs of faces, edges and vertices to invalid; the body's own ID is cleared only on
// request.
void ResetEntityIDs(IBody* body, bool alsoBody)
{
    if (!body)
        return;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (FaceHandle& f : faces)
        f->SetID(id::invalidID);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (EdgeHandle& e : edges)
        e->SetID(id::invalidID);
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (VertexHandle& v : vertices)
        v->SetID(id::invalidID);
    if (alsoBody)
        body->SetID(id::invalidID);
}

// Clears the IDs within the body but restores those on the edges and vertices of the bottom cap.
// capFaces holds bottom, then top; with any other count everything is cleared and nothing
// restored. The bottom face takes over the top face's ID, unless keepBottomFaceID is set, which
// merely skips that assignment after the reset.
void ReassignEntityIDs(IBody* body, const std::vector<IFace*>& capFaces, bool keepBottomFaceID)
{
    if (!body)
        return;
    // Collected edges and vertices with the IDs they are to carry again.
    std::map<IEditableEdge*, id::ID> edges;
    std::map<IEditableVertex*, id::ID> vertices;
    IFace* bottomFace = nullptr;
    id::ID idForBottomFace = id::invalidID;
    // Once false, the body keeps all its IDs and the collected pointers are only released.
    bool collected = true;

    if (capFaces.size() == 2) {
        IFace* bottom = capFaces[0];
        IFace* top = capFaces[1];
        TAV_ASSERT_TEXT(bottom, "ibface");
        TAV_ASSERT_TEXT(top, "itface");
        if (!bottom || !top) {
            collected = false;
        } else {
            const id::ID bfid = bottom->GetID();
            const id::ID tfid = top->GetID();
            if (bottom->IsSame(top)) {
                TAV_ASSERT_TEXT(bfid == tfid, "BFID == TFID");
            } else if (bfid != id::invalidID && tfid == id::invalidID) {
                // The bottom face has an ID but the top has none to hand over, so going on would
                // lose it.
                collected = false;
            }
            if (collected) {
                bottomFace = bottom;
                idForBottomFace = tfid;
                std::set<id::ID> edgeIDs, vertexIDs;
                std::vector<IEditableEdge*> faceEdges;
                bottom->GetEdges(faceEdges);
                for (IEditableEdge* e : faceEdges) {
                    const id::ID eid = e->GetID();
                    // A repeated valid ID is ambiguous and ends the collecting, as with 5, 7, 5;
                    // invalid IDs may repeat. The loop still runs on because each remaining
                    // pointer has to be released.
                    if (!collected || (eid != id::invalidID && edgeIDs.count(eid))) {
                        if (collected)
                            TAV_ASSERT_TEXT(false, "0");
                        collected = false;
                        e->Release();
                        continue;
                    }
                    edgeIDs.insert(eid);
                    // The map holds one reference per edge, so the extra one from a repeated
                    // pointer is given back at once.
                    if (!edges.emplace(e, eid).second)
                        e->Release();
                }
                std::vector<IEditableVertex*> faceVertices;
                bottom->GetVertices(faceVertices);
                for (IEditableVertex* v : faceVertices) {
                    const id::ID vid = v->GetID();
                    if (!collected || (vid != id::invalidID && vertexIDs.count(vid))) {
                        if (collected)
                            TAV_ASSERT_TEXT(false, "0");
                        collected = false;
                        v->Release();
                        continue;
                    }
                    vertexIDs.insert(vid);
                    if (!vertices.emplace(v, vid).second)
                        v->Release();
                }
            }
        }
    }

    if (collected) {
        // The IDs had to be collected before this call, which wipes them; the loops below write
        // them back.
        ResetEntityIDs(body, false);
        if (!keepBottomFaceID && bottomFace) {
            TAV_ASSERT_TEXT(idForBottomFace != id::invalidID, "idForBottomFace != id::invalidID");
            bottomFace->SetID(idForBottomFace);
        }
        for (auto& [e, eid] : edges)
            e->SetID(eid);
        for (auto& [v, vid] : vertices)
            v->SetID(vid);
    }
    // Runs for both outcomes and pairs with the references kept in the maps.
    for (auto& [e, eid] : edges)
        e->Release();
    for (auto& [v, vid] : vertices)
        v->Release();
}

// Writes the IDs as plain text, replacing an existing file. A null body or a file that cannot be
// opened gives false.
bool DumpBodyIDs(const IBody* body, const std::string& fileName)
{
    FILE* file = body ? std::fopen(fileName.c_str(), "w") : nullptr;
    if (!file) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    std::fprintf(file, "Body ID = %d\n", static_cast<int>(body->GetID()));
    std::fprintf(file, "Face IDs = ");
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& f : faces)
        std::fprintf(file, "%d ", static_cast<int>(f->GetID()));
    std::fprintf(file, "\nEdge IDs = ");
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (const EdgeHandle& e : edges)
        std::fprintf(file, "%d ", static_cast<int>(e->GetID()));
    std::fprintf(file, "\nVertex IDs = ");
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (const VertexHandle& v : vertices)
        std::fprintf(file, "%d ", static_cast<int>(v->GetID()));
    std::fprintf(file, "\nEND OF IDS.\n");
    // The error flag must be read before the stream is closed. fclose flushes buffered text and
    // can fail itself, and standing first in the condition it runs even after a write error.
    const bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

#endif // SOLIDRA_GEOMKERNEL_HAS_KERNEL

} // namespace geomfuncs
