#pragma once
// CDefaultGeometryUIManager: the owner of a design's geometry manager for a
// host without the editor. It answers the design's variable values and the
// project and design names that the program sets, and the defaults of
// IGeometryUIManager for everything else (no overlap owner, no validation
// options of the design, new parts are model parts, no history drawn).
#include "geometrycore/GeometryManagerOwner.h"
#include "halvane/Variables.h"

class CDefaultGeometryUIManager : public IGeometryUIManager {
public:
    // The values the design's expressions are evaluated with (none at first).
    void SetVariableValues(const VariableValues& values) { m_values = values; }
    bool GetVariableValues(VariableValues& values) override
    {
        values = m_values;
        return true;
    }

    // The names used for the design's files (e.g. the replay recording);
    // unset while the project name is empty.
    void SetProjectAndDesignNames(const AString& project, const AString& design)
    {
        m_project = project;
        m_design = design;
    }
    bool GetProjectAndDesignNames(AString& project, AString& design) override
    {
        project = m_project;
        design = m_design;
        return !m_project.empty();
    }

private:
    VariableValues m_values;
    AString m_project;
    AString m_design;
};
