/*
 * Drives a geometry manager through random modelling steps and checks that undo, redo, failed
 * commands and reloads leave the model as expected. Run calls Step, which rolls a weighted choice
 * and either goes through Command, which wraps one modelling operation in an undo step, or calls
 * UndoOrRedo, SaveAndLoad or SetWorkingCS directly. States are compared as Points, taken by
 * Observe: the stored text plus a summary of the bodies. m_points runs parallel to the recorder's
 * steps and m_cursor marks the point the model stands at, so the two must move together. The
 * checks return an empty string when things hold and a description of the difference when they do
 * not.
 */
#include "ModelWalk.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <numbers>
#include <sstream>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/TransformationParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/BlendOperation.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/UndoStepRecorder.h"
#include "halvane/Block.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {
// Undo steps the walk's recorder keeps, as an editor's bounded undo history.
constexpr size_t kUndoLimit = 25;
// More top-level parts than this and the walk deletes rather than creates.
constexpr size_t kCrowd = 8;
// More operations than this in a part's history and the walk deletes its last one.
constexpr size_t kLongHistory = 10;

// The number goes in as metres with the millimetre unit beside it: 5 mm is passed as 0.005. The
// unit travels with the value, so the lengths here do not depend on the model's current units,
// which ChangeUnits alters during a walk.
Value Millimetres(double mm)
{
    return Value(mm / 1000, Units::kMillimeter);
}

// As with lengths, the number is in the base unit, here radians: 90 degrees is passed as about
// 1.5708.
Value Deg(double degrees)
{
    return Value(degrees * std::numbers::pi / 180, Units::kDegree);
}

Value Count(int n)
{
    return Value(static_cast<double>(n), Units::kNoUnits);
}

// The design's stored text; without the ID server's state when asked.
std::string StoredText(CGeometryManager& manager, bool withIDServer)
{
    io::CBlock design(L"Design");
    if (!manager.Write(design))
        return "(the design does not write)";
    std::string text = io::BlockToText(design);
    if (withIDServer)
        return text;
    // Cuts from "IDRange(" to the end of the line but leaves the line break, so the line numbers
    // FirstDifference reports still match the full text. On a last line without a break, find
    // gives npos and erase simply runs to the end. The search resumes at the same place, since the
    // text found there is gone.
    for (size_t at = text.find("IDRange("); at != std::string::npos; at = text.find("IDRange(", at))
        text.erase(at, text.find('\n', at) - at);
    return text;
}

// Takes over the handles: each is released here, so the pointers left in the list must not be used
// afterwards. Sorting makes the result independent of the order in which the body lists its faces,
// edges or vertices.
template <class Handle>
std::vector<int> SortedIDs(std::vector<Handle*>& list)
{
    std::vector<int> ids;
    for (Handle* h : list) {
        ids.push_back(h->GetID());
        h->Release();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string Join(const std::vector<int>& ids)
{
    // Gives "3,7,12" for three IDs and an empty string for none.
    std::ostringstream out;
    for (size_t i = 0; i < ids.size(); ++i)
        out << (i ? "," : "") << ids[i];
    return out.str();
}

// The messages posted after the first `from` of the queue, one a line.
std::string MessagesSince(IMessageManager* messages, size_t from)
{
    if (!messages)
        return std::string();
    // The queue is taken out to be read and put back below, so that reading the messages does not
    // use them up. When nothing was posted since `from`, the loop does not run and the text stays
    // empty.
    std::vector<TarvexMessage> queue = messages->SaveQueue();
    std::string text;
    for (size_t i = from; i < queue.size(); ++i)
        text += "\n  message: " + messages->FormatMessageText(queue[i]).ToUtf8();
    messages->RestoreQueue(std::move(queue));
    return text;
}

// The first line at which two texts differ, after the lines before it.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    constexpr size_t kContext = 6;
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    std::vector<std::string> before;
    // Both streams advance together, so the first unequal pair ends the search. When one text is a
    // prefix of the other, the shorter side is reported as "(end)".
    for (int line = 1;; ++line) {
        const bool ma = static_cast<bool>(std::getline(ia, la));
        const bool mb = static_cast<bool>(std::getline(ib, lb));
        // Reached with unequal texts when they differ only in a final line break: "a" and "a\n"
        // both read as the one line "a". Compare has already found them unequal, so the answer is
        // still non-empty and counts as a difference.
        if (!ma && !mb)
            return "(no difference)";
        if (!ma || !mb || la != lb) {
            std::string context;
            for (const std::string& l : before)
                context += "\n  same:     " + l;
            return "line " + std::to_string(line) + ":" + context + "\n  expected: " + (ma ? la : "(end)") +
                   "\n  found:    " + (mb ? lb : "(end)");
        }
        // Holds at most the last six equal lines: the seventh pushes out the first.
        before.push_back(la);
        if (before.size() > kContext)
            before.erase(before.begin());
    }
}
} // namespace

