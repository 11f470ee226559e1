#pragma once
// bsm_mesh: the surface mesh. It owns the points, line segments, elements
// (triangles and rectangles), facets and wire bonds of one triangulated
// surface, the indexes that find them, a point octree, statistics, an error
// list and the optional true mid points of curved edges.
//
// Entities are created only through the virtual factories and enter or leave
// the mesh only through the issue and unissue operations; a derived mesh
// replaces the factories and the issue/unissue hooks. Watchers on the mesh's
// bulletin board are told of each issued or unissued point, segment, triangle
// and facet.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "bsmmesh/bsm_base.h"
#include "bsmmesh/bsm_element.h"
#include "bsmmesh/bsm_facet.h"
#include "bsmmesh/bsm_lineseg.h"
#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_rectangle.h"
#include "bsmmesh/bsm_refine_data.h"
#include "bsmmesh/bsm_triangle.h"
#include "bsmmesh/bsm_wire_bond.h"
#include "bsmmesh/bulletin_board.h"
#include "bsmmesh/master_slave_pair.h"
#include "containers/level_bitmap.h"
#include "containers/octree.h"
#include "containers/page_memory.h"
#include "containers/simple_hash.h"
#include "halvane/AString.h"
#include "halvane/TokenStream.h"

class bsm_mesh;
class bsm_stats;
class PECPt_watcher;
class IProgressMonitor;
class MeshProgressClient;

// One error record of a mesh's error list.
class bsm_err_code {
public:
    bsm_err_code(int errorCode, const AString& errorText) : code(errorCode), text(errorText) {}
    virtual ~bsm_err_code() = default;
    int code;
    AString text;
};

// The name of the recording file for a base name: "%s_%d.loops" with the
// first index from 1 whose file does not exist (200 when 1 to 199 all exist).
// False when the name would not fit the 200-character name buffer.
bool ChooseRecordingFileName(const std::string& base, std::string& name);

// The circumcircle of a triangle's nodes in the x-y plane (the z values must
// agree unless skipZCheck); false for a degenerate triangle.
bool bsm_triangle_Circumcircle(const bsm_triangle* t, double& cx, double& cy, double& r2, bool skipZCheck);

enum SwapTestResult { swap_error = 0, should_not_swap = 1, swap_neutral = 2, should_swap = 3 };

using bsm_point_tree = OctTree<bsm_point*, 8>;
using bsm_point_tree_iterator = OctNodeBoxIterator<bsm_point*, 8>;
// Client swap test: (edge, skip-quality flag, mesh, verbose) -> 1 forbids the swap.
using bsm_client_swaptest_fn = int (*)(bsm_lineseg* edge, bool skipQuality, bsm_mesh* mesh, bool verbose);
// Callback handed to the verification checks: (mesh, kind, element, edge 1, edge 2, point).
using bsm_verify_fn = void (*)(bsm_mesh* mesh, int kind, bsm_element* element, bsm_lineseg* edge1,
                               bsm_lineseg* edge2, bsm_point* point);

using bsm_facet_hash = simple_hash<bsm_facet, bsm_facet_hash_traits>;
using bsm_lineseg_hash = simple_hash<bsm_lineseg, bsm_lineseg_hash_traits>;
using bsm_element_hash = simple_hash<bsm_element, bsm_element_hash_traits>;
using bsm_master_slave_hash = simple_hash<master_slave_pair, master_slave_pair_hash_traits>;
using bsm_wire_bond_list = std::list<bsm::refptr<bsm_wire_bond>>;

class bsm_mesh : public bsm_base {
public:
    // A new empty mesh; an empty name gives "./unnamed". A positive MinD
    // overrides the process-wide MinD and fixes it.
    bsm_mesh(const AString& meshName, double minD);
    // A copy of the source: points (same ids), facets with their elements
    // (same ids, preserved edge flags) and wire bonds.
    bsm_mesh(const bsm_mesh& source);
    bsm_mesh& operator=(const bsm_mesh&) = delete;
    ~bsm_mesh() override;

    // ---- Virtual operations ----
    // A new plain bsm_mesh with that name, holding one reference.
    virtual bsm::refptr<bsm_mesh> NewMesh(const AString& meshName);
    // Refinement by longest-edge bisection (none on a mesh with rectangles).
    // Uniformity: passes of 10% growth, breaking the longest edge, until the
    // longest edge is below maxMeanRatio times the mean (at most 250 passes;
    // a positive size limit ends it once exceeded). Quality: passes that break
    // every triangle whose smallest angle is at or below minAngleDeg unless its
    // altitude is at most MinD times the altitude ratio (10 when 0 or less);
    // a size limit of 0 or less means max(500 x elements, 2000).
    virtual bool RefineForUniformity(double maxMeanRatio, int sizeLimit);
    virtual bool RefineElementListForUniformity(const std::vector<bsm_triangle*>& list, int sizeLimit);
    virtual bool RefineFacetListForQuality(const std::vector<bsm_facet*>& facets, double minAngleDeg,
                                           double minAltitudeRatio, int sizeLimit);
    virtual bool RefineFacetForQuality(bsm_facet* facet, double minAngleDeg, double minAltitudeRatio, int sizeLimit);
    virtual bool RefineForQuality(double minAngleDeg, double minAltitudeRatio, int sizeLimit);

