/*
 * Supplies fixed answers for a model that holds no objects, so that a test double has to write
 * just the operations it cares about. The answers about units and sizes are computed from three
 * public fields, which a test may change at any time, as nothing is cached. Lengths arrive as
 * values in SI units and are converted to the model's unit before they are compared with a
 * tolerance; areas and volumes arrive as plain SI numbers and are scaled by the unit squared or
 * cubed. Lookups by name answer with the invalid id, and existence checks answer false.
 */
#pragma once
// The answers of a model without objects for every operation of
// IBasicGeometryManager beyond units, tolerances and kernel versions, for the
// test doubles of the geometry manager: no part, plane, point or entity list,
// every name unused.
#include <cmath>

#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Ids.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

// Base is the interface or a class derived from it, so the answers can be slipped in beneath a
// wider manager interface. Operations not overridden here stay as Base declares them.
template <class Base>
class BasicGeometryManagerDouble : public Base {
public:
    int modelUnits = Units::kMillimeter;
    double tolerance = 1e-6;
    double sizeLimit = 1e6;

    int GetModelUnits() override { return modelUnits; }
    double GetModelingTolerance() override { return tolerance; }
    double GetModelSizeLimit() override { return sizeLimit; }
    // Derived from the length tolerance, so changing that one field moves all three limits: 1e-6
    // gives 1e-12 for areas and 1e-18 for volumes.
    double GetAreaTolerance() override { return tolerance * tolerance; }
    double GetVolumeTolerance() override { return tolerance * tolerance * tolerance; }
    double ConvertToModelUnits(const Value& value) override
    {
        return Units::ConvertFromSI(value.GetValue(), modelUnits);
    }
    double GetZeroTolerance() override { return 1e-10; }
    bool IsDimensionZero(const Value& value) override { return std::fabs(ConvertToModelUnits(value)) <= tolerance; }
    bool IsAreaZero(double area) override
    {
        // One model unit in SI units. For millimetres this is 0.001, so an area of 1e-6 square
        // metres is divided by 1e-6 and compared as 1 square millimetre.
        const double unit = Units::ConvertToSI(1.0, modelUnits);
        return std::fabs(area) / (unit * unit) <= GetAreaTolerance();
    }
    bool IsVolumeZero(double volume) override
    {
        const double unit = Units::ConvertToSI(1.0, modelUnits);
        return std::fabs(volume) / (unit * unit * unit) <= GetVolumeTolerance();
    }
    bool IsDimensionValid(const Value& value) override
    {
        // The sign is ignored and both limits are included: with the defaults, 1e-6 mm and 1e6 mm
        // are valid, while zero is not.
        const double d = std::fabs(ConvertToModelUnits(value));
        return d >= tolerance && d <= sizeLimit;
    }
    // The box argument is left untouched, so a caller has to look at the result before using it.
    bool GetModelSize(CBox3D&, bool) override { return false; }

    AString GetPartName(int) override { return AString(); }
    AString GetPointName(int) override { return AString(); }
    AString GetPlaneName(int) override { return AString(); }
    int GetFirstModelObjectID() override { return id::initialID + 2; }
    AString GetAllObjectsName() override { return L"AllObjects"; }
    bool IsPartNameUnused(const AString&) override { return true; }
    bool IsPointNameUnused(const AString&) override { return true; }
    bool IsPlaneNameUnused(const AString&) override { return true; }
    bool IsCoordinateSystemNameUnused(const AString& name) override
    {
        // Asks the derived double rather than answering true, because a double may know coordinate
        // systems. The explicit this-> is needed to find a member of a base class that depends on
        // the template parameter.
        return this->GetCoordinateSystemIDByName(name) == id::invalidID;
    }
    int GetCurrentBodyValue(int) override { return 0; }
    bool IsSheetObject(int) override { return false; }
    int GetEntityListIDByName(const AString&, int) override { return id::invalidID; }
    int GetPartIDByName(const AString&) override { return id::invalidID; }
    int GetPlaneIDByName(const AString&) override { return id::invalidID; }
    int GetPointIDByName(const AString&) override { return id::invalidID; }
    bool PartExists(int) override { return false; }
    bool EntityPartExists(int) override { return false; }
    bool PlaneExists(int) override { return false; }
    bool PointExists(int) override { return false; }
    bool IsPrimitivePartInGlobalCS(int, int) override { return false; }
    bool GetPlane3DOfVariation(CPlane3D&, const VariableValues*, int) override { return false; }
    int GetFaceBodyID(int) override { return id::invalidID; }
    // Clearing keeps ids left over from an earlier call from passing for an answer.
    void GetFaceIDsOfBody(std::vector<int>& faceIDs, int) override { faceIDs.clear(); }
    IInterfaceQueriable* GetInterfaceQueriable() override { return nullptr; }
    void CollectPlaneDependencies(std::map<AString, Variable*>& variables, int) override { variables.clear(); }
    void CollectPointDependencies(std::map<AString, Variable*>& variables, int) override { variables.clear(); }
};
