#pragma once
// CSolidraPreferences: the modeller's preferences for the whole process:
// display colours and render mode, snapping, the default grid, the operation
// options (clone tool objects before booleans, cover closed lines, use face
// coordinate systems), history-tree behaviour, region padding, faceting
// tolerances and the validation level. One object per process, made on
// first use with the defaults. Once the module's factory attaches the
// desktop, every value is read from the desktop's preference store (section
// "3D Editors\Preferences\Solidra") and every change is written there at
// once; there is no save at exit. Readers take the current values when they
// need them.
//
// Encodings in the store: colours as one integer 0xRRGGBB (each channel
// times 255, truncated); the transparency as a whole percentage (truncated);
// flags as 1 (exactly a ticked box) or 0, read back true only for 1
// ("OnePadding": any number but 0); the render mode by name ("WireFrame",
// "SmoothShade", "FlatShade"); the padding as one text "%d %.5G" six times
// (+X, -X, +Y, -Y, +Z, -Z); grid spacings and faceting tolerances as texts
// "%.5G". A stored text that does not read leaves its values as they are.
#include <array>
#include <utility>
#include <vector>

#include "geomkernel/HealingOptions.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/AString.h"
#include "solidra/GridSetting.h"

class IDesktop;

class CSolidraPreferences {
public:
    struct Color {
        float red = 0;
        float green = 0;
        float blue = 0;
        bool operator==(const Color&) const = default;
    };
    struct Padding {
        std::array<int, 6> types{};      // 0 percentage, 1 absolute offset, 2 absolute position
        std::array<double, 6> values{};  // +X, -X, +Y, -Y, +Z, -Z
        bool onePadding = true;
        bool operator==(const Padding&) const = default;
    };
    static const wchar_t* const kSection;

    // The process's preferences (made with the defaults at the first call).
    static CSolidraPreferences& GetInstance();
    // Whether the object exists (without making it).
    static bool HasInstance();
    // Deletes the object; the next GetInstance starts from the defaults.
    static void DeleteInstance();

    // Binds the preferences to the desktop's store and loads every key over
    // the current values; false without a desktop.
    bool Attach(IDesktop* desktop);
    IDesktop* GetDesktop() const { return m_desktop; }
    // Writes every key (but the faceting and validation keys, which only
    // their setters write).
    void SaveAll();

    // ---- colours, display and snapping ----
    Color GetPartColor() const { return m_partColor; }
    Color GetPartWireColor() const { return m_partWireColor; }
    Color GetSelectColor() const { return m_selectColor; }
    Color GetHighlightColor() const { return m_highlightColor; }
    Color GetRubberBandColor() const { return m_rubberBandColor; }
    void SetPartColor(float r, float g, float b);
    void SetPartWireColor(float r, float g, float b);
    void SetSelectColor(float r, float g, float b);
    void SetHighlightColor(float r, float g, float b);
    void SetRubberBandColor(float r, float g, float b);
    float GetTransparency() const { return m_transparency; }
    void SetTransparency(float transparency);
    int GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(int mode);
    // "WireFrame", "SmoothShade", "FlatShade"; empty for another mode.
    static AString GetRenderModeName(int mode);
    // Sets the mode of the name (case counts); false, nothing changed, for another text.
    bool SetRenderModeByName(const AString& name);
    int GetSnapMode() const { return m_snapMode; }
    void SetSnapMode(int bits);
    int GetMousePixels() const { return m_mousePixels; }
    void SetMousePixels(int pixels);

    // ---- operation and display flags (check states: 1 ticked, 0 cleared) ----
    unsigned char GetCloneBeforeUnite() const { return m_cloneBeforeUnite; }
    unsigned char GetCloneBeforeSubstract() const { return m_cloneBeforeSubstract; }
    unsigned char GetCloneBeforeIntersect() const { return m_cloneBeforeIntersect; }
    unsigned char GetCloneBeforeImprint() const { return m_cloneBeforeImprint; }
    unsigned char GetCloneBeforeProject() const { return m_cloneBeforeProject; }
    unsigned char GetCloneBeforeWrapSheet() const { return m_cloneBeforeWrapSheet; }
    unsigned char GetUseFaceCS() const { return m_useFaceCS; }
    unsigned char GetCoverLines() const { return m_coverLines; }
    unsigned char GetImprintWrappedSheet() const { return m_imprintWrappedSheet; }
    unsigned char GetShowMeasureDialog() const { return m_showMeasureDialog; }
    unsigned char GetShowOrientationWhenSelected() const { return m_showOrientationWhenSelected; }
    unsigned char GetShowCSForOperation() const { return m_showCSForOperation; }
    unsigned char GetDynamicHighlighting() const { return m_dynamicHighlighting; }
    unsigned char GetDisplayUVIsoline() const { return m_displayUVIsoline; }
    unsigned char GetSelectLastCmd() const { return m_selectLastCmd; }
    unsigned char GetExpandTreeOnObjectSelect() const { return m_expandTreeOnObjectSelect; }
    unsigned char GetGroupByMaterial() const { return m_groupByMaterial; }
    unsigned char GetVisualizeHistoryOperations() const { return m_visualizeHistoryOperations; }
    unsigned char GetPointEntryMode() const { return m_pointEntryMode; }
    unsigned char GetEditProperty() const { return m_editProperty; }
    unsigned char GetShowHints() const { return m_showHints; }
    void SetCloneBeforeUnite(unsigned char state);
    void SetCloneBeforeSubstract(unsigned char state);
    void SetCloneBeforeIntersect(unsigned char state);
    void SetCloneBeforeImprint(unsigned char state);
    void SetCloneBeforeProject(unsigned char state);
    void SetCloneBeforeWrapSheet(unsigned char state);
    void SetUseFaceCS(unsigned char state);
    void SetCoverLines(unsigned char state);
    void SetImprintWrappedSheet(unsigned char state);
    void SetShowMeasureDialog(unsigned char state);
    void SetShowOrientationWhenSelected(unsigned char state);
    void SetShowCSForOperation(unsigned char state);
    void SetDynamicHighlighting(unsigned char state);
    void SetDisplayUVIsoline(unsigned char state);
    void SetSelectLastCmd(unsigned char state);
    void SetExpandTreeOnObjectSelect(unsigned char state);
    void SetGroupByMaterial(unsigned char state);
    void SetVisualizeHistoryOperations(unsigned char state);
    void SetPointEntryMode(unsigned char state);
    void SetEditProperty(unsigned char state);
    void SetShowHints(unsigned char state);

