/*
 * Answers each query straight from its public fields, so a test sets the fields before the code
 * under test asks.
 */
#pragma once
// A stand-in for the editor's geometry user-interface manager with settable
// answers.
#include "geometrycore/GeometryManagerOwner.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/Variables.h"

class CTestGeometryUIManager : public IGeometryUIManager {
public:
    bool GetVariableValues(VariableValues& values) override
    {
        values = m_values;
        return true;
    }
    bool GetValidationCheckLevel(ValidationOptions& options) override
    {
        // Without the flag the caller's options stay untouched; setting m_validationOptions alone
        // has no effect.
        if (!m_hasValidationOptions)
            return false;
        options = m_validationOptions;
        return true;
    }
    bool GetNewPartsModelFlag() override { return m_newPartsNonModel; }
    int GetVisualizeHistoryOperations() override { return m_visualizeHistory; }
    bool GetDisplayUVIsoline() override { return m_displayIsolines; }
    // The names, when a project name is set.
    bool GetProjectAndDesignNames(AString& project, AString& design) override
    {
        // Both names are written even when the answer is false: an empty project with design "D"
        // still hands back "D".
        project = m_project;
        design = m_design;
        return !m_project.empty();
    }

    VariableValues m_values;
    ValidationOptions m_validationOptions;
    // Has to be set together with m_validationOptions for the check level to be reported.
    bool m_hasValidationOptions = false;
    bool m_newPartsNonModel = false;
    int m_visualizeHistory = 0;
    bool m_displayIsolines = true;
    AString m_project;
    AString m_design;
};
