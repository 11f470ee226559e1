#pragma once
// A kernel object: where the bodies of one model instance are made and
// changed. Every length is in model units.
//
// Conventions shared by all calls:
// - The last integer argument of a maker or change is the kernel version of
//   the caller's parameter record (-1 without a record). Every version is
//   built the same way here.
// - Makers return a new body owned by the caller, or null. Changes work on
//   the body in place and answer whether they succeeded; a failed change
//   leaves the body as it was.
// - IDs and kernel names travel through every change: a face, edge or
//   vertex that is modified or copied keeps its input's ID and name, one
//   that is new has id::invalidID and no name, and one that is split carries
//   its input's ID on every piece. Where two inputs merge into one entity,
//   the entity takes the ID (and name) of the first input that has one, the
//   changed body's entities (the blank's) coming before the other body's
//   (the tool's), each in its body's order.
// - Transactions: between BeginKernelOperation and EndKernelOperation the
//   kernel keeps the state each touched body had before, so that the
//   transaction can be undone and redone behind the same IBody pointers.
// - Bad input never crashes the kernel: it gives null or false.
#include <map>
#include <vector>

#include "brixel/BlendRecord.h"
#include "brixel/ConformingTriangulation.h"
#include "brixel/BrixelApi.h"
#include "brixel/CadImportRecords.h"
#include "brixel/IBody.h"
#include "brixel/ICurve.h"
#include "brixel/IDAssignments.h"
#include "brixel/KernelQueryRecords.h"
#include "brixel/WireConnectionRecord.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"

class StitchResult;

class BRIXEL_INTERFACE INativeKernel {
public:
    // ---- tolerances ----
    // The smallest length the kernel tells apart.
    virtual double GetModelingTolerance() const = 0;
    // The largest coordinate the kernel works with reliably.
    virtual double GetMaximumModelExtent() const = 0;

    // ---- owner ----
    virtual void SetGeometryUIManager(IGeometryUIManager* uiManager) = 0;

    // ---- transactions ----
    // Opens a transaction; brackets nest, and an inner bracket belongs to
    // the outermost one.
    virtual void BeginKernelOperation() = 0;
    // Closes the innermost bracket. Closing the outermost one answers 1 when
    // the kernel's state changed and the change was kept as one step that
    // UndoKernelState can take back; with `discard` the change stays but is
    // not kept as a step (answer 0). 0 also when nothing changed or for an
    // inner bracket.
    virtual int EndKernelOperation(bool discard) = 0;
    // One kept step back or forward; false when there is none.
    virtual bool UndoKernelState() = 0;
    virtual bool RedoKernelState() = 0;
    // The number of the step the last EndKernelOperation kept (numbers grow
    // with each kept step; 0 before the first).
    virtual long long GetLatestKernelStep() const = 0;
    // The caller can no longer undo or redo that step (its undo history let
    // it go): the step goes with the states it keeps, and with it every step
    // that can only be reached through it (the older ones when it can be
    // undone, the later ones when it can be redone). Nothing for a step that
    // is gone already.
    virtual void ForgetKernelStep(long long step) = 0;
    // ---- body changes ----
    // Every change of a body's state stamp (GetStateStamp) is numbered, over
    // the bodies of every kernel object of this kind. The number the next
    // change will have:
    virtual unsigned long long GetBodyChangeMark() const = 0;
    // Appends the bodies whose stamp changed from change `mark` on (a body
    // may come more than once) and moves `mark` past the latest change. False
    // when the kernel no longer keeps all of those changes: the caller then
    // checks every body it holds.
    virtual bool CollectBodyChanges(unsigned long long& mark, std::vector<const IBody*>& bodies) const = 0;

    // Two calls no caller gives a meaning; both answer 0.
    virtual int KernelCall83() = 0;
    virtual int KernelCall84() = 0;