    // ---- padding, grid, faceting, validation ----
    const Padding& GetPadding() const { return m_padding; }
    void SetPadding(const Padding& padding);
    CGridSetting GetGridSetting() const { return m_grid; }
    void SetGridSetting(const CGridSetting& grid);
    const FacetingTolerances& GetFacetingSettings() const { return m_faceting; }
    const FacetingTolerances& GetFacetingSettings2D() const { return m_faceting2D; }
    // The store is written only with `store`.
    void SetFacetingSettings(const FacetingTolerances& tolerances, bool store);
    void SetFacetingSettings2D(const FacetingTolerances& tolerances, bool store);
    const ValidationOptions& GetValidationOptions() const { return m_validation; }
    void SetValidationCheckLevel(const ValidationOptions& options, bool store);

    // 0xRRGGBB of a colour (channels times 255, truncated), and back.
    static int PackColor(const Color& color);
    static Color UnpackColor(int packed);

private:
    CSolidraPreferences() = default;
    bool Load();
    void WriteInt(const AString& key, int value) const;
    void WriteText(const AString& key, const AString& value) const;
    void WriteFlag(const AString& key, unsigned char state) const { WriteInt(key, state == 1 ? 1 : 0); }
    void WriteColor(const AString& key, const Color& color) const { WriteInt(key, PackColor(color)); }
    void WriteGrid() const;
    void WritePadding() const;
    int ReadInt(const AString& key, int defaultValue) const;
    AString ReadText(const AString& key, const AString& defaultValue) const;
    void ReadFlag(const AString& key, unsigned char& state) const;
    void ReadColor(const AString& key, Color& color) const;
    void ReadGrid();
    void ReadPadding();
    void ReadTolerances(const AString& surfaceKey, const AString& normalKey, FacetingTolerances& tolerances) const;
    static const std::vector<std::pair<const AString*, unsigned char CSolidraPreferences::*>>& FlagTable();

    IDesktop* m_desktop = nullptr;
    Color m_partColor{132.0f / 255, 132.0f / 255, 193.0f / 255};
    Color m_partWireColor{0, 0, 0};
    Color m_selectColor{1, 0, 1};
    Color m_highlightColor{0, 1, 0};
    Color m_rubberBandColor{0, 0, 0};
    float m_transparency = 0;
    unsigned char m_cloneBeforeUnite = 0;
    unsigned char m_cloneBeforeSubstract = 0;
    unsigned char m_cloneBeforeIntersect = 0;
    unsigned char m_cloneBeforeImprint = 0;
    unsigned char m_cloneBeforeProject = 0;
    unsigned char m_cloneBeforeWrapSheet = 1;
    unsigned char m_useFaceCS = 0;
    unsigned char m_coverLines = 1;
    unsigned char m_imprintWrappedSheet = 0;
    unsigned char m_showMeasureDialog = 1;
    unsigned char m_showOrientationWhenSelected = 1;
    unsigned char m_showCSForOperation = 1;
    unsigned char m_dynamicHighlighting = 1;
    unsigned char m_displayUVIsoline = 0;
    unsigned char m_selectLastCmd = 0;
    unsigned char m_expandTreeOnObjectSelect = 1;
    unsigned char m_groupByMaterial = 1;
    int m_snapMode = 31;
    int m_mousePixels = 3;
    unsigned char m_pointEntryMode = 1;
    unsigned char m_editProperty = 0;
    Padding m_padding;
    int m_renderMode = 1;
    CGridSetting m_grid;
    FacetingTolerances m_faceting{0, 15};
    FacetingTolerances m_faceting2D{0, 15};
    ValidationOptions m_validation{2, false};
    unsigned char m_visualizeHistoryOperations = 0;
    unsigned char m_showHints = 1;
};
