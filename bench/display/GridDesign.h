/*
 * Fills a design with 200 small solids inside a single hub command, whose callback walks one index
 * that decides both a part's grid cell and its shape.
 */
#pragma once
// The 200-part design of the display benchmarks: boxes, cylinders and
// spheres in a 20 x 10 grid, made by one command.
#include "desktop/DesignObjects.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraManager.h"

namespace rasterbench {

inline constexpr int kColumns = 20, kRows = 10;

inline bool MakeGridParts(CDesign* design, CSolidraManager* hub)
{
    // The callback captures nothing and takes the hub as its argument, so it doesn't depend on
    // this function's locals.
    return design->ExecuteCommand(new CHubCommand(
        hub, L"CreateParts", io::CBlock(L"CreateParts Parameters"), [](CSolidraManager& h) {
            CGeometryManager* manager = h.GetGeometryManager();
            CGeomOperationsManager* ops = manager->GetGeomOperationsManager();
            // The number is stored in SI with millimetre as its unit: 3 becomes 0.003.
            const auto mm = [](double v) { return Value(Units::ConvertToSI(v, Units::kMillimeter), Units::kMillimeter); };
            for (int i = 0; i < kColumns * kRows; ++i) {
                // For i = 25: column 5, row 1, so x = 15 and y = 3; 25 % 3 = 1 makes it a
                // cylinder.
                const double x = 3.0 * (i % kColumns), y = 3.0 * (i / kColumns);
                IPart* part = nullptr;
                if (i % 3 == 0) {
                    CBoxParameters p(manager, Units::kMillimeter);
                    p.SetValues(mm(x), mm(y), mm(0), mm(2), mm(2), mm(2));
                    part = ops->CreateBox(p);
                } else if (i % 3 == 1) {
                    CCylinderParameters p(manager, Units::kMillimeter);
                    // Placed by its centre, hence the + 1 to share the box's 2 mm footprint.
                    p.SetValues(mm(x + 1), mm(y + 1), mm(0), mm(1), mm(2), 2);
                    part = ops->CreateCylinder(p);
                } else {
                    CSphereParameters p(manager, Units::kMillimeter);
                    p.SetValues(mm(x + 1), mm(y + 1), mm(1), mm(1));
                    part = ops->CreateSphere(p);
                }
                // The first part that fails ends the loop and the callback reports failure.
                if (!part)
                    return false;
            }
            return true;
        }));
}

} // namespace rasterbench
