#pragma once
// geomfuncs: free functions shared by the geometry core, the operation
// identities and the parameter records: length-unit names, exchange of 3D
// points with blocks, tolerant vertices, the tool body that splits a part by
// a principal plane, scaling of imported bodies, resetting and re-stamping of
// entity IDs, the degenerate-triangle test of three-point arcs, a debugging
// dump of a body's IDs and the kernel equation text of a Value.
#include <string>
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/Geometry3D.h"
#include "halvane/ReadError.h"

class IBody;
class IFace;
class CFaceIDAssignments;
class CEdgeIDAssignments;
class INativeKernel;
class Value;

namespace geomfuncs {

// ---- length units ----
// The unit name of a length unit code ("mm" for Units::kMillimeter); any other code gives "PlandorUnits".
AString UnitNameFromCode(int unitCode);
// The code of a unit name (exact, case-sensitive); an unknown name reports an
// assertion and gives Units::kDefaultLength (no particular length unit).
int UnitCodeFromName(const AString& name);
// The name of the first unit whose size in millimetres is within 1e-6
// (relative) of the given one; "PlandorUnits" when none is.
AString UnitNameFromFactor(double millimetresPerUnit);

// ---- points and blocks ----
// The point's x, y, z as three doubles under the three keys.
io::ReadError ExchangePosition(io::CBlock& block, bool reading, CPos3D& point, const AString& keyX,
                               const AString& keyY, const AString& keyZ);
// The point as three consecutive double arguments of a block function.
io::ReadError ExchangePositionFunc(io::CBlock_func& func, bool reading, CPos3D& point);
// The item as a block function; null when it is not one.
io::CBlock_func* GetBlockFunc(io::CBlock_item& item);
const io::CBlock_func* GetBlockFunc(const io::CBlock_item& item);

// A measured value as it is stored: rounded to 10 significant digits, and 0
// below 1e-13 in size, so that values that differ only by rounding noise
// (the same geometry reached by another chain of operations) store alike.
double StoredMeasure(double value);

// A point with its tolerance; stored as one function "TolVt"(x, y, z, tolerance).
using TolerantVertex = std::pair<CPos3D, double>;
using TolerantVertexList = std::vector<TolerantVertex>;
bool WriteTolerantVertices(const TolerantVertexList& vertices, io::CBlock& block);
// Appends one record per block function of the block; other items are skipped.
io::ReadError ReadTolerantVertices(const io::CBlock& block, TolerantVertexList& vertices);

// ---- tool bodies for splitting by a principal plane (0 XY, 1 YZ, 2 ZX) ----
// A box on one side of the plane, large enough to reach beyond the part.
bool MakeToolBodyForPart(INativeKernel* kernel, IBody* part, int plane, bool side, bool fitToPart,
                         IBody*& toolBody, int ownerTag);
// The part minus the tool box of the given side; null when nothing is left.
IBody* MakeToolPart(INativeKernel* kernel, IBody* part, int plane, bool side, CFaceIDAssignments* listA,
                    CEdgeIDAssignments* listB, int ownerTag);
// Each of the three sizes below 10 x the modelling tolerance becomes that bound, with its sign.
void ClampToMinimumExtent(INativeKernel* kernel, double& a, double& b, double& c);

// ---- bodies and IDs ----
// Scales each body (looked up by the kernel's bodies given) uniformly about the origin.
bool ScaleBodies(const std::vector<IBody*>& bodies, double factor, INativeKernel* kernel);
// Every face, edge and vertex ID (and the body's own with alsoBody) becomes id::invalidID.
void ResetEntityIDs(IBody* body, bool alsoBody);
// Re-stamps a swept helix body: capFaces holds the bottom and top cap faces.
void ReassignEntityIDs(IBody* body, const std::vector<IFace*>& capFaces, bool keepBottomFaceID);
// Writes the ID dump file of the body; false when the file cannot be written.
bool DumpBodyIDs(const IBody* body, const std::string& fileName);

// ---- geometry tests ----
// False for three points that make no proper triangle (coincident points,
// first and last closer than 1e-4, or collinear).
bool IsProperTriangle(const CPos3D& p1, const CPos3D& p2, const CPos3D& p3);

// ---- expressions ----
// The kernel equation text of the value (kind 0 curve, 1 surface), scaled
// into the model's length unit. False when the expression holds something
// the kernel cannot take; with `report` messages 188 and 187 are posted.
bool MapExpressionToKernelEquation(AString& out, int equationKind, int units, const Value& value, bool report);

} // namespace geomfuncs