    // ---- makers ----
    // A closed rectangular wire in the XY plane with a corner at the origin,
    // `width` along x and `height` along y.
    virtual IBody* MakeRectangle(double width, double height, int version) = 0;
    // A block centred on the origin with the extents |sx|, |sy|, |sz|; a zero
    // sz gives the rectangular sheet in the XY plane.
    virtual IBody* MakeBlock(double sx, double sy, double sz, int version) = 0;
    // Solids about the z axis, centred on the origin.
    virtual IBody* MakeSphere(double radius, int version) = 0;
    virtual IBody* MakeTorus(double majorRadius, double minorRadius, int version) = 0;
    // Height |height| from z = -|height|/2 to +|height|/2.
    virtual IBody* MakeCylinder(double height, double radius, int version) = 0;
    // Bottom radius at z = -|height|/2, top radius (0 for a pointed cone) at +|height|/2.
    virtual IBody* MakeCone(double height, double bottomRadius, double topRadius, int version) = 0;
    // A closed wire of n equal sides in the XY plane about the origin, of
    // circumradius `radius`, with a vertex on +x.
    virtual IBody* MakeRegularPolygon(double radius, int numSides, int version) = 0;
    // A prism of n equal sides about the z axis, centred on the origin, of
    // circumradius `radius`, with the middle of one side on +x.
    virtual IBody* MakeRegularPolyhedron(double height, double radius, int numSides, int version) = 0;
    // One wire joining the curves in order (the curves stay the caller's).
    virtual IBody* MakeWireFromCurve(const std::vector<ICurve*>& curves, int version) = 0;
    // A wire along x(t), y(t), z(t) for t from tStart to tEnd, through
    // `numPoints` points (at least 2; fewer gives a default of 100).
    virtual IBody* MakeEquationCurve(const AString& xOfT, const AString& yOfT, const AString& zOfT, double tStart,
                                     double tEnd, int numPoints, int version) = 0;
    // A sheet of x(u,v), y(u,v), z(u,v) over the two ranges, through a grid of
    // numU x numV points (0 or fewer than 2: a default of 20).
    virtual IBody* MakeEquationSurface(const AString& xOfUV, const AString& yOfUV, const AString& zOfUV,
                                       double uStart, double uEnd, double vStart, double vEnd, int numU, int numV,
                                       int version) = 0;
    // A sheet made of copies of the faces (which keep their IDs and names);
    // `flag` is kept for the callers.
    virtual bool MakeBodyFromFaces(const std::vector<IFace*>& faces, IBody*& body, int flag, int version) = 0;
    // A wire made of a copy of the edge.
    virtual bool MakeWireFromEdge(IBody*& body, IEdge* edge, int version) = 0;
    // Turns a closed planar wire body into the sheet it bounds.
    virtual bool CoverWire(IBody* wire, int version) = 0;
    // Turns a sheet into a solid of the thickness along the sheet's normal
    // (both sides: half the thickness on each side).
    virtual bool ThickenSheet(IBody* sheet, double thickness, bool bothSides, int version) = 0;
    // Offsets every face of each body by the distance in place (outward on a
    // solid for a positive distance); faces keep their IDs, edges and
    // vertices that the offset remade are new. `extra` is the kernel's own
    // and may be empty. False, with no body changed, when a body is no live
    // sheet or solid or the offset fails.
    virtual bool OffsetBodies(const std::vector<IBody*>& bodies, double distance, const std::vector<IBody*>& extra,
                              int version) = 0;
    // Sweeps: a wire profile gives a sheet, a sheet profile a solid (of its
    // outer loop when swept along a path). The profile and the path stay the
    // caller's; the new body carries the IDs of the profile entities it
    // contains unchanged, and every other entity is new.
    // - Draft (radians, below a right angle): a positive angle makes the
    //   sides lean out as they go, a negative one lean in. Along a vector the
    //   sides are drafted surfaces and the end lies parallel to a planar
    //   profile; the draft type tells how the corners between drafted sides
    //   are closed: 0 (extended) and 2 (natural) sharp, 1 (round) and 3
    //   (mixed) rounded. Around an axis and along a path the profile is
    //   scaled about the path instead, so that its boundary moves by the
    //   draft angle on average; the draft type does not apply there.
    // - SweepAroundAxis: `numSegments` 0 sweeps smoothly; 1 or more makes
    //   that many straight (ruled) pieces between turned copies of the
    //   profile (a full turn needs at least 3; fewer sweeps smoothly).
    // - SweepAlongPathWithTwist: the profile turns about the path by the
    //   twist angle (radians) from start to end; 0 is the plain sweep.
    // - The annotation record, when given, receives for every new face, edge
    //   and vertex the IDs of the profile (and path) entities that generated
    //   it, and the first and last cap faces in its face list and entity map
    //   (0 first, 1 last).
    // `check` is kept for the callers.
    virtual IBody* SweepAlongVector(IBody* profile, const CVec3D& vector, double draftAngle, int draftType,
                                    SweepAnnotationInfo* annotation, int check, int version) = 0;
    virtual IBody* SweepAroundAxis(IBody* profile, const CPos3D& axisPoint, const CVec3D& axisDirection,
                                   double sweepAngle, double draftAngle, int draftType, int numSegments,
                                   SweepAnnotationInfo* annotation, int check, int version) = 0;
    virtual IBody* SweepAlongPath(IBody* profile, IBody* path, double draftAngle, int draftType,
                                  SweepAnnotationInfo* annotation, int check, int version) = 0;
    virtual IBody* SweepAlongPathWithTwist(IBody* profile, IBody* path, double twistAngle,
                                           SweepAnnotationInfo* annotation, int check, int version) = 0;
    // Sweeps a cross-section along the wire `path`, made at the path's start
    // perpendicular to it: profile kind 0 a line of `width`, 1 a circle of
    // diameter `width` (a regular polygon of `numSegments` sides when that is
    // 3 or more), 2 a `width` x `height` rectangle; bend kind 0 sharp
    // corners, 1 rounded ones. `flag` is kept for the callers.
    virtual IBody* SweepPolylineCrossSection(IBody* path, double width, double height, int numSegments,
                                             int profileKind, int bendKind, int flag, int version) = 0;
    // An independent copy with the same attributes and entity IDs and names;
    // `flag` is kept for the callers.
    virtual IBody* CloneBody(IBody* body, int flag, int version) = 0;

