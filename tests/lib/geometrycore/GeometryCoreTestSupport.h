#pragma once
// Shared fixture: a geometry manager on the real kernel library with the
// editor's stand-ins (undo steps, user-interface manager, message window).
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "geomkernel/BoxParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/TestGeometryUIManager.h"
#include "geometrycore/TestUtilityFunctions.h"
#include "geometrycore/UndoStepRecorder.h"
#include "halvane/Message.h"

class IBody;
class CPart;

// Owns a kernel body in a test: detaches and releases it.
struct BodyDeleter {
    void operator()(IBody* body) const;
};
using BodyPtr = std::unique_ptr<IBody, BodyDeleter>;

// IDs of a body's faces, edges and vertices in the body's order.
std::vector<int> FaceIDsOf(const IBody* body);
std::vector<int> EdgeIDsOf(const IBody* body);
std::vector<int> VertexIDsOf(const IBody* body);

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

    CTestGeometryUIManager ui;
    CTestUtilityFunctions utilities;
    CRecordingMessageManager messages;
    std::unique_ptr<CUndoStepRecorder> undo;
    CGeometryManager* mgr = nullptr;
    IMessageManager* previousMessages = nullptr;
};
