#pragma once
// The field solutions of a host design as its 3D views show them. A design
// keeps its solutions by name (DesignSolution: the solution's own variables,
// such as a phase, and the lines of its legend with the legend's corner); a
// view of the design shows the design's current solution, and a window of
// one particular solution opens from a CSolutionWindowSource. Each view gets
// a CSolutionViewContext of its own: the view animates its variables and
// draws its legend, and the view's stored data name the solution it shows.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/IViewContext.h"
#include "halvane/Geometry3D.h"
#include "halvane/Value.h"

class CDesign;

struct DesignSolution {
    AString name;
    std::vector<std::pair<AString, Value>> variables;
    std::vector<AString> legend;
    int corner = 1;
    // The parts the solution shows moved (by part ID), and how far, in the
    // model's length unit.
    std::map<int, CVec3D> motions;
};

// What the views of a source were last given of the solution's variables
// (by name), and how often they were given values.
struct SolutionShownValues {
    std::map<std::wstring, Value> values;
    int changes = 0;
};

class CSolutionViewContext : public IObjectTransformationContext, public ISolutionContext {
public:
    // A context of the solution, made by `source` (null: by the design for
    // a view); the values it is given are also noted in `shown`, when given.
    CSolutionViewContext(const DesignSolution& solution, const IViewContextSource* source,
                         std::shared_ptr<SolutionShownValues> shown = nullptr);

    const IViewContextSource* GetSource() const override { return m_source; }
    // The view's data name the solution shown ("Solution").
    void WriteData(io::CBlock& block) const override;
    void ReadData(const io::CBlock& block) override;
    VariableValues GetIntrinsicVariableValues() const override { return m_values; }
    void SetIntrinsicVariableValues(const VariableValues& values) override;
    void GetLegend(std::vector<AString>& lines, int& corner) const override;
    // The part moved as the solution says; false for a part it does not move.
    bool GetObjectTransform(int partID, CTransf3D& transform) const override;

    const AString& GetSolutionName() const { return m_name; }
    // The legend and the motions follow the design's solution again; the
    // variables keep their values.
    void Update(const DesignSolution& solution);
    // How often the variables were given values.
    int GetVariableChanges() const { return m_variableChanges; }

private:
    const IViewContextSource* m_source;
    AString m_name;
    std::vector<std::unique_ptr<Variable>> m_variables;
    VariableValues m_values;
    std::vector<AString> m_legend;
    int m_corner;
    std::map<int, CVec3D> m_motions;
    int m_variableChanges = 0;
    std::shared_ptr<SolutionShownValues> m_shown;
};

// A window of one solution of a design, on the design's main instance.
class CSolutionWindowSource : public IViewContextSource {
public:
    CSolutionWindowSource(CDesign& design, const AString& solution)
        : m_design(design), m_solution(solution), m_shown(std::make_shared<SolutionShownValues>())
    {
    }
    IDesignInstance* GetDesignInstance() override;
    // Null when the design has no solution of that name (any more).
    std::unique_ptr<IObjectTransformationContext> CreateObjectTransformationContext() override;
    // What the windows of the source were given last.
    const SolutionShownValues& GetShownValues() const { return *m_shown; }

private:
    CDesign& m_design;
    AString m_solution;
    std::shared_ptr<SolutionShownValues> m_shown;
};
