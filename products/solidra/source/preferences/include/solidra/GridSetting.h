#pragma once
// CGridSetting: the drawing grid of a view: shown or not, whether its
// spacing follows the zoom (the view then writes the spacing it used back),
// rectangular (0 "Rect") or polar (1 "Polar"), drawn as dots (0 "Dot") or
// lines (1 "Line"), the target pixel distance of its lines and its
// spacings. The modeller preferences keep the default grid; each view
// manager keeps its own copy.
#include "halvane/AString.h"

class CGridSetting {
public:
    static constexpr int kRect = 0;
    static constexpr int kPolar = 1;
    static constexpr int kDot = 0;
    static constexpr int kLine = 1;

    CGridSetting() = default;
    CGridSetting(const CGridSetting&) = default;
    CGridSetting& operator=(const CGridSetting&) = default;
    virtual ~CGridSetting() = default;
    bool operator==(const CGridSetting& other) const;

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsAutoAdjust() const { return m_autoAdjust; }
    void SetAutoAdjust(bool autoAdjust) { m_autoAdjust = autoAdjust; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetStyle() const { return m_style; }
    void SetStyle(int style) { m_style = style; }
    int GetNumPixels() const { return m_numPixels; }
    void SetNumPixels(int pixels) { m_numPixels = pixels; }
    void GetSpacing(double& dX, double& dY, double& dZ) const;
    void SetSpacing(double dX, double dY, double dZ);
    void GetPolarSpacing(double& dR, double& dTheta) const;
    void SetPolarSpacing(double dR, double dTheta);

    // The table names of the type and the style ("Rect", "Dot", ...).
    AString GetTypeName() const;
    AString GetStyleName() const;
    // Sets the type (style) of the first table name equal to the text (case
    // counts); any other text changes nothing.
    void SetTypeByName(const AString& name);
    void SetStyleByName(const AString& name);

private:
    bool m_visible = true;
    bool m_autoAdjust = true;
    int m_type = kRect;
    int m_style = kLine;
    int m_numPixels = 30;
    double m_dX = 0;
    double m_dY = 0;
    double m_dZ = 0;
    double m_dR = 0;
    double m_dTheta = 10;
};
