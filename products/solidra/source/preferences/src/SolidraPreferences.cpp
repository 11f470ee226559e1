#include "solidra/SolidraPreferences.h"

#include <memory>

#include "desktop/IDesktop.h"
#include "geomkernel/GlobalNameTables.h"
#include "geomkernel/KeyWords.h"

const wchar_t* const CSolidraPreferences::kSection = L"3D Editors\\Preferences\\Solidra";

namespace {
std::unique_ptr<CSolidraPreferences>& Instance()
{
    static std::unique_ptr<CSolidraPreferences> instance;
    return instance;
}

AString FormatG5(double value)
{
    return AString::Format(L"%.5G", value);
}

bool ReadNumber(const AString& text, double& value)
{
    return text.IsNumber() && text.ToDouble(value);
}
} // namespace

// The check-box flags with their keys, in the order they are read and written.
const std::vector<std::pair<const AString*, unsigned char CSolidraPreferences::*>>& CSolidraPreferences::FlagTable()
{
    static const std::vector<std::pair<const AString*, unsigned char CSolidraPreferences::*>> table = {
        {&kPrefCloneBeforeUnite, &CSolidraPreferences::m_cloneBeforeUnite},
        {&kPrefCloneBeforeSubstract, &CSolidraPreferences::m_cloneBeforeSubstract},
        {&kPrefCloneBeforeIntersect, &CSolidraPreferences::m_cloneBeforeIntersect},
        {&kPrefCloneBeforeImprint, &CSolidraPreferences::m_cloneBeforeImprint},
        {&kPrefCloneBeforeProject, &CSolidraPreferences::m_cloneBeforeProject},
        {&kPrefCloneBeforeWrapSheet, &CSolidraPreferences::m_cloneBeforeWrapSheet},
        {&kPrefUseFaceCS, &CSolidraPreferences::m_useFaceCS},
        {&kPrefCoverLines, &CSolidraPreferences::m_coverLines},
        {&kPrefImprintWrappedSheet, &CSolidraPreferences::m_imprintWrappedSheet},
        {&kPrefShowMeasureDialog, &CSolidraPreferences::m_showMeasureDialog},
        {&kPrefShowOrientationWhenSelected, &CSolidraPreferences::m_showOrientationWhenSelected},
        {&kPrefShowCSForOperation, &CSolidraPreferences::m_showCSForOperation},
        {&kPrefDynamicHighlighting, &CSolidraPreferences::m_dynamicHighlighting},
        {&kPrefDisplayUVIsoline, &CSolidraPreferences::m_displayUVIsoline},
        {&kPrefSelectLastCmd, &CSolidraPreferences::m_selectLastCmd},
        {&kPrefExpandTreeOnObjectSelect, &CSolidraPreferences::m_expandTreeOnObjectSelect},
        {&kPrefGroupByMaterial, &CSolidraPreferences::m_groupByMaterial},
        {&kPrefVisualizeHistoryOperations, &CSolidraPreferences::m_visualizeHistoryOperations},
        {&kPrefPointEntryMode, &CSolidraPreferences::m_pointEntryMode},
        {&kPrefEditProperty, &CSolidraPreferences::m_editProperty},
        {&kPrefShowHints, &CSolidraPreferences::m_showHints},
    };
    return table;
}

CSolidraPreferences& CSolidraPreferences::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new CSolidraPreferences());
    return *instance;
}

bool CSolidraPreferences::HasInstance()
{
    return Instance() != nullptr;
}

void CSolidraPreferences::DeleteInstance()
{
    Instance().reset();
}

bool CSolidraPreferences::Attach(IDesktop* desktop)
{
    m_desktop = desktop;
    return Load();
}

int CSolidraPreferences::PackColor(const Color& c)
{
    const int r = int(c.red * 255.0f), g = int(c.green * 255.0f), b = int(c.blue * 255.0f);
    return (r << 16) | (g << 8) | b;
}

