#pragma once
// A seeded random walk of modelling commands over one design on the real
// kernel, as a user would make them: primitives (in the working coordinate
// system, which may be a face coordinate system), booleans with and without
// the originals kept, transforms, clones and duplicates, fillets and
// chamfers, edits of box sizes and blend sizes under later operations, face
// coordinate systems, deletions, model-unit changes, undo, redo, and the
// design saved and loaded into a fresh manager (the walk goes on there).
//
// After every step it checks that
//   - undo back to any earlier point gives that point's stored design (the
//     ID server's state aside: IDs handed out stay used) and its bodies, and
//     redo gives the later point's, byte for byte;
//   - a design saved and loaded stores the same text and has the same bodies;
//   - a command that fails leaves the stored design and the bodies as they
//     were, and keeps no undo step;
//   - undo, redo, save and load raise no assertion;
//   - with SOLIDRA_WALK_REGENERATE set, after every step as well: the stored
//     design loaded into a fresh manager has the session's text and bodies.
// The same seed gives the same walk: a failure names the seed and lists the
// steps taken.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

class CGeometryManager;
class CGeomOperationsManager;
class CPart;
class CUndoStepRecorder;

class ModelWalk {
public:
    // Makes a fresh, initialised manager whose undo manager is the recorder.
    using ManagerFactory = std::function<CGeometryManager*(CUndoStepRecorder&)>;
    // Destroys a manager the factory made.
    using ManagerDisposer = std::function<void(CGeometryManager*)>;

    ModelWalk(ManagerFactory make, ManagerDisposer dispose, std::uint64_t seed);
    ~ModelWalk();
    ModelWalk(const ModelWalk&) = delete;
    ModelWalk& operator=(const ModelWalk&) = delete;

    // Takes `steps` more steps; empty when every invariant held, otherwise
    // what broke, with the seed and the steps taken.
    std::string Run(int steps);
    // Counts of what the walk did so far, by kind ("Subtract ok", "Fillet failed", ...).
    const std::map<std::string, int>& GetTally() const { return m_tally; }
    std::uint64_t GetSeed() const { return m_seed; }

private:
    struct Point;
    struct Body;
    enum class Outcome { kDone, kFailed, kSkipped };

    // ---- the design ----
    CGeomOperationsManager& Ops() const;
    std::vector<CPart*> TopLevelParts() const;
    std::vector<CPart*> PartsWithBodies() const;
    CPart* AnyPart(const std::vector<CPart*>& parts);
    Point Observe() const;
    std::string Describe(const Point& point) const;

    // ---- steps ----
    std::string Step();
    std::string Command(const std::string& name, const std::function<Outcome(std::string&)>& body);
    std::string UndoOrRedo(bool redo);
    std::string SaveAndLoad();
    // The stored design loaded into a fresh manager: empty when it has the
    // session's stored text and bodies.
    std::string CheckRegeneration();
    Outcome CreateBox(std::string& what);
    Outcome CreateCylinder(std::string& what);
    Outcome Boolean(std::string& what);
    Outcome Transform(std::string& what);
    Outcome Clone(std::string& what);
    Outcome DuplicateMirror(std::string& what);
    Outcome DuplicateAlongLine(std::string& what);
    Outcome Blend(std::string& what);
    Outcome EditBox(std::string& what);
    Outcome EditBlend(std::string& what);
    Outcome FaceCS(std::string& what);
    Outcome DeletePart(std::string& what);
    Outcome DeleteLastOperation(std::string& what);
    Outcome DeleteCoordinateSystem(std::string& what);
    Outcome ChangeUnits(std::string& what);
    std::string SetWorkingCS();

    // ---- bookkeeping ----
    std::string Failure(const std::string& what) const;
    void Keep(const Point& point);
    int Pick(int n);
    double PickOf(std::initializer_list<double> values);

    ManagerFactory m_make;
    ManagerDisposer m_dispose;
    std::uint64_t m_seed;
    std::mt19937_64 m_random;
    std::unique_ptr<CUndoStepRecorder> m_undo;
    CGeometryManager* m_manager = nullptr;
    // m_points[i]: the design after the first i undo steps the recorder
    // keeps; m_cursor: the point the design is at.
    std::vector<Point> m_points;
    size_t m_cursor = 0;
    std::vector<std::string> m_log;
    std::map<std::string, int> m_tally;
};