// What is compared of one top-level part's body. A part without a body keeps `has` false, a volume
// of 0 and empty lists. It is still listed, so a body that appears or vanishes shows up as a
// difference.
struct ModelWalk::Body {
    int part = 0;
    bool has = false;
    double volume = 0;
    std::vector<int> faces, edges, vertices;
};

// A state of the model as plain text and numbers. It holds no pointers into the model, so it stays
// usable after the manager it was taken from is disposed of.
struct ModelWalk::Point {
    std::string text; // without the ID server's state
    std::vector<Body> bodies;
};

// The recorder comes first because the factory needs it to make the manager. The state of the
// fresh model becomes the first point, the one that undoing back to the start is compared with.
// The same seed gives the same sequence of random numbers.
ModelWalk::ModelWalk(ManagerFactory make, ManagerDisposer dispose, std::uint64_t seed)
    : m_make(std::move(make)), m_dispose(std::move(dispose)), m_seed(seed), m_random(seed)
{
    m_undo = std::make_unique<CUndoStepRecorder>();
    m_undo->SetStepLimit(kUndoLimit);
    m_manager = m_make(*m_undo);
    m_points.push_back(Observe());
}

ModelWalk::~ModelWalk()
{
    // The undo steps refer to the model: they go first.
    m_undo.reset();
    if (m_manager)
        m_dispose(m_manager);
}

CGeomOperationsManager& ModelWalk::Ops() const
{
    return *m_manager->GetGeomOperationsManager();
}

// The map is ordered by ID, so the same model gives the same list and a seed picks the same part
// again. The list is a copy of the pointers only; the parts stay the model's, and a command that
// deletes one leaves its pointer here unusable.
std::vector<CPart*> ModelWalk::TopLevelParts() const
{
    std::vector<CPart*> parts;
    for (const auto& [id, part] : Ops().GetPartMap())
        parts.push_back(part);
    return parts;
}

// Blend and FaceCS use the body of the part they pick without testing it for null, and rely on
// this filter for that.
std::vector<CPart*> ModelWalk::PartsWithBodies() const
{
    std::vector<CPart*> parts;
    for (CPart* part : TopLevelParts())
        if (m_manager->GetMainInstance()->GetPartBody(part->GetID()))
            parts.push_back(part);
    return parts;
}

// Gives 0 to n - 1. For n of 1 or less it returns 0 without drawing a number, so callers have to
// rule out an empty list before indexing with the result. How many numbers a step draws thus
// depends on the model, and adding or moving a draw changes what a given seed replays.
int ModelWalk::Pick(int n)
{
    return n <= 1 ? 0 : static_cast<int>(m_random() % static_cast<std::uint64_t>(n));
}

// The list must hold at least one value, as index 0 is read even for an empty one. A value given
// twice would be twice as likely.
double ModelWalk::PickOf(std::initializer_list<double> values)
{
    return values.begin()[Pick(static_cast<int>(values.size()))];
}

// Null for an empty list, which the commands turn into a skipped step.
CPart* ModelWalk::AnyPart(const std::vector<CPart*>& parts)
{
    return parts.empty() ? nullptr : parts[Pick(static_cast<int>(parts.size()))];
}

// Reads whichever manager m_manager points to, which CheckRegeneration uses to observe a second
// one. The ID server's state is left out of the text and so plays no part when points are
// compared.
ModelWalk::Point ModelWalk::Observe() const
{
    Point point;
    point.text = StoredText(*m_manager, false);
    for (CPart* part : TopLevelParts()) {
        Body body;
        body.part = part->GetID();
        if (IBody* b = m_manager->GetMainInstance()->GetPartBody(part->GetID())) {
            body.has = true;
            // The volume is asked for only on bodies of kind 3; the others are recorded with 0.
            body.volume = b->GetKind() == 3 ? b->GetVolume() : 0;
            std::vector<IEditableFace*> faces;
            b->GetFaces(faces);
            body.faces = SortedIDs(faces);
            std::vector<IEditableEdge*> edges;
            b->GetEdges(edges);
            body.edges = SortedIDs(edges);
            std::vector<IEditableVertex*> vertices;
            b->GetVertices(vertices);
            body.vertices = SortedIDs(vertices);
        }
        point.bodies.push_back(std::move(body));
    }
    return point;
}

std::string ModelWalk::Describe(const Point& point) const
{
    std::ostringstream out;
    for (const Body& b : point.bodies) {
        out << "  part " << b.part;
        if (!b.has) {
            out << ": no body\n";
            continue;
        }
        char volume[40];
        // Ten significant digits are kept, so rounding noise beyond them does not count as a
        // difference: 1.00000000001 is written as 1. The comparison of bodies works on this text,
        // not on the doubles.
        std::snprintf(volume, sizeof volume, "%.10g", b.volume); // as stored measures are
        out << ": volume " << volume << " faces " << Join(b.faces) << " edges " << Join(b.edges) << " vertices "
            << Join(b.vertices) << "\n";
    }
    return out.str();
}

namespace {
// Empty when the two points hold the same design and bodies, else how they differ.
std::string Compare(const std::string& expected, const std::string& found)
{
    return expected == found ? std::string() : FirstDifference(expected, found);
}
} // namespace

