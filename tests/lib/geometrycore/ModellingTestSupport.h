#pragma once
// A fixture for the modelling operations as history operations: commands in
// undo steps, designs written, loaded into a fresh manager and written again.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GeometryCoreTestSupport.h"

// A length of `mm` millimetres.
Value Mm(double mm);

class ModellingOperationTest : public GeometryCoreTest {
protected:
    void TearDown() override;

    // The design's stored text; empty when writing failed.
    static std::string DesignText(CGeometryManager& manager);
    // The same without the ID server's state (IDs a failed command took).
    static std::string ModelTextWithoutIDServer(CGeometryManager& manager);
    // The design written and loaded into a fresh manager (owned by the
    // fixture; null when it does not load cleanly). The fresh manager's own
    // text must equal the first one. A later call replaces the manager.
    CGeometryManager* SaveAndLoad();
    // The body of the part of that ID in the manager's main instance.
    static IBody* PartBodyIn(CGeometryManager& manager, int partID);

    std::unique_ptr<CUndoStepRecorder> loadedUndo;
    CGeometryManager* loaded = nullptr;
};

// The IDs as a set (to compare without regard to order).
std::set<int> IDSet(const std::vector<int>& ids);

// A fixture for local edits of a part's history that start from a sheet.
class LocalEditTest : public ModellingOperationTest {
protected:
    CGeomOperationsManager* Ops() const;
    // A covered 4 x 2 mm rectangle in the XY plane at the origin, made in
    // one command; null when refused.
    CPart* Sheet();
};
