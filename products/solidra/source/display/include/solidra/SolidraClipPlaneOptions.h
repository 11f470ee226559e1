#pragma once
// CSolidraClipPlaneOptions: how clipping behaves and how the clip-plane
// handles look in one view. Values come from the built-in defaults, then the
// user's defaults in the registry (read at construction, under the
// preference key followed by "\ClipPlane"), then the view's stored block
// "ClipPlaneOptions".
//
// The handle radius (pixels) is one value for the whole process, shared by
// every view: it changes for all open views at once.
#include "halvane/AString.h"

namespace io {
class CBlock;
}

class ISolidraClipPlaneOptions {
public:
    virtual bool GetDisableWhenDrawingNewPlane() const = 0;
    virtual bool GetForceOpaqueForUnclipped() const = 0;
    virtual bool GetShowClipped() const = 0;
    virtual double GetTransparency() const = 0;
    virtual int GetPlaneRadius() const = 0;
    virtual ~ISolidraClipPlaneOptions() = default;
};

class CSolidraClipPlaneOptions : public ISolidraClipPlaneOptions {
public:
    static constexpr unsigned kDefaultHandleColor = 0xFFFF00; // red 0, green 255, blue 255
    static constexpr int kDefaultPlaneRadius = 75;

    explicit CSolidraClipPlaneOptions(const AString& preferenceKey);

    bool GetDisableWhenDrawingNewPlane() const override { return m_disableWhenDrawingNewPlane; }
    bool GetForceOpaqueForUnclipped() const override { return m_forceOpaqueForUnclipped; }
    bool GetShowClipped() const override { return m_showClipped; }
    double GetTransparency() const override { return m_transparency; }
    int GetPlaneRadius() const override { return s_planeRadius; }
    // Red in bits 0-7, green 8-15, blue 16-23.
    unsigned GetHandleColor() const { return m_handleColor; }
    const AString& GetPreferenceKey() const { return m_preferenceKey; }
    // The registry key of the user's defaults.
    AString GetRegistryKey() const { return m_preferenceKey + L"\\ClipPlane"; }

    // The dialog sets the fields directly.
    void SetDisableWhenDrawingNewPlane(bool on) { m_disableWhenDrawingNewPlane = on; }
    void SetForceOpaqueForUnclipped(bool on) { m_forceOpaqueForUnclipped = on; }
    void SetShowClipped(bool on) { m_showClipped = on; }
    // Kept within 0 to 1; other values are ignored.
    void SetTransparency(double transparency);
    void SetHandleColor(unsigned color) { m_handleColor = color & 0xFFFFFF; }

    void LoadFromRegistry();
    // "Save as Default": the disable, force-opaque and colour values.
    void Save() const;
    // Sets the shared radius and writes it to the registry at once.
    void SavePlaneRadius(int radius);

    void ReadBlock(const io::CBlock& block);
    void WriteBlock(io::CBlock& block) const;

    // Test-only: the shared radius back at its default.
    static void ResetPlaneRadiusForTests() { s_planeRadius = kDefaultPlaneRadius; }

private:
    bool m_disableWhenDrawingNewPlane = true;
    bool m_forceOpaqueForUnclipped = false;
    bool m_showClipped = false;
    double m_transparency = 0;
    unsigned m_handleColor = kDefaultHandleColor;
    AString m_preferenceKey;

    static inline int s_planeRadius = kDefaultPlaneRadius;
};