    // ---- Wire bonds in the files and on the facets ----
    // Each wire that crosses a facet gives at most one crossing per facet and
    // call: the wire's AddFacetCrossing turns it into a mesh point and a
    // refinement point. True.
    virtual bool IntersectWiresWithFacets();
    // ".wbd": per wire "wire <name>", its points "p i <id>" (or "p c x y z"
    // on reading; one form per wire) and "end_wire". No wires: no file; a
    // missing or empty file reads as success; a garbled one is a read error
    // (1210, with its line) and false.
    virtual bool WriteWbdFile(const AString& baseName);
    virtual bool ReadWbdFile(const AString& baseName);
    virtual bool WriteWireToStream(CToken_ostream& out, bsm_wire_bond* wire);
    // byId is cleared when the wire was given by positions.
    virtual bool ReadWireFromStream(CToken_istream& in, bsm_wire_bond* wire, bool& byId);
    virtual bool WriteWiresToStream(CToken_ostream& out);
    virtual bool ReadWiresFromStream(CToken_istream& in);
    // The "wires" block: one sub-block per wire named after it, a function
    // "w" (id) per point ("p" with id and position on reading); values named
    // "i", "x", "y", "z" when `named`.
    virtual bool WriteWiresBlock(io::CBlock& block, bool named);
    virtual bool ReadWiresBlock(const io::CBlock& block, bool named);
    virtual bool WriteWireBlock(io::CBlock& block, bsm_wire_bond* wire, bool named);
    virtual bool ReadWireBlock(const io::CBlock& block, bsm_wire_bond* wire, bool named);
    // ---- Old mesh file set ----
    // "<base>.pnt" (points, box and MinD), "<base>.fac" (elements and the
    // true-midpoint sections), "<base>.mfc" (facet attributes) and ".wbd";
    // an empty base name takes the mesh's name. Values in the files are SI.
    // Writers renumber points and elements 1, 2, ... in list order unless the
    // mesh keeps its entity ids. Failures go into the error list: 1030/1190
    // (cannot open), 1200 (write failed), 1210 (read failed: the file name,
    // the line and the reason), 1230 (a record without facet part 1).
    bool WriteOldMesh(const AString& baseName);
    virtual bool ReadOldMesh(const AString& baseName);
    virtual bool WriteMfcFile(const AString& baseName);
    virtual bool WriteFacFile(const AString& baseName);
    virtual bool WritePntFile(const AString& baseName);
    virtual bool ReadMfcFile(const AString& baseName);
    virtual bool ReadPntFile(const AString& baseName);
    virtual bool ReadFacFile(const AString& baseName);
    bool WriteTrueMidPointSections(CToken_ostream& out);
    bool ReadTrueMidPointSections(CToken_istream& in);
    // ---- Mesh block file ----
    // "<name>.msh" (".msh" added to a name without extension; the mesh's name
    // when empty): one block of the given name with "verbose" (the flags),
    // sub-blocks "points" (box, n_points, a vector p[id x y z] per point),
    // "elements" (t/r[id nodes... facet edge-flag-bits]; the bits only when an
    // edge is preserved), "facets" (f(name, type, f, object2did,
    // inside_solid_id, outside_solid_id)) and "wires". The block replaces a
    // block of the same name in the file. Reading answers 0, or -2 for a
    // missing file or block, a bad block or a failed part.
    bool WriteMshFile(const AString& fileName, const AString& blockName, bool switchA, int flags, bool switchB);
    int ReadMshFile(const AString& fileName, const AString& blockName);
    bool FillMshBlock(io::CBlock& block, int flags);
    int ReadMshBlock(const io::CBlock& block);
    virtual bool WritePointsBlock(io::CBlock& block, int flags);
    virtual bool WriteElementsBlock(io::CBlock& block, int flags);
    virtual bool WriteFacetsBlock(io::CBlock& block, int flags);
    virtual bool WriteFacetAttributes(io::CBlock_func& f, bsm_facet* facet, int flags);
    virtual bool ReadPointsBlock(const io::CBlock& block, int verbose);
    virtual bool ReadElementsBlock(const io::CBlock& block, int verbose);
    virtual bool ReadFacetsBlock(const io::CBlock& block, int flags);
    virtual bsm_facet* ReadFacetAttributes(const io::CBlock_func& f, int flags);
    AString MshFileName(const AString& fileName) const;

    // ---- Streamed mesh and user data ----
    // The same content as the block on a token stream, without unit
    // conversion; element ids are always renumbered and the element vectors
    // always carry the edge flag bits. Reading answers 0, 1 (the name or the
    // closing marker differs), 2 (no block start) or -2 (a part failed).
    bool WriteMeshToTokenStream(CToken_ostream& out, const AString& blockName);
    int ReadMeshFromTokenStream(CToken_istream& in, const AString& expectedName);
    virtual bool WritePointsToStream(CToken_ostream& out);
    virtual bool WriteElementsToStream(CToken_ostream& out);
    virtual bool WriteFacetsToStream(CToken_ostream& out);
    virtual bool ReadPointsFromStream(CToken_istream& in);
    virtual bool ReadElementsFromStream(CToken_istream& in);
    virtual bool ReadFacetsFromStream(CToken_istream& in);
    // "k <kind> <key>" records (1 point id, 2 segment end ids, 3 element node
    // ids) of the entities of the context's kind that have user data.
    bool WriteEntityUserData(CToken_ostream& out, UserDataContext& context, bool writeKeys);
    bool ReadEntityUserData(CToken_istream& in, UserDataContext& context);
    virtual bool ReadUserDataHook(CToken_istream& in, const UserDataContext& context) { return true; }
    virtual bool WriteUserDataHook(CToken_ostream& out, const UserDataContext& context) { return true; }
    // Bytes the ".msh" block would take as the stream writes it.
    size_t EstimateMshBinarySize(const CToken_ostream& out, const AString& blockName);