// Reads the histories from the live model, so it shows the state after the step that went wrong,
// not the one before it. The log ends with that step, since steps are logged before their checks.
std::string ModelWalk::Failure(const std::string& what) const
{
    std::ostringstream out;
    out << what << "\nhistories (operation ID:type):\n";
    for (CPart* part : TopLevelParts()) {
        out << "  part " << part->GetID() << ":";
        for (CGeometryDependencyObject* op : part->GetOperationList())
            out << " " << op->GetID() << ":" << op->GetOperationType();
        out << "\n";
    }
    out << "seed " << m_seed << " (SOLIDRA_WALK_SEED=" << m_seed << " replays it), steps:\n";
    for (const std::string& step : m_log)
        out << "  " << step << "\n";
    return out.str();
}

void ModelWalk::Keep(const Point& point)
{
    // A new command ends the redo branch, so the points after the cursor go first. With points 0
    // to 5 and the cursor at 3, points 4 and 5 are dropped and the new one becomes point 4.
    m_points.resize(m_cursor + 1);
    m_points.push_back(point);
    // 25 undo steps join 26 states, hence the one extra. The 27th point pushes out the oldest,
    // just as the step that led away from it is beyond the recorder's limit, and the cursor ends
    // at 25.
    if (m_points.size() > kUndoLimit + 1)
        m_points.erase(m_points.begin());
    m_cursor = m_points.size() - 1;
}

// Loads the stored text into a second manager with a recorder of its own and compares the two. The
// session and its points are left as they were, so this may run between any two steps, and it
// draws no random numbers, so it does not shift the walk.
std::string ModelWalk::CheckRegeneration()
{
    const std::string saved = StoredText(*m_manager, true);
    io::CBlock design;
    AString error;
    if (!io::BlockFromText(saved, design, error))
        return "the stored design does not parse: " + error.ToUtf8();
    // Declared before the manager is made and destroyed after it is disposed of below, as the
    // manager was made with a reference to it.
    CUndoStepRecorder undo;
    CGeometryManager* loaded = m_make(undo);
    IMessageManager* messages = GetDesktopMessageManager();
    const size_t messagesBefore = messages ? messages->GetMessageCount() : 0;
    const io::ReadError status = loaded->LoadGeometryCoreDefault(design, VariableValues());
    const std::string loadMessages = MessagesSince(messages, messagesBefore);
    CGeometryManager* session = m_manager;
    const Point now = Observe();
    // Observe works on m_manager, so the loaded manager stands in for the session during one call.
    // It has to be swapped back before anything else runs, or the walk would go on with a manager
    // about to be disposed of.
    m_manager = loaded;
    const Point regenerated = Observe();
    m_manager = session;
    // Disposed of before the status is looked at, so the returns below need no clean-up. The
    // points and messages taken from it are copies.
    m_dispose(loaded);
    if (status != io::kNoError)
        return "the stored design loads with status " + std::to_string(static_cast<int>(status)) + loadMessages;
    // The texts are compared without the ID server's state, unlike in SaveAndLoad, which compares
    // it too.
    std::string diff = Compare(now.text, regenerated.text);
    if (!diff.empty())
        return "the design regenerated from its stored text stores other text at " + diff;
    if (!(diff = Compare(Describe(now), Describe(regenerated))).empty())
        return "the design regenerated from its stored text has other bodies at " + diff;
    return std::string();
}

// Stops at the first broken step and returns the full report; an empty string means that the
// requested steps passed.
std::string ModelWalk::Run(int steps)
{
    // Every step regenerates the stored design as well: slower, but it names
    // the step at which the session and a regeneration part.
    const char* every = std::getenv("SOLIDRA_WALK_REGENERATE");
    // Unset, empty and "0" leave it off; any other text, such as "1", turns it on.
    const bool regenerate = every && *every && std::string(every) != "0";
    for (int i = 0; i < steps; ++i) {
        std::string broken = Step();
        if (broken.empty() && regenerate)
            broken = CheckRegeneration();
        if (!broken.empty())
            return Failure(broken);
    }
    return std::string();
}