    // ---- local edits, stitching, wrapping, helices, connecting, lumps ----
    // Closes every open boundary loop of each sheet with a planar face; a
    // sheet that is then closed becomes a solid. Faces, edges and vertices
    // keep their IDs; the new faces have none. False, with every body as it
    // was, when a body is no sheet or a loop bounds no plane.
    virtual bool CoverSurfaces(const std::vector<IBody*>& bodies, int version) = 0;
    // Removes the faces (all of one body) from their body, which becomes a
    // sheet of the faces that remain, with their IDs. Removing every face of
    // a sheet leaves the wires of its boundary (a single face: its outer
    // loop, then its holes). False, with the body unchanged, for no faces,
    // faces of several bodies, or every face of a solid.
    virtual bool UncoverFaces(const std::vector<IFace*>& faces, int version) = 0;
    // Moves faces of one body in place, the neighbouring faces extended or
    // trimmed to meet them: along their normals (outward on a solid) by
    // `distance` when `alongNormal`, otherwise by `vector`, of which a planar
    // face takes the part along its normal (a curved face cannot move by a
    // vector). Faces keep their IDs. `extra` is the kernel's own.
    virtual bool MoveFaces(const std::vector<IFace*>& faces, bool alongNormal, double distance,
                           const CVec3D& vector, std::vector<IBody*>& extra, int version) = 0;
    // Moves edges of one body whose edges are all straight and faces all
    // planar: both ends of every moved edge move by `vector`, or, with
    // `alongNormal`, by `distance` along the edge's outward normal (in the
    // plane of a wire or sheet; between the two faces of a solid); a vertex
    // of several moved edges moves by the sum of their distinct moves. The
    // faces through a moved edge must stay planar. Entities keep their IDs.
    virtual bool MoveEdges(const std::vector<IEdge*>& edges, bool alongNormal, double distance,
                           const CVec3D& vector, std::vector<IBody*>& extra, int version) = 0;
    // Sews the bodies along their boundaries within the tolerance. The kernel
    // takes the input bodies over (the caller neither detaches nor releases
    // them, whatever the answer); on success the record's first list holds
    // the stitched bodies (a closed shell made a solid), owned by the record
    // until taken from it. Entities keep their IDs, the first input's first.
    virtual bool StitchBodies(const std::vector<IBody*>& bodies, double tolerance, StitchResult& result) = 0;
    // Lays a planar sheet onto the target (a solid or a sheet) along the
    // sheet's normal: the sheet becomes the part of the target's surface
    // under it (on a solid, the side facing the sheet). The target stays as
    // it is. The sheet keeps its body attributes; its entities are new.
    virtual bool WrapSheet(IBody* sheet, IBody* target, int version) = 0;
    // A flat spiral wire starting at `start`, turning about the axis through
    // `centre` (`axis`: its direction) by `totalAngle` radians, its radius
    // growing by `radiusIncrement` per turn; right-handed about the axis
    // when asked. Null for a zero axis or angle.
    virtual IBody* MakeSpiralPath(const CPos3D& centre, const CVec3D& axis, const CPos3D& start,
                                  double radiusIncrement, double totalAngle, bool rightHand, int version) = 0;
    // A helical wire from `start` about the axis through `foot` (the foot of
    // the perpendicular from `start`), `turns` turns rising `pitch` per turn
    // along `axis`, the radius growing by `radiusIncrement` per turn: smooth
    // for 0 segments per turn, otherwise a polyline of that many segments per
    // turn, whose first segment runs from s1 to s2 and last from s3 to s4.
    // Null for a start on the axis, or no turns.
    virtual IBody* MakeHelicalPath(const CPos3D& foot, const CVec3D& axis, const CPos3D& start,
                                   double radiusIncrement, double turns, double pitch, bool rightHand,
                                   int segmentsPerTurn, CPos3D& s1, CPos3D& s2, CPos3D& s3, CPos3D& s4,
                                   int version) = 0;
    // Whether the profile (a planar sheet or wire) passes through s1 and is
    // crossed by the segment from s1 to s2 (not lying along it).
    virtual bool HelixProfileCheck(IBody* profile, const CPos3D& s1, const CPos3D& s2, int version) = 0;
    // Cuts the swept body at the plane through `foot` normal to `normal`,
    // keeping the side of `keep`; `end` must lie on that plane. False, with
    // the body unchanged, when nothing would be cut away or nothing kept.
    virtual bool HelixProfileAlign(IBody* swept, const CPos3D& foot, const CVec3D& normal, const CPos3D& keep,
                                   const CPos3D& end, int version) = 0;
    // A new body through the wires in order (all closed: a solid, otherwise a
    // sheet); the wires stay the caller's. The record's maps are the kernel's.
    virtual IBody* ConnectWires(const std::vector<IBody*>& wires, WireConnectionRecord& record, int version) = 0;
    // One new body per lump (solids, then free shells, then free faces, in
    // the body's order), each with the body's attributes and its entities'
    // IDs, appended; the body stays as it was.
    virtual bool SeparateLumps(IBody* body, std::vector<IBody*>& lumps, int version) = 0;
    // Removes the faces (all of one body) from it, which keeps the others as
    // a sheet, and appends one new sheet per face, in order, with the face's
    // IDs. False, with nothing changed, for faces of several bodies.
    virtual bool DetachFaces(const std::vector<IFace*>& faces, std::vector<IBody*>& newBodies, int version) = 0;
    // The same for edges of a wire body: one new wire per edge.
    virtual bool DetachEdges(const std::vector<IEdge*>& edges, std::vector<IBody*>& newBodies, int version) = 0;