    // ---- Mesh v6 file set and the pseudo drawing file ----
    // Type 1: the old mesh file set. Types 2 to 4: points ".pts" (".spt" for
    // 3 and 4), lines ".lin" (type 2 only) and triangles ".tri" (".sti"),
    // coordinates multiplied by the scale (a scale of 0 or less on reading:
    // the one in the point file). The base name "noname" when empty. A point
    // off z = 0 carries "z <value>" after its weight and a triangle "f <facet
    // id>" after its object id, so that heights and facet ids survive.
    bool WriteMeshV6(const AString& baseName, double scale, double xlo, double ylo, double xhi, double yhi, int type);
    bool ReadMeshV6(const AString& baseName, double scale, int type);
    // Numbers points from the first point id (0 when null) and elements from
    // the first element id (1 when null) in list order; the next free
    // numbers are handed back through the pointers.
    bool RenumberForMeshV6(int* firstPointId, int* firstElementId);
    bool WritePtsFile(const AString& baseName, double scale, int type, const double box4[4]);
    bool WriteLinFile(const AString& baseName, int type);
    bool WriteTriFile(double scale, const AString& baseName, int type);
    bool ReadPtsFile(const AString& baseName, double scale, int type);
    bool ReadTriFile(const AString& baseName, int type);
    bool ReadLinFile(const AString& baseName, int type);
    // "<base>.sm2": an empty drawing of the given extent; never overwrites.
    bool WritePseudoSm2File(const AString& baseName, double x1, double y1, double x2, double y2);

