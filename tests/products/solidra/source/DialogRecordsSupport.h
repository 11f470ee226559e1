#pragma once
// Records as the bond-wire and equation-curve dialogs hand them to their
// GUI operations, for the drawing tests.
#include <memory>

#include "geomkernel/EquationBasedParameters.h"
#include "geomkernel/HelixParameters.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"

// A JEDEC 4-point wire with the h2 the running operation offers.
inline std::unique_ptr<CBondwireData> BondwireDialogRecord(CSolidraManager& hub, double diameter, double sides,
                                                           double h1)
{
    auto wire = std::make_unique<CBondwireData>(&hub);
    CBondwireParameters& p = wire->Record();
    p.SetWireType(CBondwireParameters::kJEDEC4Points);
    p.wireDiameter = hub.LengthToValue(diameter);
    p.numSides = Value(sides, Units::kNoUnits);
    p.h1 = hub.LengthToValue(h1);
    p.h2 = hub.GetGUIManager()->GetBondwireH2();
    p.alpha = Value(L"80deg", Units::kNoUnits);
    p.beta = Value(L"60deg", Units::kNoUnits);
    return wire;
}

// X(t) as given, Y(t) = 0.002 t, Z(t) = 0 (metres), t from 0 to tEnd, 10 points.
inline std::unique_ptr<CEquationCurveData> CurveDialogRecord(CSolidraManager& hub, const wchar_t* x, double tEnd)
{
    auto curve = std::make_unique<CEquationCurveData>(&hub);
    CEquationBasedCurveParameters& r = curve->Record();
    r.SetXtFunction(Value(x, Units::kNoUnits));
    r.SetYtFunction(Value(L"0.002*_t", Units::kNoUnits));
    r.SetZtFunction(Value(L"0", Units::kNoUnits));
    r.SetTStart(Value(0.0, Units::kNoUnits));
    r.SetTEnd(Value(tEnd, Units::kNoUnits));
    r.SetNumOfPointsOnCurve(Value(10.0, Units::kNoUnits));
    return curve;
}
