#pragma once
// CSelectByAreaFilterSettings: what an area selection (every object inside
// a rectangle dragged over a 3D view) keeps of the objects it picks: by
// material (a list of names, kept or dropped), by object name (an include
// and an exclude pattern) and by body kind (solids, sheets, lines). Each
// design's GUI manager owns one, loaded from the registry when it is made;
// the filter dialog edits a copy and can save it as the defaults every new
// record loads.
//
// The three group switches are never stored: a record starts with every
// group off, so an area selection filters nothing until a group is switched
// on. The filter runs only when a group is on and "hide unfiltered" is off
// (with it on, the view does not draw what the filter drops, so everything
// the area finds already passes).
#include "halvane/AString.h"

class CSelectByAreaFilterSettings {
public:
    explicit CSelectByAreaFilterSettings(const AString& registryRoot);

    const AString& GetRegistryRoot() const { return m_registryRoot; }
    // The key path below the registry root the values are kept under.
    AString GetKeyPath() const { return m_registryRoot + L"\\SelectByAreaFilter"; }

    bool GetMaterialFilterOn() const { return m_materialGroup; }
    void SetMaterialFilterOn(bool on) { m_materialGroup = on; }
    bool GetNameFilterOn() const { return m_nameGroup; }
    void SetNameFilterOn(bool on) { m_nameGroup = on; }
    bool GetTypeFilterOn() const { return m_kindGroup; }
    void SetTypeFilterOn(bool on) { m_kindGroup = on; }

    // Include (true) or exclude the listed materials; names separated by ";".
    void GetMaterials(bool& include, AString& materials) const
    {
        include = m_includeMaterials;
        materials = m_materials;
    }
    void SetMaterials(bool include, const AString& materials)
    {
        m_includeMaterials = include;
        m_materials = materials;
    }
    void GetIncludeName(bool& on, AString& pattern) const
    {
        on = m_includeByName;
        pattern = m_includePattern;
    }
    void SetIncludeName(bool on, const AString& pattern)
    {
        m_includeByName = on;
        m_includePattern = pattern;
    }
    void GetExcludeName(bool& on, AString& pattern) const
    {
        on = m_excludeByName;
        pattern = m_excludePattern;
    }
    void SetExcludeName(bool on, const AString& pattern)
    {
        m_excludeByName = on;
        m_excludePattern = pattern;
    }
    bool GetIncludeSolids() const { return m_solids; }
    void SetIncludeSolids(bool on) { m_solids = on; }
    bool GetIncludeSheets() const { return m_sheets; }
    void SetIncludeSheets(bool on) { m_sheets = on; }
    bool GetIncludeLines() const { return m_lines; }
    void SetIncludeLines(bool on) { m_lines = on; }
    bool GetHideUnfiltered() const { return m_hideUnfiltered; }
    void SetHideUnfiltered(bool on) { m_hideUnfiltered = on; }

    // Whether an area selection filters what it picks.
    bool FiltersAreaSelection() const
    {
        return (m_materialGroup || m_nameGroup || m_kindGroup) && !m_hideUnfiltered;
    }

    // The ten stored values; a value that is absent (or of another type)
    // leaves its field as it was.
    void Save() const;
    void Load();

private:
    AString m_registryRoot;
    bool m_materialGroup = false;
    bool m_nameGroup = false;
    bool m_kindGroup = false;
    bool m_includeMaterials = false;
    AString m_materials;
    bool m_includeByName = false;
    AString m_includePattern;
    bool m_excludeByName = false;
    AString m_excludePattern;
    bool m_solids = true;
    bool m_sheets = true;
    bool m_lines = true;
    bool m_hideUnfiltered = false;
};