// Makes one random step and returns what it broke, or an empty string. A step that finds nothing
// to work on is logged as skipped or "(nothing)" and still counts towards the steps of Run.
std::string ModelWalk::Step()
{
    struct Kind {
        int weight;
        const char* name;
        Outcome (ModelWalk::*run)(std::string&);
    };
    // A row's chance is its weight over the total of all weights. The rows add up to 44 and the
    // four steps below to 15, so CreateBox comes up 7 times in 59. Changing a weight or the order
    // of rows changes the steps that a seed replays.
    static const Kind kKinds[] = {
        {7, "CreateBox", &ModelWalk::CreateBox},
        {2, "CreateCylinder", &ModelWalk::CreateCylinder},
        {7, "Boolean", &ModelWalk::Boolean},
        {4, "Transform", &ModelWalk::Transform},
        {2, "Clone", &ModelWalk::Clone},
        {2, "DuplicateMirror", &ModelWalk::DuplicateMirror},
        {1, "DuplicateAlongLine", &ModelWalk::DuplicateAlongLine},
        {4, "Blend", &ModelWalk::Blend},
        {3, "EditBox", &ModelWalk::EditBox},
        {2, "EditBlend", &ModelWalk::EditBlend},
        {3, "FaceCS", &ModelWalk::FaceCS},
        {2, "DeletePart", &ModelWalk::DeletePart},
        {3, "DeleteLastOperation", &ModelWalk::DeleteLastOperation},
        {1, "DeleteCoordinateSystem", &ModelWalk::DeleteCoordinateSystem},
        {1, "ChangeUnits", &ModelWalk::ChangeUnits},
    };
    constexpr int kUndoWeight = 8, kRedoWeight = 4, kSaveWeight = 1, kWorkingCSWeight = 2;
    int total = kUndoWeight + kRedoWeight + kSaveWeight + kWorkingCSWeight;
    for (const Kind& k : kKinds)
        total += k.weight;
    // The weights are taken off the roll in turn, and the one that makes it negative is chosen. A
    // roll of 25 becomes 17, 13, 12 and 10 after the four special steps, then 3 after CreateBox, 1
    // after CreateCylinder and -6 at Boolean, which runs.
    int roll = Pick(total);
    if ((roll -= kUndoWeight) < 0)
        return UndoOrRedo(false);
    if ((roll -= kRedoWeight) < 0)
        return UndoOrRedo(true);
    if ((roll -= kSaveWeight) < 0)
        return SaveAndLoad();
    if ((roll -= kWorkingCSWeight) < 0)
        return SetWorkingCS();
    for (const Kind& k : kKinds)
        if ((roll -= k.weight) < 0)
            return Command(k.name, [&](std::string& what) { return (this->*k.run)(what); });
    // The roll is below the total, so one of the branches above has returned by now; this
    // satisfies the compiler.
    return std::string();
}

// Runs one modelling operation as an undoable command and holds it to its outcome. Done must keep
// an undo step and adds a point; skipped and failed must keep none and leave the design and bodies
// as they were. The body fills `what` before it calls the model, so a failed command is logged
// with its parameters.
std::string ModelWalk::Command(const std::string& name, const std::function<Outcome(std::string&)>& body)
{
    const Point before = m_points[m_cursor];
    // Compared after the command by address only, to tell whether a new step was kept.
    const CUndoStepRecorder::Step* lastStep = m_undo->GetLastStep();
    std::string what;
    Outcome outcome = Outcome::kSkipped;
    Point afterFailure;
    const bool ok = m_undo->RunCommand(*m_manager, [&] {
        outcome = body(what);
        // Observed while the command is still open, to see what the failed operation itself left
        // behind. The check after RunCommand would miss a change that was taken back when the
        // command closed.
        if (outcome == Outcome::kFailed)
            afterFailure = Observe();
        return outcome == Outcome::kDone;
    });
    (void)ok;
    const char* result = outcome == Outcome::kDone ? "ok" : outcome == Outcome::kFailed ? "failed" : "skipped";
    m_log.push_back(std::to_string(m_log.size() + 1) + " " + name + " " + what + " -> " + result);
    ++m_tally[name + " " + result];
    const bool kept = m_undo->GetLastStep() != lastStep;
    if (outcome != Outcome::kDone) {
        if (kept)
            return name + " " + result + " but kept an undo step";
        // After a skipped step afterFailure is an empty point and this difference means nothing,
        // which is why the outcome is tested before it is used.
        std::string diff = Compare(before.text, afterFailure.text);
        if (outcome == Outcome::kFailed && !diff.empty())
            return name + " failed but changed the stored design at " + diff;
        if (outcome == Outcome::kFailed && !(diff = Compare(Describe(before), Describe(afterFailure))).empty())
            return name + " failed but changed the bodies at " + diff;
        // Observed again once the command has closed, for skipped and failed steps alike, as
        // closing it could change the model as well.
        const Point now = Observe();
        if (!(diff = Compare(before.text, now.text)).empty())
            return name + " " + result + " but the design differs afterwards at " + diff;
        if (!(diff = Compare(Describe(before), Describe(now))).empty())
            return name + " " + result + " but the bodies differ afterwards at " + diff;
        return std::string();
    }
    if (!kept)
        return name + " succeeded but kept no undo step";
    Keep(Observe());
    return std::string();
}

