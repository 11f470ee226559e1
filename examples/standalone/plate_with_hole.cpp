// A plate with a hole, its four upright outer edges filleted, modelled with
// an installed Solidra: a 40 mm x 30 mm x 5 mm box, a cylinder of 10 mm
// diameter subtracted through its middle, fillets of 3 mm radius. Prints the
// volume the kernel measures and the one worked out by hand, and ends with
// status 1 when they differ by more than a millionth.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryCoreSession.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {
constexpr int kMM = Units::kMillimeter;
constexpr int kZAxis = 2;
// The plate, the hole and the fillets, in millimetres (the model unit).
constexpr double kLength = 40, kWidth = 30, kThickness = 5, kHoleRadius = 5, kFilletRadius = 3;

Value Mm(double millimetres)
{
    return Value(AString::Format(L"%gmm", millimetres), kMM);
}

// The four upright edges at the corners of the plate's outline.
std::vector<int> CornerEdges(const IBody& body)
{
    std::vector<EdgeHandle> edges;
    body.GetEdgeHandles(edges);
    std::vector<int> corners;
    for (const EdgeHandle& edge : edges) {
        CPos3D low, high;
        if (!edge->GetBoundingBox(low, high))
            continue;
        auto at = [](double value, double end) { return std::abs(value - end) < 1e-6; };
        const bool upright = at(low.x(), high.x()) && at(low.y(), high.y()) && at(high.z() - low.z(), kThickness);
        if (upright && (at(low.x(), 0) || at(low.x(), kLength)) && (at(low.y(), 0) || at(low.y(), kWidth)))
            corners.push_back(edge->GetID());
    }
    return corners;
}
} // namespace

int main()
{
    AString error;
    auto session = CGeometryCoreSession::Open({.modelUnits = kMM}, &error);
    if (!session) {
        std::fprintf(stderr, "plate_with_hole: %s\n", error.ToUtf8().c_str());
        return 1;
    }
    CGeometryManager& design = session->GetManager();
    CGeomOperationsManager& ops = session->GetOperations();

    IPart* plate = nullptr;
    IPart* pin = nullptr;
    bool built = session->Run([&] {
        CBoxParameters box(&design, kMM);
        box.SetValues(Mm(0), Mm(0), Mm(0), Mm(kLength), Mm(kWidth), Mm(kThickness));
        plate = ops.CreateBox(box);
        CCylinderParameters cylinder(&design, kMM);
        cylinder.SetValues(Mm(kLength / 2), Mm(kWidth / 2), Mm(-1), Mm(kHoleRadius), Mm(kThickness + 2), kZAxis);
        pin = ops.CreateCylinder(cylinder);
        return plate && pin;
    });
    built = built && session->Run([&] {
        CSubtractParameters subtract(&design, kMM, false, plate->GetID());
        subtract.AddToolPart(pin->GetID());
        return ops.Subtract(subtract);
    });
    const IBody* body = built ? design.GetMainInstance()->GetPartBody(plate->GetID()) : nullptr;
    const std::vector<int> corners = body ? CornerEdges(*body) : std::vector<int>();
    built = corners.size() == 4 && session->Run([&] {
        CFilletParameters fillet(&design, kMM, plate->GetID());
        fillet.SetEdges(corners);
        fillet.SetRadius(Mm(kFilletRadius));
        return ops.Fillet(fillet);
    });
    body = built ? design.GetMainInstance()->GetPartBody(plate->GetID()) : nullptr;
    if (!body) {
        std::fprintf(stderr, "plate_with_hole: the plate could not be built\n");
        return 1;
    }

    // Each fillet takes r^2 (1 - pi/4) of the cross-section along its edge.
    const double pi = std::numbers::pi;
    const double expected = kLength * kWidth * kThickness - pi * kHoleRadius * kHoleRadius * kThickness -
                            4 * kFilletRadius * kFilletRadius * (1 - pi / 4) * kThickness;
    const double volume = body->GetVolume();
    std::printf("plate %g x %g x %g mm, hole %g mm across, corners filleted with %g mm\n", kLength, kWidth,
                kThickness, 2 * kHoleRadius, kFilletRadius);
    std::printf("volume: %.4f mm^3 (expected %.4f mm^3)\n", volume, expected);
    return std::abs(volume - expected) <= 1e-6 * expected ? 0 : 1;
}