CSolidraPreferences::Color CSolidraPreferences::UnpackColor(int packed)
{
    return {float((packed >> 16) & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f, float(packed & 0xFF) / 255.0f};
}

AString CSolidraPreferences::GetRenderModeName(int mode)
{
    return mode >= 0 && mode < 3 ? kRenderModeNames[mode] : AString();
}

bool CSolidraPreferences::SetRenderModeByName(const AString& name)
{
    const int index = FindWordIndex(kRenderModeNames, name, false);
    if (index < 0)
        return false;
    m_renderMode = index;
    return true;
}

// ---- the store ----

void CSolidraPreferences::WriteInt(const AString& key, int value) const
{
    if (m_desktop)
        m_desktop->WriteIntPreference(0, kSection, key, value);
}

void CSolidraPreferences::WriteText(const AString& key, const AString& value) const
{
    if (m_desktop)
        m_desktop->WriteStringPreference(0, kSection, key, value);
}

int CSolidraPreferences::ReadInt(const AString& key, int defaultValue) const
{
    return m_desktop ? m_desktop->ReadIntPreference(0, kSection, key, defaultValue) : defaultValue;
}

AString CSolidraPreferences::ReadText(const AString& key, const AString& defaultValue) const
{
    return m_desktop ? m_desktop->ReadStringPreference(0, kSection, key, defaultValue) : defaultValue;
}

void CSolidraPreferences::ReadFlag(const AString& key, unsigned char& state) const
{
    state = ReadInt(key, state == 1 ? 1 : 0) == 1 ? 1 : 0;
}

void CSolidraPreferences::ReadColor(const AString& key, Color& color) const
{
    color = UnpackColor(ReadInt(key, PackColor(color)));
}

void CSolidraPreferences::WriteGrid() const
{
    WriteInt(kPrefGridVisible, m_grid.IsVisible() ? 1 : 0);
    WriteInt(kPrefGridAutoAdjust, m_grid.IsAutoAdjust() ? 1 : 0);
    WriteText(kPrefGridType, m_grid.GetTypeName());
    WriteText(kPrefGridStyle, m_grid.GetStyleName());
    WriteInt(kPrefNumPixels, m_grid.GetNumPixels());
    double dX, dY, dZ, dR, dTheta;
    m_grid.GetSpacing(dX, dY, dZ);
    m_grid.GetPolarSpacing(dR, dTheta);
    WriteText(kPrefDXForGrid, FormatG5(dX));
    WriteText(kPrefDYForGrid, FormatG5(dY));
    WriteText(kPrefDZForGrid, FormatG5(dZ));
    WriteText(kPrefDRForGrid, FormatG5(dR));
    WriteText(kPrefDThetaForGrid, FormatG5(dTheta));
}

void CSolidraPreferences::ReadGrid()
{
    const auto flag = [&](const AString& key, bool current) { return ReadInt(key, current ? 1 : 0) == 1; };
    m_grid.SetVisible(flag(kPrefGridVisible, m_grid.IsVisible()));
    m_grid.SetAutoAdjust(flag(kPrefGridAutoAdjust, m_grid.IsAutoAdjust()));
    m_grid.SetTypeByName(ReadText(kPrefGridType, AString()));
    m_grid.SetStyleByName(ReadText(kPrefGridStyle, AString()));
    m_grid.SetNumPixels(ReadInt(kPrefNumPixels, m_grid.GetNumPixels()));
    double dX, dY, dZ, dR, dTheta;
    m_grid.GetSpacing(dX, dY, dZ);
    m_grid.GetPolarSpacing(dR, dTheta);
    double x, y, z;
    if (ReadNumber(ReadText(kPrefDXForGrid, FormatG5(dX)), x) && ReadNumber(ReadText(kPrefDYForGrid, FormatG5(dY)), y) &&
        ReadNumber(ReadText(kPrefDZForGrid, FormatG5(dZ)), z))
        m_grid.SetSpacing(x, y, z);
    double r, theta;
    if (ReadNumber(ReadText(kPrefDRForGrid, FormatG5(dR)), r) &&
        ReadNumber(ReadText(kPrefDThetaForGrid, FormatG5(dTheta)), theta))
        m_grid.SetPolarSpacing(r, theta);
}

void CSolidraPreferences::WritePadding() const
{
    const Padding& p = m_padding;
    WriteText(kPrefPadding, AString::Format(L"%d %.5G %d %.5G %d %.5G %d %.5G %d %.5G %d %.5G", p.types[0], p.values[0],
                                            p.types[1], p.values[1], p.types[2], p.values[2], p.types[3], p.values[3],
                                            p.types[4], p.values[4], p.types[5], p.values[5]));
    WriteInt(kPrefOnePadding, p.onePadding ? 1 : 0);
}

void CSolidraPreferences::ReadPadding()
{
    const std::vector<AString> tokens = ReadText(kPrefPadding, AString()).TokenizeString(L" ", true);
    if (tokens.size() == 12) {
        for (int i = 0; i < 6; ++i) {
            int type = 0;
            double value = 0;
            const AString& typeText = tokens[size_t(2 * i)];
            if (!typeText.empty() && typeText.find_first_not_of(L"+-0123456789") == AString::npos && typeText.ToInt(type))
                m_padding.types[size_t(i)] = type;
            if (ReadNumber(tokens[size_t(2 * i + 1)], value))
                m_padding.values[size_t(i)] = value;
        }
    }
    m_padding.onePadding = ReadInt(kPrefOnePadding, m_padding.onePadding ? 1 : 0) != 0;
}

void CSolidraPreferences::ReadTolerances(const AString& surfaceKey, const AString& normalKey,
                                         FacetingTolerances& tolerances) const
{
    double value = 0;
    if (ReadNumber(ReadText(surfaceKey, FormatG5(tolerances.surfaceTol)), value))
        tolerances.surfaceTol = value;
    if (ReadNumber(ReadText(normalKey, FormatG5(tolerances.normalTol)), value))
        tolerances.normalTol = value;
}

bool CSolidraPreferences::Load()
{
    if (!m_desktop)
        return false;
    SetRenderModeByName(ReadText(kPrefRenderMode, AString()));
    m_snapMode = ReadInt(kPrefSnapMode, m_snapMode);
    m_mousePixels = ReadInt(kPrefMousePixels, m_mousePixels);
    ReadColor(kPrefPartColor, m_partColor);
    ReadColor(kPrefPartWireColor, m_partWireColor);
    ReadColor(kPrefSelectColor, m_selectColor);
    ReadColor(kPrefHighlightColor, m_highlightColor);
    ReadColor(kPrefRubberBandColor, m_rubberBandColor);
    m_transparency = float(ReadInt(kPrefTransparency, int(m_transparency * 100.0f))) / 100.0f;
    for (const auto& [key, member] : FlagTable())
        ReadFlag(*key, this->*member);
    ReadGrid();
    ReadPadding();
    ReadTolerances(kPrefFacetingSurfaceTol, kPrefFacetingNormalTol, m_faceting);
    ReadTolerances(kPrefFacetingSurfaceTol2D, kPrefFacetingNormalTol2D, m_faceting2D);
    m_validation.entityCheckLevel = ReadInt(kPrefValidationCheckLevel, m_validation.entityCheckLevel);
    return true;
}

void CSolidraPreferences::SaveAll()
{
    WriteText(kPrefRenderMode, GetRenderModeName(m_renderMode));
    WriteInt(kPrefSnapMode, m_snapMode);
    WriteInt(kPrefMousePixels, m_mousePixels);
    WriteColor(kPrefPartColor, m_partColor);
    WriteColor(kPrefPartWireColor, m_partWireColor);
    WriteColor(kPrefSelectColor, m_selectColor);
    WriteColor(kPrefHighlightColor, m_highlightColor);
    WriteColor(kPrefRubberBandColor, m_rubberBandColor);
    WriteInt(kPrefTransparency, int(m_transparency * 100.0f));
    for (const auto& [key, member] : FlagTable())
        WriteFlag(*key, this->*member);
    WriteGrid();
    WritePadding();
}

// ---- setters: the member first, then its key ----

void CSolidraPreferences::SetPartColor(float r, float g, float b)
{
    m_partColor = {r, g, b};
    WriteColor(kPrefPartColor, m_partColor);
}

void CSolidraPreferences::SetPartWireColor(float r, float g, float b)
{
    m_partWireColor = {r, g, b};
    WriteColor(kPrefPartWireColor, m_partWireColor);
}

void CSolidraPreferences::SetSelectColor(float r, float g, float b)
{
    m_selectColor = {r, g, b};
    WriteColor(kPrefSelectColor, m_selectColor);
}

void CSolidraPreferences::SetHighlightColor(float r, float g, float b)
{
    m_highlightColor = {r, g, b};
    WriteColor(kPrefHighlightColor, m_highlightColor);
}

void CSolidraPreferences::SetRubberBandColor(float r, float g, float b)
{
    m_rubberBandColor = {r, g, b};
    WriteColor(kPrefRubberBandColor, m_rubberBandColor);
}

void CSolidraPreferences::SetTransparency(float transparency)
{
    m_transparency = transparency;
    WriteInt(kPrefTransparency, int(m_transparency * 100.0f));
}

void CSolidraPreferences::SetRenderMode(int mode)
{
    m_renderMode = mode;
    WriteText(kPrefRenderMode, GetRenderModeName(mode));
}

void CSolidraPreferences::SetSnapMode(int bits)
{
    m_snapMode = bits;
    WriteInt(kPrefSnapMode, bits);
}

void CSolidraPreferences::SetMousePixels(int pixels)
{
    m_mousePixels = pixels;
    WriteInt(kPrefMousePixels, pixels);
}

#define SOLIDRA_FLAG_SETTER(Name, member, key)          \
    void CSolidraPreferences::Set##Name(unsigned char state) \
    {                                                   \
        member = state;                                 \
        WriteFlag(key, state);                          \
    }
SOLIDRA_FLAG_SETTER(CloneBeforeUnite, m_cloneBeforeUnite, kPrefCloneBeforeUnite)
SOLIDRA_FLAG_SETTER(CloneBeforeSubstract, m_cloneBeforeSubstract, kPrefCloneBeforeSubstract)
SOLIDRA_FLAG_SETTER(CloneBeforeIntersect, m_cloneBeforeIntersect, kPrefCloneBeforeIntersect)
SOLIDRA_FLAG_SETTER(CloneBeforeImprint, m_cloneBeforeImprint, kPrefCloneBeforeImprint)
SOLIDRA_FLAG_SETTER(CloneBeforeProject, m_cloneBeforeProject, kPrefCloneBeforeProject)
SOLIDRA_FLAG_SETTER(CloneBeforeWrapSheet, m_cloneBeforeWrapSheet, kPrefCloneBeforeWrapSheet)
SOLIDRA_FLAG_SETTER(UseFaceCS, m_useFaceCS, kPrefUseFaceCS)
SOLIDRA_FLAG_SETTER(CoverLines, m_coverLines, kPrefCoverLines)
SOLIDRA_FLAG_SETTER(ImprintWrappedSheet, m_imprintWrappedSheet, kPrefImprintWrappedSheet)
SOLIDRA_FLAG_SETTER(ShowMeasureDialog, m_showMeasureDialog, kPrefShowMeasureDialog)
SOLIDRA_FLAG_SETTER(ShowOrientationWhenSelected, m_showOrientationWhenSelected, kPrefShowOrientationWhenSelected)
SOLIDRA_FLAG_SETTER(ShowCSForOperation, m_showCSForOperation, kPrefShowCSForOperation)
SOLIDRA_FLAG_SETTER(DynamicHighlighting, m_dynamicHighlighting, kPrefDynamicHighlighting)
SOLIDRA_FLAG_SETTER(DisplayUVIsoline, m_displayUVIsoline, kPrefDisplayUVIsoline)
SOLIDRA_FLAG_SETTER(SelectLastCmd, m_selectLastCmd, kPrefSelectLastCmd)
SOLIDRA_FLAG_SETTER(ExpandTreeOnObjectSelect, m_expandTreeOnObjectSelect, kPrefExpandTreeOnObjectSelect)
SOLIDRA_FLAG_SETTER(GroupByMaterial, m_groupByMaterial, kPrefGroupByMaterial)
SOLIDRA_FLAG_SETTER(VisualizeHistoryOperations, m_visualizeHistoryOperations, kPrefVisualizeHistoryOperations)
SOLIDRA_FLAG_SETTER(PointEntryMode, m_pointEntryMode, kPrefPointEntryMode)
SOLIDRA_FLAG_SETTER(EditProperty, m_editProperty, kPrefEditProperty)
SOLIDRA_FLAG_SETTER(ShowHints, m_showHints, kPrefShowHints)
#undef SOLIDRA_FLAG_SETTER

void CSolidraPreferences::SetPadding(const Padding& padding)
{
    m_padding = padding;
    WritePadding();
}

void CSolidraPreferences::SetGridSetting(const CGridSetting& grid)
{
    m_grid = grid;
    WriteGrid();
}

void CSolidraPreferences::SetFacetingSettings(const FacetingTolerances& tolerances, bool store)
{
    m_faceting = tolerances;
    if (store) {
        WriteText(kPrefFacetingSurfaceTol, FormatG5(tolerances.surfaceTol));
        WriteText(kPrefFacetingNormalTol, FormatG5(tolerances.normalTol));
    }
}

void CSolidraPreferences::SetFacetingSettings2D(const FacetingTolerances& tolerances, bool store)
{
    m_faceting2D = tolerances;
    if (store) {
        WriteText(kPrefFacetingSurfaceTol2D, FormatG5(tolerances.surfaceTol));
        WriteText(kPrefFacetingNormalTol2D, FormatG5(tolerances.normalTol));
    }
}

void CSolidraPreferences::SetValidationCheckLevel(const ValidationOptions& options, bool store)
{
    m_validation = options;
    if (store)
        WriteInt(kPrefValidationCheckLevel, options.entityCheckLevel);
}