// After three commands the points are 0 to 3 with the cursor at 3: an undo moves to 2 and must
// give point 2 again, a redo must give point 3. Undo leaves the later points in place for that;
// only Keep drops them.
std::string ModelWalk::UndoOrRedo(bool redo)
{
    const char* name = redo ? "Redo" : "Undo";
    const bool can = redo ? m_undo->CanRedo() : m_undo->CanUndo();
    m_log.push_back(std::to_string(m_log.size() + 1) + " " + name + (can ? "" : " (nothing)"));
    if (!can)
        return std::string();
    ++m_tally[name];
    AssertCapture asserts;
    if (!(redo ? m_undo->Redo(*m_manager) : m_undo->Undo(*m_manager)))
        return std::string(name) + " answered false";
    // The model has already moved, so the cursor follows before anything is compared.
    m_cursor = redo ? m_cursor + 1 : m_cursor - 1;
    // Catches both ends: one below zero turns into a huge number when compared with the unsigned
    // size. It also guards the indexing of m_points below.
    if (m_cursor >= m_points.size())
        return std::string(name) + " went past the walk's points";
    if (!asserts.Failures().empty())
        return std::string(name) + " asserted: " + asserts.Failures().front().expression + " at " +
               asserts.Failures().front().file + ":" + std::to_string(asserts.Failures().front().line);
    const Point& expected = m_points[m_cursor];
    const Point now = Observe();
    std::string diff = Compare(expected.text, now.text);
    if (!diff.empty())
        return std::string(name) + " gave another stored design at " + diff;
    if (!(diff = Compare(Describe(expected), Describe(now))).empty())
        return std::string(name) + " gave other bodies at " + diff;
    return std::string();
}

// Replaces the session with a design loaded from its own stored text and checks that nothing was
// lost. The undo history does not survive, so the points start again with a single one.
std::string ModelWalk::SaveAndLoad()
{
    m_log.push_back(std::to_string(m_log.size() + 1) + " SaveAndLoad");
    ++m_tally["SaveAndLoad"];
    AssertCapture asserts;
    const std::string saved = StoredText(*m_manager, true);
    io::CBlock design;
    AString error;
    if (!io::BlockFromText(saved, design, error))
        return "the stored design does not parse: " + error.ToUtf8();
    // Held by pointer so that it keeps its address when it moves into m_undo, since the new
    // manager is made with a reference to it.
    auto undo = std::make_unique<CUndoStepRecorder>();
    undo->SetStepLimit(kUndoLimit);
    CGeometryManager* loaded = m_make(*undo);
    IMessageManager* messages = GetDesktopMessageManager();
    const size_t messagesBefore = messages ? messages->GetMessageCount() : 0;
    const io::ReadError status = loaded->LoadGeometryCoreDefault(design, VariableValues());
    const std::string loadMessages = MessagesSince(messages, messagesBefore);
    // The walk goes on with the loaded design, as a user who opened it again.
    m_undo.reset();
    m_dispose(m_manager);
    m_undo = std::move(undo);
    m_manager = loaded;
    // Copied before the points are replaced on the next line, as the bodies are compared with it
    // further down.
    const Point expected = m_points[m_cursor];
    m_points.assign(1, Observe());
    m_cursor = 0;
    // Looked at only after the switch, so that an error here leaves one manager, one recorder and
    // matching points behind.
    if (status != io::kNoError)
        return "the saved design loads with status " + std::to_string(static_cast<int>(status)) + loadMessages;
    if (!asserts.Failures().empty())
        return "save and load asserted: " + asserts.Failures().front().expression + " at " +
               asserts.Failures().front().file + ":" + std::to_string(asserts.Failures().front().line);
    // The ID server's state is included here, so it too has to come back from the load as it was
    // saved.
    std::string diff = Compare(saved, StoredText(*m_manager, true));
    if (!diff.empty())
        return "the loaded design stores other text at " + diff;
    if (!(diff = Compare(Describe(expected), Describe(m_points[0]))).empty())
        return "the loaded design has other bodies at " + diff;
    return std::string();
}

std::string ModelWalk::SetWorkingCS()
{
    // Not a command: the working system is the editor's, not stored.
    std::vector<int> ids;
    Ops().GetCoordinateSystemIDs(ids);
    // The global system stands in when no IDs are returned, so there is something to set in either
    // case.
    const int id = ids.empty() ? CGeomOperationsManager::kGlobalCSID : ids[Pick(static_cast<int>(ids.size()))];
    m_log.push_back(std::to_string(m_log.size() + 1) + " SetWorkingCS " + std::to_string(id));
    Ops().SetCurrentCoordinateSystem(id);
    // Neither Keep nor the recorder is involved, so the current point still has to match. What the
    // choice does affect is later steps: CreateBox logs the system it works in.
    const std::string diff = Compare(m_points[m_cursor].text, StoredText(*m_manager, false));
    return diff.empty() ? diff : "setting the working coordinate system changed the design at " + diff;
}

// ---- commands ----

