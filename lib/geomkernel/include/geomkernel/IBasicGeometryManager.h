#pragma once
// IBasicGeometryManager: what parameter records and the other shared records
// ask of the design's geometry manager (kernel version, model units,
// modelling tolerance, zero tests, coordinate-system names). The geometry
// manager implements it; records keep a pointer to it that they do not own.
#include "halvane/AString.h"

class Value;

class IBasicGeometryManager {
public:
    virtual ~IBasicGeometryManager() = default;

    // The version ID that the kernel factory reports for the current kernel;
    // 0 when the manager has no kernel factory.
    virtual int GetNativeKernelVersionID() = 0;
    // The kernel version ID stored with the design that was read last: 0 when
    // that design had none, -1 while no design has been read.
    virtual int GetStoredNativeKernelVersionID() = 0;
    // The model's length unit (a unit code).
    virtual int GetModelUnits() = 0;
    // The value's SI number converted into the model's length unit.
    virtual double ConvertToModelUnits(const Value& value) = 0;
    // The modelling tolerance of the current instance, a length in model units.
    virtual double GetModelingTolerance() = 0;
    // True when |ConvertToModelUnits(value)| is not greater than the modelling
    // tolerance. Applied to lengths, counts and angles alike.
    virtual bool IsDimensionZero(const Value& value) = 0;
    // True when |area| / (one model length unit in SI)^2 is not greater than the
    // square of the modelling tolerance. The area is in SI square units.
    virtual bool IsAreaZero(double area) = 0;
    // The name of the coordinate system of that ID; empty when there is none.
    virtual AString GetCoordinateSystemName(int coordinateSystemID) = 0;
    // The ID of the first coordinate system whose name equals the text
    // (compared without regard to case); id::invalidID when none has it.
    virtual int FindCoordinateSystemIDByName(const AString& name) = 0;
};
