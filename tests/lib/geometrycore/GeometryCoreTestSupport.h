#pragma once
// Shared fixture: a geometry manager on the real kernel library with the
// editor's stand-ins (undo steps, user-interface manager, message window).
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geomkernel/BoxParameters.h"
#include "halvane/Geometry3D.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/TestGeometryUIManager.h"
#include "geometrycore/TestUtilityFunctions.h"
#include "geometrycore/UndoStepRecorder.h"
#include "halvane/Message.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

class COperationIdentity;
class IBody;
class CPart;
class CRelativeCSOperation;

// Owns a kernel body in a test: detaches and releases it.
struct BodyDeleter {
    void operator()(IBody* body) const;
};
using BodyPtr = std::unique_ptr<IBody, BodyDeleter>;

// Lengths in the tests are given in millimetres.
inline constexpr int mm = Units::kMillimeter;
inline Value MM(double millimetres)
{
    return Value(millimetres / 1000, mm);
}

// IDs of a body's faces, edges and vertices in the body's order.
std::vector<int> FaceIDsOf(const IBody* body);
std::vector<int> EdgeIDsOf(const IBody* body);
std::vector<int> VertexIDsOf(const IBody* body);
// Every ID the body's faces, edges and vertices carry.
std::set<int> AllIDsOf(const IBody* body);
// Whether every face, edge and vertex carries a valid ID of its own.
bool IDsValidAndDistinct(const IBody* body);

// Gives a body and its entities IDs from `base` on, as a part's own
// primitive would have: body base, faces base+1..., edges base+101...,
// vertices base+201....
void NumberAsPart(IBody* body, int base);
// The ID of the face (edge) of the body through which the point passes;
// id::invalidID when none does.
int FaceIDAt(const IBody* body, const CPos3D& point);
int EdgeIDAt(const IBody* body, const CPos3D& point);

// The identity's stored block as text (written without error).
std::string Text(COperationIdentity& identity);
// Writes the identity, reads the text into `read` (without error) and
// expects the same text from it; answers the text.
std::string ExpectReadBack(COperationIdentity& identity, COperationIdentity& read);

// A history operation of a test, of the given operation type: its identity is
// a new `Identity` on the operations manager's ID server that describes the
// body when given one; it has no parameters.
template <class Identity>
class CTestOperation : public CGeometryOperation {
public:
    CTestOperation(long id, CGeomOperationsManager* mgr, int operationType)
        : CGeometryOperation(kOperationKind, id, operationType, mgr, nullptr)
    {
    }
    COperationParameter* CreateParameters() override { return nullptr; }
    COperationIdentity* MakeIdentity(IBody* body) override
    {
        auto* identity = new Identity(m_oprnsMgr);
        if (body)
            identity->ApplyAfterEvaluation(body);
        return identity;
    }
};

// The stored design as text without the ID server's state (IDs handed out
// stay used when a step is undone).
std::string StoredModelText(CGeometryManager& manager);

// The body's tight box (a failed query fails the test).
CBox3D BoxOf(const IBody* body);
// Each coordinate within 1e-9.
void ExpectNear(const CPos3D& a, const CPos3D& b);

class GeometryCoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh manager, initialised with the stand-ins and a main instance.
    CGeometryManager* NewManager(CUndoStepRecorder& undo);
    // A box record in mm.
    CBoxParameters Box(CGeometryManager& mgr, double x, double y, double z, double sx, double sy, double sz) const;
    // Creates a box part in one command; null when refused.
    CPart* CreateBox(double x, double y, double z, double sx, double sy, double sz);
    IBody* BodyOf(CPart* part) const;
    // Runs one command on the fixture's manager.
    template <class F>
    bool Command(F&& body)
    {
        return undo->RunCommand(*mgr, std::forward<F>(body));
    }
    // A relative coordinate system (origin in mm, axes as plain numbers) in
    // the current one, made in one command.
    CRelativeCSOperation* CreateRelativeCS(double ox, double oy, double oz, const CVec3D& x, const CVec3D& y);
    // Writes the design's geometry to a file, reads the file and loads it
    // into a second manager (destroyed with the fixture).
    CGeometryManager* SaveAndLoad(io::ReadError& status, const VariableValues& values = VariableValues());
    // A file name in a folder of the running test.
    static std::string TestFilePath(const char* name);

    CTestGeometryUIManager ui;
    CTestUtilityFunctions utilities;
    CRecordingMessageManager messages;
    std::unique_ptr<CUndoStepRecorder> undo;
    CGeometryManager* mgr = nullptr;
    std::unique_ptr<CUndoStepRecorder> loadedUndo;
    CGeometryManager* loaded = nullptr;
    IMessageManager* previousMessages = nullptr;
};