    // ---- wires ----
    // The wire of that index (the body's free wires counted from 0 in the
    // order of the topology counts) when all its edges lie on one circle or
    // ellipse: its centre, the vector from the centre to the curve along the
    // major axis (its length the major radius), minor / major radius, the
    // parameter range the wire covers (2 pi for a full closed conic), the
    // normal of its plane and the number of segments to show it with (0:
    // smooth). False, with the outputs untouched, for any other wire.
    virtual bool GetWireConicData(IBody* body, CPos3D& centre, CVec3D& majorAxis, double& radiusRatio,
                                  double& startParameter, double& endParameter, CUnitVector3D& normal,
                                  int& numSegments, int wireIndex) = 0;
    // The wire of that index as a polyline: its points in order, and one
    // (kind, first point) pair per segment: 0 a line to the next point, 1 an
    // arc through the next two points, 2 a spline through the points up to
    // the next segment's first point (or the last point). A closed wire
    // repeats its first point at the end. `counts` receives 0 per segment
    // (each segment smooth). False, with the lists empty, when the wire's
    // edges do not follow each other.
    virtual bool GetWirePolylineData(IBody* body, std::vector<CPos3D>& points,
                                     std::vector<std::pair<int, int>>& segments, bool& closed,
                                     std::vector<int>& counts, int wireIndex) = 0;

