#include "TestSupport.h"

#include <cmath>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/KernelAccess.h"
#include "halvane/System.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

double TestGeometryManager::ConvertToModelUnits(const Value& value)
{
    return Units::ConvertFromSI(value.GetValue(), modelUnits);
}

bool TestGeometryManager::IsDimensionZero(const Value& value)
{
    return std::fabs(ConvertToModelUnits(value)) <= tolerance;
}

bool TestGeometryManager::IsAreaZero(double area)
{
    const double unit = Units::ConvertToSI(1.0, modelUnits);
    return std::fabs(area) / (unit * unit) <= tolerance * tolerance;
}

ScopedMessages::ScopedMessages() : m_previous(SetDesktopMessageManager(&m_manager)) {}

ScopedMessages::~ScopedMessages()
{
    SetDesktopMessageManager(m_previous);
}

INativeKernelFactory* GetKernelFactory()
{
    return static_cast<INativeKernelFactory*>(TarvGetDllFactory(brixel::kLibraryName, brixel::kFactoryGetterSymbol));
}