    // The points of a wire in order.
    static std::vector<bsm_point*> WireBondPoints(const bsm_wire_bond* wire);
    // Records a point for the later refinement steps of the generator.
    void AddRefinePoint(bsm_point* p);
    virtual void SetMeshFlag(int16_t flag) { mesh_flag = flag; }
    virtual int16_t GetMeshFlag() const { return mesh_flag; }
    // Factories: a new entity of the mesh's kind, not issued, no reference taken.
    virtual bsm_point* NewPoint(double x, double y, double z);
    virtual bsm_lineseg* NewLineSeg(bsm_point* p, bsm_point* q);
    virtual bsm_triangle* NewTriangle(bsm_point* p, bsm_point* q, bsm_point* r);
    virtual bsm_rectangle* NewRectangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s);
    virtual bsm_facet* NewFacet(int32_t facetId, int32_t type, const AString& facetName, int32_t object2did);
    virtual bsm_wire_bond* NewWireBond(const AString& wireName);
    // Notification hooks: nothing here, except NotifyElement, which forwards
    // to NotifyTriangle or NotifyRectangle.
    virtual void NotifyPoint(bsm_point* p);
    virtual void NotifyLineSeg(bsm_lineseg* seg);
    virtual void NotifyElement(bsm_element* e);
    virtual void NotifyTriangle(bsm_triangle* t);
    virtual void NotifyRectangle(bsm_rectangle* r);
    virtual void NotifyFacet(bsm_facet* f);
    virtual void NotifyWireBond(bsm_wire_bond* w);
    // Unissue hooks: called before the entity is taken out (and only when it
    // will be taken out). Issue hooks: called once the entity is in every
    // container and linked.
    virtual void OnUnissuePoint(bsm_point* p);
    virtual void OnUnissueLineSeg(bsm_lineseg* seg);
    virtual void OnUnissueElement(bsm_element* e);
    virtual void OnUnissueFacet(bsm_facet* f);
    virtual void OnUnissueWireBond(bsm_wire_bond* w);
    virtual void OnIssuePoint(bsm_point* p);
    virtual void OnIssueLineSeg(bsm_lineseg* seg);
    virtual void OnIssueElement(bsm_element* e);
    virtual void OnIssueFacet(bsm_facet* f);
    virtual void OnIssueWireBond(bsm_wire_bond* w);
    // Called by MovePoint before the point leaves its place.
    virtual void OnMovingPoint(bsm_point* p);
    virtual bool OnLineSegSplit(bsm_lineseg* oldSeg, bsm_lineseg* newSeg);
    virtual bool OnElementReplaced(bsm_element* oldElement, bsm_element* newElement);

    // Unissues the elements in turn, as UnissueElement of each would (and the
    // segments they leave without elements); the count unissued. On a plain
    // mesh that nobody listens to (NobodyListens) the hashes are updated once
    // at the end.
    int UnissueElements(const std::vector<bsm_element*>& elements);
    // A plain bsm_mesh (its hooks do nothing), without a board and without
    // the true-midpoint map: issuing and unissuing have no effect beyond
    // the mesh's own containers.
    bool NobodyListens() const;

    // ---- Board, statistics, visit marking, errors, units ----
    bulletin_board* GetBulletinBoard();
    bool HasBulletinBoard() const { return bboard != nullptr; }
    void DeleteBulletinBoard();
    double GetStatistic(int row, int column);
    bool PrintStatistics(std::wostream& os);
    void NewVisitStamp() { ++visit_stamp; }
    void MarkVisited(bsm_base* entity) const { entity->mark = visit_stamp; }
    bool IsVisited(const bsm_base* entity) const { return entity->mark == visit_stamp; }
    void AddError(int code, const AString& text);
    void AddErrorCode(int code) { AddError(code, AString()); }
    void SetUnitConversion(double factor);
    void SetProgressMonitor(IProgressMonitor* monitor) { progress_monitor = monitor; }

    // ---- Refinement machinery ----
    // The longest segment (the first of equal ones), or null.
    bsm_lineseg* LongestLineSeg() const;
    // Breaks an edge: a protected one into PiecesForProtectedEdge parts, any
    // other the edge SelectEdgeToBreakAround gives into 2.
    bool InsertBreakPoint(bsm_lineseg* edge);
    // Breaks the triangle through its longest-edge path until it no longer
    // exists (at most 100 breaks); false when a break fails.
    bool BreakTriangle(bsm_triangle* triangle);
    // Breaks the mesh triangle on the points of each entry (entries whose
    // triangle is gone are skipped) until a positive size limit is passed;
    // false when a break failed. The progress monitor may abort it.
    bool BreakTriangleList(const std::vector<bsm_triangle*>& list, int sizeLimit, bool verbose);
    // Longest over mean edge length (segments whose second preserved flag is clear).
    double MaxMeanEdgeLengthRatio();
    // Splits an edge into equal parts from its From point unless its second
    // preserved flag is set (false then, nothing changed); the parts keep the
    // edge's preserved flags and the triangles around are swapped where that
    // improves them.
    bool BreakLineSeg(bsm_lineseg* seg, int pieces);
    // Splits the triangles of a segment at a position on it; the new point or null.
    bsm_point* SplitLineSegAt(bsm_lineseg* seg, const bsm_pos& position);

    // ---- Verification ----
    // Checks the links between points, segments, elements, facets and the
    // indexes (level 1) and, with level2, points in or on other elements,
    // crossing segments and non-coplanar neighbours of unpreserved edges.
    // Verbosity 0 logs almost nothing, 1 each error and the summary, 2 the
    // details. True when no error was found.
    bool VerifyMesh(bool level2, int verbosity, bool allowFreePoints);
    // The element on these four points when it is a rectangle, else null.
    bsm_rectangle* FindRectangleElement(bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s) const;

    // ---- Recording of operations ----
    // With BSMMESH_RECORD set, every mesh constructed records its operations
    // into "<value>_<n>.loops" (the first free n from 1; 200 when all are
    // taken), beginning with the version block. Only the outermost recordable
    // operation records its line: a RecordingGuard saves command_recorded and
    // puts it back when its scope ends, also by an exception.
    class RecordingGuard {
    public:
        explicit RecordingGuard(bsm_mesh& mesh) : m_mesh(mesh), m_saved(mesh.command_recorded) {}
        ~RecordingGuard() { m_mesh.command_recorded = m_saved; }
        RecordingGuard(const RecordingGuard&) = delete;
        RecordingGuard& operator=(const RecordingGuard&) = delete;

    private:
        bsm_mesh& m_mesh;
        bool m_saved;
    };
    // Opens the recording file and writes its header; false when recording
    // already runs, the base name is too long or the file cannot be created.
    bool StartRecording(const AString& baseName);
    // Appends one line as it stands and flushes the file.
    bool RecordCommand(const AString& line);
    // The protocol of a recordable operation (under its RecordingGuard): the
    // line (or lines) is recorded when the mesh records and no enclosing
    // operation has recorded; then command_recorded is set. True when recorded.
    bool RecordOperation(const AString& line);
    bool RecordOperationLines(const std::vector<AString>& lines);

    // ---- Issuing and unissuing ----
    bsm_point* IssuePoint(double x, double y, double z, bool useTree, bool forceNew);
    // IssuePoint(x, y, z, true, true) after a search of the point octree at
    // the position (FindWithin): `leaf` is the leaf it gave, where the point
    // goes without a second walk; `searched` is its tolerance when it found
    // nothing (the octree's own distance check is then left out when that
    // is at least MinD), else 0.
    bsm_point* IssueSearchedPoint(double x, double y, double z, bsm_point_tree::Node* leaf, double searched);
    // Issues points at the positions, in their order, as IssuePoint(x, y, z,
    // true, false) for each in turn would: `points` receives, per position,
    // the point issued, or the point already in the mesh or issued before it
    // within MinD that is reused; `made` tells which were issued here. With
    // a point octree, the positions enter it along a Hilbert curve (each
    // search and insertion then reads the cells the one before it read),
    // while the points are made, listed and numbered in the positions' order;
    // a position within MinD of another one or of a point already in the
    // mesh (or outside the octree) sends them all through IssuePoint.
    // `along` is the positions' SpatialOrder when the caller has it.
    void IssuePoints(std::span<const bsm_pos> positions, std::vector<bsm_point*>& points, std::vector<bool>& made,
                     const std::vector<size_t>* along = nullptr);
    bsm_lineseg* IssueLineSeg(bsm_point* p, bsm_point* q);
    // IssueLineSeg for two points the caller has just found no segment
    // joining: the look-up is not made again.
    bsm_lineseg* IssueNewLineSeg(bsm_point* p, bsm_point* q);
    bsm_triangle* IssueTriangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_facet* facet);
    // IssueTriangle for three distinct nodes the caller has just looked up
    // and found no triangle on: the look-up is not made again. sides, when
    // given, holds per edge i (node i to node i+1) the segment of this mesh
    // joining those nodes, or null where the caller knows none: a segment
    // given (that joins them) is taken without a look-up in the hash.
    bsm_triangle* IssueNewTriangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_facet* facet,
                                   bsm_lineseg* const* sides = nullptr);
    bsm_rectangle* IssueRectangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s, bsm_facet* facet);
    // id -1 asks for the next free id; an existing id returns that facet.
    bsm_facet* IssueFacet(int32_t type, const AString& facetName, int32_t object2did, int32_t facetId);
    bsm_wire_bond* IssueWireBond(const AString& wireName);
    // Issues the triangles of a triangulation built apart, in one pass: each
    // record names its nodes (issued points) and, per edge i (node i to node
    // i+1), the record on the other side or -1; the records must form a
    // triangulation (no two with the same nodes, every edge that two records
    // share linked both ways), as a triangulation builder's output does: it
    // is checked only for the faults named below. Every shared edge becomes one
    // segment; an edge the mesh already has is reused. The triangles go on
    // the facet in record order and each node links to one of them; hooks and
    // watchers hear of every segment and then every triangle once all are in
    // place. False, with nothing issued, for a bad record (a missing or
    // repeated node, a link out of range or one-sided) or a triangle the mesh
    // already has.
    struct TriangleRecord {
        bsm_point* nodes[3];
        int32_t across[3];
    };
    // With leftOut (one flag per record), on a plain mesh nobody listens to
    // and that holds no segment or element: a record flagged is issued and
    // unissued at once (its id, its segments' ids, its nodes in the facet's
    // box and the change counts taken, nothing made), and so are its
    // segments beside no record that stays; a segment beside one that stays
    // holds that one alone. The node links are those of the records that
    // stay (the caller sets the others' links). madeOut receives the
    // elements by record (null for one left out). With a facet it takes a
    // visit stamp of its own (the nodes are marked).
    bool IssueTriangulation(const std::vector<TriangleRecord>& records, bsm_facet* facet,
                            const std::vector<uint8_t>* leftOut = nullptr, std::vector<bsm_element*>* madeOut = nullptr);
    // Records in memory of their own (a large array is mapped on its own and
    // given back to the system as soon as it is freed).
    using TriangleRecordArray = std::vector<TriangleRecord, page_memory::HugePageAllocator<TriangleRecord>>;
    // The same, freeing the records once every entity is made (before the
    // hashes take them), so that the two do not take memory at once.
    bool IssueTriangulation(TriangleRecordArray&& records, bsm_facet* facet,
                            const std::vector<uint8_t>* leftOut = nullptr, std::vector<bsm_element*>* madeOut = nullptr);
    bool UnissuePoint(bsm_point* p);
    bool UnissueLineSeg(bsm_lineseg* seg);
    bool UnissueElement(bsm_element* e);
    bool UnissueFacet(int32_t facetId);
    bool UnissueWireBond(bsm_wire_bond* w);
    // Takes an element out and keeps a detached copy (a zombie) of it.
    bool KnockOutElement(bsm_element* e);
    // Issues every zombie again (with new ids) and empties the zombie list.
    bool ResurrectZombies();
    bool MergeFacets(int32_t fromId, int32_t toId);
    bool RenumberFacets(const std::vector<bsm_facet*>& facets);
    bool MovePointToEnd(bsm_point* p);
    bool MoveLineSegToTail(bsm_lineseg* seg);
    bool SubdivideWireSegment(bsm_wire_bond* wire, bsm_lineseg* seg, int count);

    // ---- Construction helpers ----
    // Removes the contents except the points (and the box).
    void Clear();

    // ---- Box and point octree ----
    void SetBoundingBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
    bsm_point_tree* CreatePointTree(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax,
                                    double tolerance);
    void SetPointTreeFilter(bool on);
    bsm_point_tree_iterator NewPointTreeIterator() const { return bsm_point_tree_iterator(); }
    bsm_point_tree_iterator& CollectPointsInBox(bsm_point_tree_iterator& it, double xmin, double ymin, double zmin,
                                                double xmax, double ymax, double zmax);
    void ExpandBoundingBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax,
                           bool replace);
    bool UpdatePointTree();

    // ---- Lookups and traversal ----
    bsm_point* GetPointById(int32_t pointId) const;
    bsm_lineseg* FindLineSeg(const bsm_point* p, const bsm_point* q, bool searchWires = false) const;
    // Asks for the memory FindLineSeg(p, q) will read, in the steps of
    // simple_hash::Prefetch.
    void PrefetchLineSeg(const bsm_point* p, const bsm_point* q, int step) const
    {
        if (p && q)
            lineseg_hash.Prefetch(bsm_lineseg_hash_traits::KeyOf(p, q), bsm_lineseg_hash_traits::TagOf(p, q), step);
    }
    // Before look-up i of a run of n FindLineSeg calls, ends(j) giving the two
    // points of look-up j: asks for the bucket of look-up i + 12, the entries
    // of look-up i + 8 and the segment of look-up i + 4, so that the
    // look-ups of a long run overlap their waits for memory.
    template <class Ends>
    void PrefetchLineSegsAhead(size_t i, size_t n, Ends&& ends) const
    {
        constexpr size_t kAhead[3] = {12, 8, 4};
        for (int step = 0; step < 3; ++step)
            if (i + kAhead[step] < n) {
                const auto [p, q] = ends(i + kAhead[step]);
                PrefetchLineSeg(p, q, step);
            }
    }
    bsm_element* FindTriangle(bsm_point* p, bsm_point* q, bsm_point* r) const;
    bsm_element* FindRectangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s) const;
    bsm_facet* GetFacetById(int32_t facetId) const;
    bsm_wire_bond* FindWireBondByName(const AString& wireName) const;
    int NumWireBonds() const { return static_cast<int>(wire_bond_list.size()); }
    bsm_point* FirstPoint() const;
    bsm_point* NextPoint(const bsm_point* p) const;
    bsm_lineseg* FirstLineSeg() const;
    bsm_lineseg* NextLineSeg(const bsm_lineseg* seg) const;
    bsm_element* FirstElement() const;
    bsm_element* NextElement(const bsm_element* e) const;
    bsm_wire_bond_list::iterator WireBondsBegin() { return wire_bond_list.begin(); }
    bsm_wire_bond_list::iterator WireBondsEnd() { return wire_bond_list.end(); }
    void Dump(int level) const;
    AString SummaryText() const;

    // ---- Point location and neighbourhoods ----
    bsm_point* FindNearestPoint(const bsm_point* p);
    // The point nearest to the position among those strictly closer than
    // `tolerance`, or null: only the octree's cells within the tolerance are
    // read.
    bsm_point* FindPointWithin(const bsm_pos& p, double tolerance) const;
    bsm_point* FindPointAt(double x, double y, double z);
    bool IsPointInTree(bsm_point* p) const;
    bool HasPointNear(const bsm_point* p);
    bool HasPointNearXYZ(double x, double y, double z);
    bool GetConnectedElemList(std::vector<bsm_element*>& list, bsm_point* p) const;
    bool GetConnectedPointList(std::vector<bsm_point*>& list, bsm_point* p);
    bool CheckPointMove(bsm_point* p, const bsm_pos& newPosition) const;
    bool MovePoint(bsm_point* p, double x, double y, double z, bool inTree);
    // The "ink blot" search for the element that contains a position. With a
    // start element (one of the mesh's), the search first walks from it,
    // which is quick when the start lies near the position (points inserted
    // one after another along a curve).
    bsm_element* FindElementContaining(const bsm_pos& position, bsm_element* start = nullptr);
    bool BuildPointIdMap();

    // ---- True mid points of curved edges ----
    void StartTrueMidPointMap();
    void StopTrueMidPointMap();
    bool KeepsTrueMidPoints() const { return keep_true_midpts; }
    // Throws cmu_text_error "true_midpt_map is not maintained" when the map is off.
    bsm_pos GetTrueMidPoint(const bsm_lineseg* seg, bool& found) const;
    void SetTrueMidPoint(const bsm_lineseg* seg, const bsm_pos& position);
    bool RemoveTrueMidPoint(const bsm_lineseg* seg, bool mustExist);
    bool ClearTrueMidPoints();
    bool UpdateTrueMidPoints(const bsm_pos& from, const bsm_pos& to, const bsm_pos& breakPoint,
                             const bsm_pos& trueMid, bsm_pos& breakOnCurve, bsm_pos& firstMid,
                             bsm_pos& secondMid) const;
    void AddIncompletelyPulledPoint(bsm_point* p);
    bool IsIncompletelyPulledPoint(const bsm_point* p) const;
    bool RemoveIncompletelyPulledPoint(bsm_point* p, bool mustExist);
    bool ClearIncompletelyPulledPoints();
    // Appends the chain of current segments that replaced the former edge p-q.
    bool AppendLineSeg(bsm_point* p, bsm_point* q, std::vector<bsm_lineseg*>& list);

    // ---- Edge swapping ----
    SwapTestResult SwapTest(bsm_lineseg* edge, bool skipQualityCheck, bool verbose);
    bool SwapEdge(bsm_lineseg* edge, bool pushNeighbours);
    void AddSwapCandidate(bsm_point* p, bsm_point* q);
    bsm_lineseg* FirstSwapCandidate() const;
    void RemoveSwapCandidate(bsm_point* p, bsm_point* q);
    bool SwapCandidates();
    bool SwapAllEdges();
    // Each unpreserved segment made a candidate by its ends, then the
    // candidates swapped: a whole-mesh pass that swaps as the work list would.
    bool SwapUnpreservedSegments();
    int NumSwapCandidates() const { return swap_candidates.Count(); }

    // ---- Members ----
    AString name;
    bool keep_entity_ids = false;
    bool reuse_file_ids = false;
    // min x, max x, min y, max y, min z, max z.
    double box[6];
    bsm_facet_hash facet_hash;
    bsm_facet_list facet_list;
    bsm_point_list point_list;
    std::unique_ptr<bsm_point_tree> point_tree;
    std::map<int32_t, bsm_point*> pt_id_map;
    int32_t pt_id_max = -1;
    int32_t pt_id_min = 0;
    bool pt_id_map_valid = false;
    bsm_lineseg_list lineseg_list;
    bsm_lineseg_hash lineseg_hash;
    // The candidate set: records by their point pair. The mesh owns the
    // records; swap_filled marks the buckets that hold one.
    bsm_lineseg_hash swap_candidates;
    bsm_client_swaptest_fn client_swaptest_fn = nullptr;
    bsm_master_slave_hash master_slave_pairs; // owns its records
    bsm_mesh_element_list element_list;
    bsm_mesh_element_list::iterator element_cursor; // new elements go in before it
    bsm_element_hash element_hash;
    int32_t num_triangles = 0;
    int32_t num_rectangles = 0;
    int32_t visit_stamp = 0;
    bsm_element_list zombie_list;
    // Keeps the facets of the zombies alive: a zombie's facet may leave the
    // mesh when its last element is knocked out.
    std::vector<bsm::refptr<bsm_facet>> zombie_facets;
    std::list<std::unique_ptr<bsm_err_code>> error_list;
    int16_t mesh_flag = 0;
    bsm_wire_bond_list wire_bond_list;
    int32_t change_count = 0;
    // Counts the other changes to the point and segment lists: a point or
    // segment moved to the back, the lists emptied at once. While neither
    // count moves, the segments in the list, their order and their ends are
    // as they were (a segment's ends never change while it is issued).
    int32_t list_order_count = 0;
    std::unique_ptr<bsm_stats> stats;
    bsm_verify_fn verify_callback = nullptr;
    bool recording = false;
    FILE* recording_file = nullptr;
    bool command_recorded = false;
    IProgressMonitor* progress_monitor = nullptr; // not owned
    std::unique_ptr<bulletin_board> bboard;
    bool skip_outer_facet = false;
    bool check_element_order = true;
    bool extra_level2_check = true;
    AString unit_conv_name;
    double unit_conv_factor = 1.0;
    double unit_conv_ratio = 1.0;
    bool in_si_units = true;
    bool keep_true_midpts = false;
    std::unique_ptr<PECPt_watcher> true_midpt_watcher;
    std::map<const bsm_lineseg*, bsm_pos> true_midpt_map;
    std::set<const bsm_point*> incompletely_pulled_pts;
    // Points the generator refines around (AddRefinePoint).
    std::vector<bsm::refptr<bsm_point>> refine_points;

    // ---- Point insertion into triangles and on segments ----
    // Each answers the new (or coinciding) mesh point, or null after a refusal
    // (with an error record 1270 or 1240 where the refusal is an error). A
    // refused location that would make degenerate triangles appends the
    // offending element to `refused` when one is given. With `swap` the edges
    // around the new point are swapped towards Delaunay before it returns.
    bsm_point* InsertPoint(const bsm_pos& position, bsm_element* element, bool swap,
                           std::vector<bsm_element*>* refused);
    bsm_point* InsertPointInTriangle(const bsm_pos& position, bsm_element* element, bool swap,
                                     std::vector<bsm_element*>* refused, bool ignoreTooSmall);
    // The same for a point of the mesh (a stitched body's vertex, say):
    // answers that point, or null after a refusal, also when the point is
    // a node of the triangle. A triangle of the split that the point holds
    // on the triangle's facet already is kept; one on another facet refuses
    // the split.
    bsm_point* InsertPointInTriangle(bsm_point* point, bsm_element* element, bool swap,
                                     std::vector<bsm_element*>* refused, bool ignoreTooSmall);
    bsm_point* InsertPointOnLineSeg(const bsm_pos& position, bsm_lineseg* seg, bool swap,
                                    std::vector<bsm_element*>* refused);
    bsm_point* InsertEdgePoint(const bsm_pos& position, bsm_lineseg* seg, bool swap,
                               std::vector<bsm_element*>* refused);
    bsm_point* InsertMultipleEdgePoint(const bsm_pos& position, bsm_lineseg* seg, bool swap,
                                       std::vector<bsm_element*>* refused);
    bool CheckTriangleTooSmall(bsm_triangle* t, const bsm_pos& position) const;
    bool CanSplitLineSeg(const bsm_pos& position, const bsm_lineseg* seg) const;
    // ---- Master/slave segment pairs ----
    // The pair whose first segment joins a and b, or null.
    master_slave_pair* FindMasterSlavePair(const bsm_point* a, const bsm_point* b) const;
    // Keeps a new pair of copies of first and second; answers false, keeping
    // nothing, when a pair whose first segment joins the same points is kept
    // already.
    bool AddMasterSlavePair(const bsm_lineseg& first, const bsm_lineseg& second, int kind);
    bool HasMatchingPoint(const bsm_pos& a, const bsm_lineseg* m, bsm_pos& image, const bsm_lineseg* r,
                          bool proportionalCheck);
    // ---- Refinement points ----
    bool AddRefinePoint(const bsm_pos& position);
    bool AddRefinePoints(std::vector<bsm::refptr<bsm_point>>& points);
    bsm_pos ComputeRefinePoint(bsm_triangle* t);
    bool AddRefinePointForElement(bsm_element* e);
    bool AddRefinePointsForElements(const std::vector<bsm_element*>& elements);
    bool InsertRefinePoints(std::vector<bsm::refptr<bsm_point>>& points, int elementLimit);
    bsm_element* LocateForRefinement(const bsm_pos& position, bsm_facet* facet, bsm_element* start = nullptr);
    // ---- Refinement to an element length ----
    bool RefineForElemLength(double target, int growthLimit, bsm_facet* facet);
    bool RefineFacetsForElemLength(const std::map<bsm_facet*, double>* targets, int growthLimit);
    bool RefinePreservedEdges(double target, bsm_facet* facet, bsm_facet* background, int growthLimit);
    bool CollectLongPreservedEdgesInFacet(bsm_facet* facet, double target, std::vector<bsm_point_pair>& list);
    bool CollectLongPreservedEdgesInMesh(double target, bsm_facet* background, std::vector<bsm_point_pair>& list);
    bool CollectLongPreservedEdgesForFacetTargets(bsm_facet* background, std::vector<bsm_point_pair>& list,
                                                  const std::map<bsm_facet*, double>& targets);
    bool BreakLongPreservedEdges(const std::vector<bsm_point_pair>& list, double target,
                                 const std::map<bsm_facet*, double>* targets, int growthLimit);
    bool RefineUnpreservedEdges(double target, bsm_facet* facet, bsm_facet* background, int growthLimit);
    bool RefineUnpreservedEdgesInFacet(bsm_facet* facet, double target, int growthLimit);
    // The facet of an element at the mesh point nearest to the box's upper corner.
    bsm_facet* FindBackgroundFacet();
    // ---- Edge meshing into rectangles ----
    bool EdgeMesh(double boundaryLength, double layerThickness, bsm_facet* facet);
    // ---- Matched boundaries ----
    // Gives each master segment and its slave corresponding points at the same
    // fractions and pairs the pieces (bsm_matching.h); deletes the segments.
    bool MatchBoundaryLists(std::vector<bsm_lineseg*>& masters, std::vector<bsm_lineseg*>& slaves);
    // Reads "<base>.mln" and matches its pairs; false when the file cannot be
    // read; a failed match adds error 1143 and throws "matching_boundary_failed".
    bool ApplyMatchingBoundaryFile(double scale, const std::string& baseName);
    bool MatchBoundarySegments(const bsm_pos& m1, const bsm_pos& m2, const bsm_pos& s1, const bsm_pos& s2);
    bsm_lineseg* FindPartnerLineSeg(const bsm_lineseg* seg, bool& sameDirection);

    // Pending refinement points, in the order they were added.
    std::list<bsm::refptr<bsm_refine_data>> refine_list;
    // Set by the initial mesh builder while it inserts points.
    bool initial_meshing = false;
    // The host's progress client of the long operations, or null (not owned).
    MeshProgressClient* progress_client = nullptr;
    // Set by the "elem_length" command: the mesh-wide refinement leaves the
    // background (super-hull) facet alone.
    uint8_t background_facet_flag = 0;