    // ---- changes ----
    // Moves the body by the transform (any affine transform; a pure motion
    // keeps the geometry and changes only the placement).
    virtual bool TransformBody(IBody* body, const CTransf3D& transform, int version) = 0;
    // Reflects the body in the plane through the origin normal to `normal`.
    virtual bool TransformBodyGeometry(IBody* body, const CVec3D& normal, int version) = 0;
    // Applies the transform to the geometry (mirrors included).
    virtual bool TransformBodyGeometry(IBody* body, const CTransf3D& transform, int version) = 0;
    // Scales about the origin by the three factors (each above 0).
    virtual bool ScaleBody(IBody* body, const CVec3D& factors, int version) = 0;
    // Booleans: the result replaces the blank, the tool is consumed (detached)
    // on success. Answer the blank, or null on failure (blank and tool
    // unchanged). The records, when given, receive the result's faces and
    // edges whose IDs it takes over. What a subtraction takes from the tool
    // is new boundary of the blank and has no ID.
    virtual IBody* UniteBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs, CEdgeIDAssignments* edgeIDs,
                               int version) = 0;
    virtual IBody* SubtractBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs,
                                  CEdgeIDAssignments* edgeIDs, int version) = 0;
    virtual IBody* IntersectBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs,
                                   CEdgeIDAssignments* edgeIDs, int version) = 0;
    // Splits the blank's faces and edges where the tool meets them; the tool
    // is consumed.
    virtual IBody* ImprintBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs,
                                 CEdgeIDAssignments* edgeIDs, int version) = 0;
    // Fuses the lumps of one body that overlap or touch.
    virtual bool UniteAllBodies(IBody* body, int version) = 0;
    // Joins the bodies of the list into the first one without merging
    // anything: the first body then holds the lumps of all of them, every
    // face, edge and vertex with its ID and name, in list order. The others
    // are consumed (detached), so their owners only release them. False,
    // with every body unchanged, for a list of fewer than two bodies or one
    // with a body that is missing, detached or listed twice.
    virtual bool CombineBodies(const std::vector<IBody*>& bodies, int version) = 0;
    // Projects the outline of the tool (a wire's edges, a sheet's boundary)
    // onto the blank and imprints it on the blank's faces (split faces carry
    // their ID on every piece); the tool is consumed on success. `normal`
    // projects along the blank's face normals onto the faces nearest to the
    // tool (`direction` and `distance` are not used); otherwise along
    // `direction` for `distance` (0 or less: right across the blank). False,
    // with both unchanged, when nothing reaches the blank.
    virtual bool ImprintProjection(IBody* tool, IBody* blank, bool normal, const CVec3D& direction, double distance,
                                   int version) = 0;
    // Blends of a solid's edges, or of the corners (vertices) of a planar
    // sheet or wire. The entities belong to the one body that is changed.
    virtual bool FilletEdges(const std::vector<IEdge*>& edges, const BlendRecord& blend, int version) = 0;
    virtual bool ChamferEdges(const std::vector<IEdge*>& edges, const BlendRecord& blend, int version) = 0;
    virtual bool FilletVertices(const std::vector<IVertex*>& vertices, const BlendRecord& blend, int version) = 0;
    virtual bool ChamferVertices(const std::vector<IVertex*>& vertices, const BlendRecord& blend, int version) = 0;
    // Repairs the body as the options ask (null: automatic healing with the
    // kernel's own tolerances); `level` is kept for the callers. Automatic
    // healing runs the first three steps:
    // - tolerant stitching (when the body has free edges or loose shells):
    //   faces within the stitch tolerance are joined, exploded into faces
    //   first when asked, closed shells become solids; with "stop after the
    //   first stitch error", free edges left stop the healing there;
    // - gap tightening: edges and vertices apart by up to the width joined;
    // - geometry simplification (type 0 curves, 1 surfaces, 2 both): splines
    //   within the tolerance become lines, arcs and elementary surfaces of a
    //   radius up to the maximum generated radius;
    // - small entities: edges shorter than their tolerance merged away, and
    //   small faces (area) and sliver faces (width: the given one, or the
    //   body's size divided by the bounding-box scale factor) removed;
    // - features: as DefeatureBody with the options' removal flags, groups
    //   and tolerances.
    // Unset tolerances (-1) take the kernel's own values. When the area or
    // the volume would change by more than the allowed percentage, nothing
    // changes and the answer is false.
    virtual bool HealBody(int level, IBody* body, const MendOptions* options) = 0;
    // Runs the kernel's geometric and topological checker on the body and
    // lists what it finds: each face, edge and vertex that fails a check (in
    // the body's order, one entry per failed check), then the body itself
    // when it fails a check of its own or of a shell, wire or solid. False,
    // with nothing listed, for a body that is gone; an empty list is a
    // sound body.
    virtual bool CheckBody(IBody* body, std::vector<BodyCheckProblem>& problems) = 0;
    // Removes the faces and closes the gaps by extending the neighbours.
    virtual bool RemoveFaces(IBody* body, const std::vector<IFace*>& faces) = 0;
    // Removes a blend or chamfer that the edge bounds (its faces are removed
    // and the neighbours extended).
    virtual bool RemoveEdge(IBody* body, IEdge* edge) = 0;
    // Why the last RemoveFaces or RemoveEdge of this kernel answered false,
    // in words ("face 12 cannot be removed: ..."); empty after a success.
    virtual AString GetLastFailureReason() const = 0;
    // Removes features from a solid and closes the gaps: the groups of face
    // IDs the options list, and the holes, blends and chamfers found up to
    // the tolerances (a tolerance not set finds none), of the kinds the
    // options switch on (null: all kinds, no groups, no tolerances). False
    // when nothing was removed.
    virtual bool DefeatureBody(IBody* body, const FeatureTolerances* tolerances,
                               const FeatureRemovalOptions* options) = 0;
    // Moves each base face's body so that the base face lies on its snapped
    // face (orientation 0: normals opposed, 1: normals alike).
    virtual bool AlignFaces(const std::vector<IFace*>& baseFaces, const std::vector<IFace*>& snappedFaces,
                            const std::vector<int>& relativeOrientations) = 0;
    // Custom operations run by the kernel as a whole, chosen by the name in
    // the parameters: "UncoverFaces", "ProjectAlongDirection", "Project",
    // "EmbedWiresInBodyFaces", "MakeBodyFacesSpline", "SimplifyGeometry",
    // "Box" and "UniteBodies" (which consumes the bodies after the first). The preview reports the IDs of the parts (bodies) the
    // operation will edit and consume; the run edits the given bodies in
    // place, appends the bodies it makes (owned by the caller) and reports
    // the edited and deleted part IDs. An unknown name or missing input
    // gives false.
    virtual bool PreviewCustomGeometryOperation(std::vector<id::ID>& editedPartIDs,
                                                std::vector<id::ID>& consumedPartIDs, int& value,
                                                const std::vector<IBody*>& bodies, const std::vector<IFace*>& faces,
                                                const std::vector<IEdge*>& edges,
                                                const std::vector<IVertex*>& vertices,
                                                const CustomGeometryOperationData* parameters) = 0;
    virtual bool RunCustomGeometryOperation(const CPos3D& position, std::vector<IBody*>& newBodies,
                                            std::vector<id::ID>& editedPartIDs, std::vector<id::ID>& deletedPartIDs,
                                            const std::vector<IBody*>& bodies, const std::vector<IFace*>& faces,
                                            const std::vector<IEdge*>& edges, const std::vector<IVertex*>& vertices,
                                            const CustomGeometryOperationData* parameters) = 0;

    // ---- queries ----
    virtual bool IsPointOnEdge(const CPos3D& point, IEdge* edge) = 0;
    virtual bool IsPointOnFace(const CPos3D& point, IFace* face) = 0;
    virtual bool IsPlanarFace(IFace* face) = 0;
    // Area, centre of area and unit normal there of a face.
    virtual bool FaceProperties(IFace* face, double& area, CPos3D& centroid, CVec3D& normal) = 0;
    // The point of a planar face nearest to `point`, and the face's normal.
    virtual bool ClosestPointOnPlanarFace(IFace* face, const CPos3D& point, CPos3D& closest, CVec3D& normal) = 0;
    virtual bool GetBodyBoundingBox(IBody* body, CPos3D& low, CPos3D& high, bool exact) = 0;
    // Whether two faces may be aligned onto each other: both planar, their
    // normals parallel or opposite within 2 degrees, their planes closer than
    // a hundredth of the smaller face's size, and their boxes overlapping.
    virtual bool AreFacesCandidatesForAlignment(IFace* first, IFace* second) = 0;
    // Whether the two faces overlap: they lie on one surface within the
    // tolerance and share a region of positive area there. Faces that only
    // touch along an edge or at a point, or that cross, do not overlap; a
    // face overlaps itself. False for a missing face.
    virtual bool DoFaceOverlaping(IFace* face1, IFace* face2, double tolerance) = 0;

    // ---- interrogation ----
    // Codes of where a point lies (WhereInBody, WhereInFace, WhereInEdge,
    // FindPointContainmentRelationshipWithGivenSolids): inside (for an edge:
    // on its interior), outside (off it; also the answer for no entity) and
    // on the boundary (for an edge: at an end). The codes are distinct bits,
    // so callers may test an answer against a set of them.
    enum PointContainment { kPointOutside = 1, kPointInside = 2, kPointOnBoundary = 4 };
    // Contact of two bodies: apart, touching (in contact without common
    // interior) and overlapping (a common volume, or for sheets and wires a
    // common point).
    enum BodyContact { kBodiesApart = 0, kBodiesTouch = 1, kBodiesOverlap = 2 };
    // Containment of two bodies: none, the first contains the second, the
    // second contains the first.
    enum BodyContainment { kNoContainment = 0, kFirstContainsSecond = 1, kSecondContainsFirst = 2 };
    // Check levels: 10 data, 20 topology and geometry (the default), 70 the
    // most thorough; every level runs the kernel's full check here.
    using CheckLevel = int;

    virtual double GetAngularTolerance() const = 0;
    // A number that changes with every kept change of the kernel's bodies.
    virtual int GetKernelState() const = 0;
    virtual int WhereInBody(IBody* body, const CPos3D& point) = 0;
    virtual int WhereInFace(IFace* face, const CPos3D& point, double tolerance) = 0;
    virtual int WhereInEdge(IEdge* edge, const CPos3D& point) = 0;
    virtual int FindPointContainmentRelationshipWithGivenSolids(const std::vector<IBody*>& solids,
                                                                const CPos3D& point) = 0;
    // Inside or on the boundary.
    virtual bool IsPointInBody(const CPos3D& point, IBody* body) = 0;
    // The projection of the point on the plane of a planar face.
    virtual bool ClosestPointOnPlanarFace(CPos3D& closest, IFace* face, const CPos3D& point) = 0;
    // The nearest point of the bounded face or edge.
    virtual bool ClosestPointOnTrueFace(CPos3D& closest, IFace* face, const CPos3D& point) = 0;
    virtual bool ClosestPointOnTrueEdge(CPos3D& closest, IEdge* edge, const CPos3D& point) = 0;
    // The projection on the infinite line of a straight edge; false for others.
    virtual bool ClosestPointOnLinearEdge(CPos3D& closest, IEdge* edge, const CPos3D& point) = 0;
    virtual bool IsSheetBody(IBody* body) = 0;
    // Whether the segment lies on the face (its ends and points along it).
    virtual bool LineSpansFace(IFace* face, const CPos3D& start, const CPos3D& end) = 0;
    virtual bool BodyProperties(IBody* body, double& volume, double& area) = 0;
    // Volume, centre of mass and inertia matrix about it; optionally the
    // smallest principal moment and its axis.
    virtual bool BodyMassProperties(IBody* body, double& volume, CPos3D& centroid, CMatrix3x3& inertia,
                                    double* smallestMoment, CUnitVector3D* smallestAxis) = 0;
    // The smallest and largest face area (edge length) of the body and the IDs of those faces (edges).
    virtual bool FaceAreaPropertiesForBody(IBody* body, double& minArea, double& maxArea, id::ID& minFace,
                                           id::ID& maxFace) = 0;
    virtual bool EdgeLengthPropertiesForBody(IBody* body, double& minLength, double& maxLength, id::ID& minEdge,
                                             id::ID& maxEdge) = 0;
    // Area, boundary length, planarity and the normal at the centre of area.
    virtual bool FaceProperties(IFace* face, double& area, double& perimeter, bool& planar, CVec3D& normal) = 0;
    virtual bool EdgeProperties(IEdge* edge, bool& straight, double& length) = 0;
    virtual bool GetFaceCenterOfPlanarFace(IFace* face, CPos3D& center) = 0;
    // The surface parameter range of the face and points at raw parameters.
    virtual bool GetFaceUVBound(IFace* face, double& uMin, double& uMax, double& vMin, double& vMax) = 0;
    virtual bool Get3DCoordinateByUVOnFace(IFace* face, double u, double v, CPos3D& point) = 0;
    virtual bool Get3DCoordinateByTOnEdge(IEdge* edge, double t, CPos3D& point) = 0;
    virtual bool GetEdgeIntervalBound(IEdge* edge, double& tMin, double& tMax) = 0;
    virtual bool IsPlaneIntersectBody(const CPlane3D& plane, IBody* body) = 0;
    // New handles, appended; the caller releases them.
    virtual bool GetAllEdgesOfFace(IFace* face, std::vector<IEditableEdge*>& edges) = 0;
    virtual bool GetAllFacesOfBody(IBody* body, std::vector<IEditableFace*>& faces) = 0;
    // IEdge::EdgeKind of the edge.
    virtual int GetEdgeType(IEdge* edge) = 0;
    virtual bool GetFaceBoundingBox(IFace* face, CPos3D& low, CPos3D& high, bool exact) = 0;
    virtual bool GetEdgeBoundingBox(IEdge* edge, CPos3D& low, CPos3D& high, bool exact) = 0;
    virtual int FindBodyContactRelationship(IBody* first, IBody* second) = 0;
    // Smallest distances; -1 when they cannot be found.
    virtual double GetBodyClearance(IBody* first, IBody* second) = 0;
    virtual double GetFaceClearance(IFace* first, IFace* second) = 0;
    virtual double GetEdgeClearance(IEdge* first, IEdge* second) = 0;
    virtual double GetEdgeFaceClearance(IEdge* edge, IFace* face) = 0;
    virtual bool AreFacesTouching(IFace* first, IFace* second) = 0;
    // Whether `container` (another body) holds all of `candidate`.
    virtual bool GetContainedBodies(IBody* container, IBody* candidate) = 0;
    // Whether `candidate` (another body) holds all of `body`.
    virtual bool GetContainingBodies(IBody* candidate, IBody* body) = 0;
    // Whether `other` (another body) touches `body` without overlapping it.
    virtual bool GetContactBodies(IBody* body, IBody* other, const std::vector<IBody*>& allBodies) = 0;
    virtual int FindBodyContainmentRelationship(IBody* first, IBody* second,
                                                const std::vector<IBody*>& allBodies) = 0;
    // Faces of the body lying on a face of another solid of the list.
    virtual bool GetCoincidentSolidObjectFaces(IBody* body, const std::vector<IBody*>& allBodies,
                                               std::vector<IEditableFace*>& faces) = 0;
    // Whether the second face lies within the first (same surface).
    virtual bool DoesFace1ContainsFace2(IFace* first, IFace* second) = 0;
    // Whether the bodies touch without a common volume.
    virtual bool AreBodiesConnectedInAValidManner(IBody* first, IBody* second) = 0;
    // Edges of each face that lie on the other face.
    virtual bool FindEdgesOfFace1OnFace2(IFace* first, IFace* second, std::vector<IEditableEdge*>& edgesOfFirst,
                                         std::vector<IEditableEdge*>& edgesOfSecond, double tolerance) = 0;
    // Whether the bodies make one connected piece; `notConnected` receives
    // the IDs of those not joined to the first body's piece.
    virtual bool DoBodiesFormSingleLump(const std::vector<IBody*>& bodies, std::vector<id::ID>& notConnected) = 0;
    // IDs of the bodies held wholly by one of the bounding bodies.
    virtual bool GetBodiesContainedInsideBoundingBodies(std::vector<id::ID>& contained,
                                                        const std::vector<IBody*>& bodies,
                                                        const std::vector<IBody*>& boundingBodies) = 0;
    // Moves the first bodies over the motion's range and collects the IDs of
    // the bodies of the other two lists they would hit; true when none.
    virtual bool ValidateMovingBodies(std::vector<id::ID>& hit, const std::vector<IBody*>& moving,
                                      const std::vector<IBody*>& obstacles, const std::vector<IBody*>& others,
                                      const MotionParameters& motion) = 0;
    // Splits the bodies into those that meet a separator (group 1) and the others (group 2).
    virtual bool GroupBodiesWRTSeparatorBodies(std::vector<id::ID>& group1, std::vector<id::ID>& group2,
                                               const std::vector<IBody*>& bodies,
                                               const std::vector<IBody*>& separators) = 0;
    // The pieces of the segment between the points where it crosses the
    // sheets, in order; `crosses` tells whether it crosses any.
    virtual bool FindLineSheetsIntersections(std::vector<LINE>& pieces, bool& crosses, const LINE& line,
                                             const std::vector<IBody*>& sheets) = 0;
    // Whether the edges make one chain; whether it is closed; whether every
    // joint joins exactly two edges.
    virtual bool AreEdgesConnected(const std::vector<IEdge*>& edges, PointerWrapper<bool> closed,
                                   PointerWrapper<bool> simple) = 0;
    virtual bool AllFacesAreCoplanar(const std::vector<IFace*>& faces) = 0;
    virtual bool AllFacesAreContiguous(const std::vector<IFace*>& faces) = 0;
    // Whether each face of the second list is the transformed face of the
    // first list at the same position.
    virtual bool AreFacesIdentical(const std::vector<IFace*>& first, const std::vector<IFace*>& second,
                                   const CTransf3D& transform) = 0;
    // Whether the faces, turned half a turn about the line, fall on faces of the list.
    virtual bool ArePlanarFacesSymmetricalAboutLine(const std::vector<IFace*>& faces, const CPos3D& start,
                                                    const CPos3D& end) = 0;
    // Solids: a common volume; other bodies: a common point.
    virtual bool DoBodiesIntersect(IBody* first, IBody* second) = 0;
    // Whether the bodies share a volume or an area, or faces of the two
    // overlap (as DoFaceOverlaping).
    virtual bool DoSheetsOverlap(IBody* first, IBody* second) = 0;
    // Classification of faces against solids (a point inside each face is
    // tested): on the boundary of one of the solids and inside none.
    virtual bool IsFaceOnBoundaryOfGivenSolids(IFace* face, const std::vector<IBody*>& solids) = 0;
    virtual bool AreFacesOnBoundaryOfGivenSolids(FaceFlagList& faces, const std::vector<IBody*>& solids) = 0;
    // Flags stay true for faces inside none of the solids.
    virtual bool ClassifyFacesAgainstGivenSolids(const std::vector<IBody*>& solids, FaceFlagList& faces) = 0;
    // Whether every face of the sheet lies on the boundary of a candidate.
    virtual bool IsSheetOnBoundary(IBody* sheet, const std::vector<IBody*>& candidates, double tolerance,
                                   double angularTolerance) = 0;

    // ---- files ----
    // Writes the bodies to a file whose kind follows its extension: ".step"
    // or ".stp" STEP, ".iges" or ".igs" IGES, ".brep" the plain geometry,
    // ".stl" facets, anything else the kernel's own body file (the bodies
    // with their IDs, names and attributes). `unitName` names the model unit
    // and `unitsPerMeter` is the number of model units in one metre; the
    // transform is applied to what is written. The version numbers and the
    // remaining integers are kept for the callers.
    virtual bool ExportBodiesToFile(const char* path, int majorVersion, int minorVersion, int option,
                                    const std::vector<IBody*>& bodies, int mode, const AString& unitName,
                                    double unitsPerMeter, const CTransf3D& transform, int option2,
                                    int option3) = 0;
    // Reads the bodies of any of those files (the kind is found from the
    // content and the extension) with the name of the unit their lengths are
    // in. False, with no body, for a missing, empty or damaged file.
    virtual bool ImportBodiesFromFile(const char* path, std::vector<IBody*>& bodies, AString& unitName) = 0;
    // Reads a STEP, IGES or BRep file under the options: healing, the model
    // check, the joining of loose faces and the keeping of free sheets. The
    // vertices on no edge come back as points, not as a body. Other kinds
    // are read as ImportBodiesFromFile reads them. False, with nothing in
    // the result, when the file does not read or no body is left.
    virtual bool ImportCADFile(const char* path, const CadImportOptions& options, CadImportResult& result) = 0;
    // The kernel's own body file: bodies with their order, IDs, names,
    // attributes and unit. `flag` is kept for the callers.
    virtual bool SaveBodiesToFile(const AString& fileName, const std::vector<IBody*>& bodies, bool flag,
                                  const AString& unitName, double unitsPerMeter) = 0;
    // The same written into a block.
    virtual bool SaveBodiesToFile(io::CBlock& block, const std::vector<IBody*>& bodies, int flag,
                                  const AString& unitName, double unitsPerMeter) = 0;
    // Reads what SaveBodiesToFile wrote; answers an io::ReadError (0 when
    // everything was read; negative, with no body, when the data is damaged).
    virtual int RestoreBodiesFromFile(const AString& fileName, std::vector<IBody*>& bodies, AString& unitName) = 0;
    // The block form; `bodiesByID` receives the bodies under their IDs and
    // `bodyIDs` the IDs in order.
    virtual int RestoreBodiesFromFile(const io::CBlock& block, std::vector<IBody*>& bodies,
                                      std::map<id::ID, IBody*>& bodiesByID, std::vector<id::ID>& bodyIDs,
                                      AString& unitName, double& unitsPerMeter) = 0;

    // ---- meshing ----
    // One conforming triangulation of all the bodies together (see
    // ConformingTriangulation): `surfaceTolerance` is the largest distance
    // between a triangle and its surface (0: chosen from the bodies' size),
    // `normalTolerance` the largest angle in degrees between neighbouring
    // triangle normals (0: the kernel's choice); keys start at `firstKey`.
    // The bodies are not changed. False, with an empty result, when the
    // bodies cannot be split against each other or triangulated.
    virtual bool GetConformingTriangulation(const std::vector<IBody*>& bodies, double surfaceTolerance,
                                            double normalTolerance, int firstKey,
                                            ConformingTriangulation& result) = 0;

    // Gives the kernel object back. Bodies made by it stay usable.
    virtual void ReleaseKernel() = 0;

protected:
    INativeKernel() = default;
    ~INativeKernel() = default;
};