ModelWalk::Outcome ModelWalk::CreateBox(std::string& what)
{
    // With eight parts this still creates a ninth; from nine on, creation is skipped until a part
    // has gone.
    if (TopLevelParts().size() > kCrowd)
        return Outcome::kSkipped;
    // The picks are made in separate declarators, which run from left to right. Written as
    // arguments of one call they could be drawn in any order, and a seed might replay differently
    // with another compiler.
    const double x = PickOf({-10, -5, 0, 5}), y = PickOf({-10, 0, 5}), z = PickOf({-5, 0, 5});
    const double sx = PickOf({5, 10, 15}), sy = PickOf({5, 10}), sz = PickOf({3, 5, 10});
    what = "at (" + std::to_string(int(x)) + "," + std::to_string(int(y)) + "," + std::to_string(int(z)) +
           ") size (" + std::to_string(int(sx)) + "," + std::to_string(int(sy)) + "," + std::to_string(int(sz)) +
           ") in CS " + std::to_string(Ops().GetCurrentCoordinateSystemID());
    CBoxParameters p(m_manager, m_manager->GetModelUnits());
    p.SetValues(Millimetres(x), Millimetres(y), Millimetres(z), Millimetres(sx), Millimetres(sy), Millimetres(sz));
    IPart* part = Ops().CreateBox(p);
    if (part)
        what += " = part " + std::to_string(part->GetID());
    return part ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::CreateCylinder(std::string& what)
{
    if (TopLevelParts().size() > kCrowd)
        return Outcome::kSkipped;
    const double x = PickOf({-5, 0, 5}), y = PickOf({-5, 0, 5}), r = PickOf({2, 4}), h = PickOf({5, 12});
    const int axis = Pick(3);
    what = "at (" + std::to_string(int(x)) + "," + std::to_string(int(y)) + ",0) r " + std::to_string(int(r)) +
           " h " + std::to_string(int(h)) + " axis " + std::to_string(axis);
    CCylinderParameters p(m_manager, m_manager->GetModelUnits());
    p.SetValues(Millimetres(x), Millimetres(y), Millimetres(0), Millimetres(r), Millimetres(h), axis);
    IPart* part = Ops().CreateCylinder(p);
    if (part)
        what += " = part " + std::to_string(part->GetID());
    return part ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::Boolean(std::string& what)
{
    const std::vector<CPart*> parts = TopLevelParts();
    if (parts.size() < 2)
        return Outcome::kSkipped;
    CPart* blank = AnyPart(parts);
    CPart* tool = AnyPart(parts);
    // Both picks come from the same list, so with two parts half of these steps are skipped, and
    // with eight one in eight.
    if (tool == blank)
        return Outcome::kSkipped;
    const bool keep = Pick(2) == 1;
    const int kind = Pick(3);
    const int units = m_manager->GetModelUnits();
    what = std::string(kind == 0 ? "Unite" : kind == 1 ? "Subtract" : "Intersect") + " blank " +
           std::to_string(blank->GetID()) + " tool " + std::to_string(tool->GetID()) + (keep ? " keeping" : "");
    bool ok = false;
    if (kind == 0) {
        CUniteParameters p(m_manager, units, keep, blank->GetID());
        p.AddToolPart(tool->GetID());
        ok = Ops().Unite(p);
    } else if (kind == 1) {
        CSubtractParameters p(m_manager, units, keep, blank->GetID());
        p.AddToolPart(tool->GetID());
        ok = Ops().Subtract(p);
    } else {
        CIntersectParameters p(m_manager, units, keep, blank->GetID());
        p.AddToolPart(tool->GetID());
        ok = Ops().Intersect(p);
    }
    return ok ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::Transform(std::string& what)
{
    CPart* part = AnyPart(TopLevelParts());
    if (!part)
        return Outcome::kSkipped;
    const int units = m_manager->GetModelUnits();
    const int id = part->GetID();
    bool ok = false;
    switch (Pick(3)) {
    case 0: {
        // Both can be 0. A move by nothing that succeeds is still done, and Command then expects
        // an undo step for it.
        const double dx = PickOf({-5, 0, 5, 10}), dz = PickOf({0, 3});
        what = "Move part " + std::to_string(id) + " by (" + std::to_string(int(dx)) + ",0," +
               std::to_string(int(dz)) + ")";
        CTranslateParameters p(m_manager, units, id);
        p.SetTranslateVector(Millimetres(dx), Millimetres(0), Millimetres(dz));
        ok = Ops().Move(p);
        break;
    }
    case 1: {
        const int axis = Pick(3);
        const double angle = PickOf({30, 90, 180});
        what = "Rotate part " + std::to_string(id) + " about " + std::to_string(axis) + " by " +
               std::to_string(int(angle));
        CRotateParameters p(m_manager, units, id);
        p.SetRotateAxis(axis);
        p.SetRotateAngle(Deg(angle));
        ok = Ops().Rotate(p);
        break;
    }
    default: {
        const double base = PickOf({0, 7});
        what = "Mirror part " + std::to_string(id) + " in x = " + std::to_string(int(base));
        CMirrorParameters p(m_manager, units, id);
        p.SetMirrorBase(Millimetres(base), Millimetres(0), Millimetres(0));
        p.SetMirrorNormal(Millimetres(1), Millimetres(0), Millimetres(0));
        ok = Ops().Mirror(p);
        break;
    }
    }
    return ok ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::Clone(std::string& what)
{
    CPart* part = AnyPart(TopLevelParts());
    // The part is picked before the crowd test, so a number may be drawn even when the step is
    // skipped. Swapping the two would change what a seed replays.
    if (!part || TopLevelParts().size() > kCrowd)
        return Outcome::kSkipped;
    what = "part " + std::to_string(part->GetID());
    IPart* clone = Ops().ClonePart(part->GetID());
    if (clone)
        what += " = part " + std::to_string(clone->GetID());
    return clone ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::DuplicateMirror(std::string& what)
{
    CPart* part = AnyPart(TopLevelParts());
    if (!part || TopLevelParts().size() > kCrowd)
        return Outcome::kSkipped;
    const double base = PickOf({-3, 12});
    what = "part " + std::to_string(part->GetID()) + " in x = " + std::to_string(int(base));
    CDuplicateMirrorParameters p(m_manager, part->GetID(), m_manager->GetModelUnits());
    p.SetMirrorBase(Millimetres(base), Millimetres(0), Millimetres(0));
    p.SetMirrorNormal(Millimetres(1), Millimetres(0), Millimetres(0));
    IPart* copy = Ops().DuplicateMirror(p);
    if (copy)
        what += " = part " + std::to_string(copy->GetID());
    return copy ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::DuplicateAlongLine(std::string& what)
{
    CPart* part = AnyPart(TopLevelParts());
    if (!part || TopLevelParts().size() > kCrowd)
        return Outcome::kSkipped;
    const bool newObjects = Pick(2) == 1;
    what = "part " + std::to_string(part->GetID()) + (newObjects ? " as new parts" : " into the part");
    CDuplicateAlongLineParameters p(m_manager, part->GetID(), m_manager->GetModelUnits());
    // 25 mm is more than the longest diagonal of a box from CreateBox, about 20.6 mm for 15 by 10
    // by 10, so copies of such a box stand clear of one another.
    p.SetVector(Millimetres(0), Millimetres(25), Millimetres(0));
    p.SetNumClones(Count(2));
    p.SetCreateNewObjects(newObjects);
    std::vector<IPart*> copies;
    return Ops().DuplicateAlongLine(p, copies) ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::Blend(std::string& what)
{
    CPart* part = AnyPart(PartsWithBodies());
    // Keeps histories from growing without end: a part with more than ten operations takes no
    // further blend here and no face system in FaceCS.
    if (!part || part->GetOperationList().size() > kLongHistory)
        return Outcome::kSkipped;
    IBody* body = m_manager->GetMainInstance()->GetPartBody(part->GetID());
    std::vector<IEditableEdge*> edges;
    body->GetEdges(edges);
    // This releases the edges, so from here on only their IDs may be used.
    const std::vector<int> ids = SortedIDs(edges);
    if (ids.empty())
        return Outcome::kSkipped;
    const int edge = ids[Pick(static_cast<int>(ids.size()))];
    // 6 mm is more than the 3 and 5 mm sides CreateBox can give, so the model may well refuse.
    // That is a valid outcome, and Command then checks that the refusal left no trace.
    const double size = PickOf({0.5, 1, 2, 6});
    const bool fillet = Pick(2) == 1;
    what = std::string(fillet ? "Fillet" : "Chamfer") + " part " + std::to_string(part->GetID()) + " edge " +
           std::to_string(edge) + " size " + std::to_string(size);
    const int units = m_manager->GetModelUnits();
    if (fillet) {
        CFilletParameters p(m_manager, units, part->GetID());
        p.SetEdges({edge});
        p.SetRadius(Millimetres(size));
        return Ops().Fillet(p) ? Outcome::kDone : Outcome::kFailed;
    }
    CChamferParameters p(m_manager, units, part->GetID());
    p.SetEdges({edge});
    p.SetLeftRange(Millimetres(size));
    return Ops().Chamfer(p) ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::EditBox(std::string& what)
{
    std::vector<std::pair<CPart*, CBoxOperation*>> boxes;
    // Only a box that starts the part's history is found, as only the front of the list is tested.
    // Resizing it changes the shape that the later operations of the part build on.
    for (CPart* part : TopLevelParts())
        if (auto* box = dynamic_cast<CBoxOperation*>(part->GetOperationList().front()))
            boxes.emplace_back(part, box);
    if (boxes.empty())
        return Outcome::kSkipped;
    auto [part, box] = boxes[Pick(static_cast<int>(boxes.size()))];
    const double sx = PickOf({2, 6, 12}), sz = PickOf({1, 4, 8});
    what = "part " + std::to_string(part->GetID()) + " size x " + std::to_string(int(sx)) + " z " +
           std::to_string(int(sz));
    Value x, y, z, xs, ys, zs;
    // The position and the y size are read back and passed on as they are; only x and z get new
    // sizes.
    box->GetParameterValues(x, y, z, xs, ys, zs);
    return box->SetParameterValues(x, y, z, Millimetres(sx), ys, Millimetres(sz)) ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::EditBlend(std::string& what)
{
    std::vector<std::pair<CPart*, CFilletOperation*>> fillets;
    // A part is entered once for each of its fillets, so one with two is twice as likely to be
    // picked as one with a single fillet.
    for (CPart* part : TopLevelParts())
        for (CGeometryDependencyObject* op : part->GetOperationList())
            if (auto* fillet = dynamic_cast<CFilletOperation*>(op))
                fillets.emplace_back(part, fillet);
    if (fillets.empty())
        return Outcome::kSkipped;
    auto [part, fillet] = fillets[Pick(static_cast<int>(fillets.size()))];
    const double radius = PickOf({0.5, 1.5, 4});
    what = "part " + std::to_string(part->GetID()) + " fillet " + std::to_string(fillet->GetID()) + " radius " +
           std::to_string(radius);
    CFilletParameters p(m_manager, m_manager->GetModelUnits(), part->GetID());
    // Starts from the fillet's own parameters so that only the radius differs; a fresh set would
    // not name its edges.
    p.CopyFrom(*fillet->GetParameterValues());
    p.SetRadius(Millimetres(radius));
    return fillet->SetParameterValues(p) ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::FaceCS(std::string& what)
{
    CPart* part = AnyPart(PartsWithBodies());
    if (!part || part->GetOperationList().size() > kLongHistory)
        return Outcome::kSkipped;
    IBody* body = m_manager->GetMainInstance()->GetPartBody(part->GetID());
    std::vector<IEditableFace*> faces;
    body->GetFaces(faces);
    std::vector<std::pair<int, int>> planar; // face, one of its edges
    for (IEditableFace* face : faces) {
        std::vector<IEditableEdge*> edges;
        // Edges are fetched for planar faces only; for the others the list stays empty and the
        // release loop does nothing. The IDs are copied out before the handles are released.
        if (face->IsPlanar() && face->GetEdges(edges) > 0)
            planar.emplace_back(face->GetID(), edges.front()->GetID());
        for (IEditableEdge* e : edges)
            e->Release();
        face->Release();
    }
    if (planar.empty())
        return Outcome::kSkipped;
    const auto [faceID, edgeID] = planar[Pick(static_cast<int>(planar.size()))];
    const bool work = Pick(2) == 1;
    what = "part " + std::to_string(part->GetID()) + " face " + std::to_string(faceID) + " edge " +
           std::to_string(edgeID) + (work ? " made the working CS" : "");
    CFaceCSParameters p(m_manager, m_manager->GetModelUnits());
    p.SetPartID(part->GetID());
    p.SetFaceID(faceID);
    CGeometryPosition origin, axis;
    // The origin sits at the centre of the face and the axis position at the centre of one of its
    // edges, so the system depends on the part and has to follow its later changes.
    origin.SetAttached(faceID, CGeometryPosition::kFaceCenter, 0, 0);
    axis.SetAttached(edgeID, CGeometryPosition::kEdgeCenter, 0, 0);
    p.SetOriginPosition(origin);
    p.SetAxisPosition(axis, Pick(2));
    ICoordinateSystem* cs = Ops().CreateFaceCS(p);
    if (!cs)
        return Outcome::kFailed;
    what += " = CS " + std::to_string(cs->GetID());
    // Done only once the system exists, so a failed step leaves the working system as it was.
    if (work)
        Ops().SetCurrentCoordinateSystem(cs->GetID());
    return Outcome::kDone;
}

ModelWalk::Outcome ModelWalk::DeletePart(std::string& what)
{
    CPart* part = AnyPart(TopLevelParts());
    if (!part)
        return Outcome::kSkipped;
    // Written before the deletion, as the part's pointer should not be relied on afterwards.
    what = "part " + std::to_string(part->GetID());
    return Ops().DeletePart(part->GetID()) ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::DeleteLastOperation(std::string& what)
{
    std::vector<CPart*> parts;
    for (CPart* part : TopLevelParts())
        if (part->GetOperationList().size() > 1)
            parts.push_back(part);
    CPart* part = AnyPart(parts);
    if (!part)
        return Outcome::kSkipped;
    what = "part " + std::to_string(part->GetID()) + " operation " +
           std::to_string(part->GetOperationList().back()->GetID());
    return Ops().DeleteLastOperation({part->GetID()}) ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::DeleteCoordinateSystem(std::string& what)
{
    std::vector<int> ids;
    Ops().GetCoordinateSystemIDs(ids);
    // The global system is taken out of the choice, so a model with no other one skips the step.
    ids.erase(std::remove(ids.begin(), ids.end(), CGeomOperationsManager::kGlobalCSID), ids.end());
    if (ids.empty())
        return Outcome::kSkipped;
    const int id = ids[Pick(static_cast<int>(ids.size()))];
    what = "CS " + std::to_string(id);
    return Ops().DeleteCoordinateSystem(id) ? Outcome::kDone : Outcome::kFailed;
}

ModelWalk::Outcome ModelWalk::ChangeUnits(std::string& what)
{
    static const int kUnits[] = {Units::kMillimeter, Units::kCentimeter, Units::kInch};
    // Both picks are made before the test, so a skipped change draws as many numbers as a real
    // one. Picking the current unit, one chance in three while it is among these, is skipped
    // because a done command has to keep an undo step.
    const int unit = kUnits[Pick(3)];
    const bool rescale = Pick(2) == 1;
    if (unit == m_manager->GetModelUnits())
        return Outcome::kSkipped;
    what = "to unit " + std::to_string(unit) + (rescale ? " rescaled" : "");
    return m_manager->SetModelUnits(unit, rescale) ? Outcome::kDone : Outcome::kFailed;
}