protected:
    // Takes a segment out of the true-midpoint map, the hash and the list
    // once its hooks and watchers have heard of it (the caller holds it).
    void TakeOutLineSeg(bsm_lineseg* seg);
    // Takes an element out of the hash and the list (the caller holds it),
    // once it has left its facet, nodes and segments.
    void TakeOutElement(bsm_element* e);
    // Takes a point out of the pulled-point set, the id map and the list (the
    // caller holds it), once it has left the point octree.
    void TakeOutPoint(bsm_point* p);

private:
    // IssueTriangulation; `freed`, when given, is the records' own vector,
    // emptied once they are read.
    bool IssueTriangulationOf(std::span<const TriangleRecord> records, bsm_facet* facet,
                              const std::vector<uint8_t>* leftOut, std::vector<bsm_element*>* madeOut,
                              TriangleRecordArray* freed);
    // The two forms of InsertPointInTriangle: the point given, else one
    // issued at the position once the triangle takes it.
    bsm_point* SplitTriangleAt(const bsm_pos& position, bsm_point* given, bsm_element* element, bool swap,
                               std::vector<bsm_element*>* refused, bool ignoreTooSmall);
    // A new point at the position, listed and numbered, entered into the
    // octree (with `tree`) from `leaf` as InsertFound enters it.
    bsm_point* IssueNewPoint(double x, double y, double z, bool tree, bsm_point_tree::Node* leaf, double searched);
    // Points and elements read from a file.
    void StartPointIdMap(int count);
    bsm_point* IssueFilePoint(int pid, double x, double y, double z);
    bool FinishFilePoints(const double* fileBox);
    bsm_element* IssueFileElement(int nodes, int eid, const int ids[4], int fid, int bits, bool assertFacet);
    void StartRecordingFromEnvironment();
    void CloseRecording();
    // AddSwapCandidate for a segment of the mesh at hand; with testNow, a
    // record it makes carries the swap test's answer for the segment.
    void AddSwapCandidateOf(bsm_lineseg* segment, bool testNow = false);
    // Whether a whole-mesh pass would swap nothing, the segments tested in
    // list order (counted as the pass would count them when it would not).
    bool NoSegmentWouldSwap();
    // SwapTest without counting the call.
    SwapTestResult TestSwap(bsm_lineseg* edge, bool skipQualityCheck, bool verbose);
    // Drops the answer carried by the record of the pair, if any.
    void ForgetSwapVerdict(bsm_point* p, bsm_point* q);
    // Whether the records' answers hold (inside SwapAllEdges only).
    bool swap_verdicts_live = false;
    void DropSwapCandidate(bsm_lineseg* record);
    void ClearSwapCandidates();
    level_bitmap swap_filled;

    void InitMembers();
    void Post(int event, void* entity)
    {
        if (bboard)
            bboard->Inform(event, entity);
    }
    void InsertElement(bsm_element* e, bsm_facet* facet, bsm_point* const* nodes, int n,
                       bsm_lineseg* const* sides = nullptr);
    void InsertFacet(bsm_facet* f);
    bool ReissueFacet(bsm_facet* f);
    static bool PointPosition(bsm_point** slot, double& x, double& y, double& z);
    static bool PointHasNoElement(bsm_point** slot);
};

// The walks in issue order run over every entity of a mesh in many passes,
// so they are inline.
inline bsm_point* bsm_mesh::FirstPoint() const { return point_list.empty() ? nullptr : point_list.front().get(); }
inline bsm_point* bsm_mesh::NextPoint(const bsm_point* p) const
{
    return p && p->has_list_pos ? bsm_point_list::next(p) : nullptr;
}
inline bsm_lineseg* bsm_mesh::FirstLineSeg() const { return lineseg_list.empty() ? nullptr : lineseg_list.front().get(); }
inline bsm_lineseg* bsm_mesh::NextLineSeg(const bsm_lineseg* seg) const
{
    return seg && seg->has_list_pos ? bsm_lineseg_list::next(seg) : nullptr;
}
inline bsm_element* bsm_mesh::FirstElement() const { return element_list.empty() ? nullptr : element_list.front().get(); }
inline bsm_element* bsm_mesh::NextElement(const bsm_element* e) const
{
    return e && e->has_list_pos ? bsm_mesh_element_list::next(e) : nullptr;
}
