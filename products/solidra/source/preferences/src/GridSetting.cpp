#include "solidra/GridSetting.h"

#include "geomkernel/GlobalNameTables.h"

bool CGridSetting::operator==(const CGridSetting& o) const
{
    return m_visible == o.m_visible && m_autoAdjust == o.m_autoAdjust && m_type == o.m_type && m_style == o.m_style &&
           m_numPixels == o.m_numPixels && m_dX == o.m_dX && m_dY == o.m_dY && m_dZ == o.m_dZ && m_dR == o.m_dR &&
           m_dTheta == o.m_dTheta;
}

void CGridSetting::GetSpacing(double& dX, double& dY, double& dZ) const
{
    dX = m_dX;
    dY = m_dY;
    dZ = m_dZ;
}

void CGridSetting::SetSpacing(double dX, double dY, double dZ)
{
    m_dX = dX;
    m_dY = dY;
    m_dZ = dZ;
}

void CGridSetting::GetPolarSpacing(double& dR, double& dTheta) const
{
    dR = m_dR;
    dTheta = m_dTheta;
}

void CGridSetting::SetPolarSpacing(double dR, double dTheta)
{
    m_dR = dR;
    m_dTheta = dTheta;
}

AString CGridSetting::GetTypeName() const
{
    return kGridTypeNames[m_type == kPolar ? kPolar : kRect];
}

AString CGridSetting::GetStyleName() const
{
    return kGridStyleNames[m_style == kDot ? kDot : kLine];
}

void CGridSetting::SetTypeByName(const AString& name)
{
    const int index = FindWordIndex(kGridTypeNames, 2, name, false);
    if (index >= 0)
        m_type = index;
}

void CGridSetting::SetStyleByName(const AString& name)
{
    const int index = FindWordIndex(kGridStyleNames, 2, name, false);
    if (index >= 0)
        m_style = index;
}
