/*
 * Turns a design solution into the context a view draws from: variable values, legend and per-part
 * translations. The window source looks its solution up for each new context and hands over its
 * shared record, where the context then publishes the values it shows.
 */
#include "desktop/SolutionContexts.h"

#include "desktop/DesignObjects.h"
#include "halvane/Block.h"

namespace {
constexpr const wchar_t* kSolutionKey = L"Solution";
} // namespace

CSolutionViewContext::CSolutionViewContext(const DesignSolution& solution, const IViewContextSource* source,
                                           std::shared_ptr<SolutionShownValues> shown)
    : m_source(source), m_name(solution.name), m_legend(solution.legend), m_corner(solution.corner),
      m_motions(solution.motions), m_shown(std::move(shown))
{
    for (const auto& [name, value] : solution.variables) {
        // Each Variable is held by pointer, so the address given to m_values stays valid while the
        // vector grows.
        m_variables.push_back(std::make_unique<Variable>(name, value));
        m_values.SetValue(m_variables.back().get(), value);
    }
}

void CSolutionViewContext::WriteData(io::CBlock& block) const
{
    block.Add(kSolutionKey, m_name);
}

void CSolutionViewContext::ReadData(const io::CBlock& block)
{
    AString name;
    // Read through a local, so an absent or unreadable entry leaves the current name.
    if (const io::CBlock_item* stored = block.Find(kSolutionKey); stored && stored->Get(name) == io::kNoError)
        m_name = name;
}

void CSolutionViewContext::SetIntrinsicVariableValues(const VariableValues& values)
{
    // Entries without a variable, or with one m_values lacks, are skipped; the set stays as
    // constructed.
    for (const VariableValues::Entry& entry : values.GetEntries())
        if (entry.variable && m_values.HasVariable(entry.variable))
            m_values.SetValue(entry.variable, entry.value);
    ++m_variableChanges;
    if (m_shown) {
        // The whole set is published, not only what changed; one call raises each counter by one,
        // even for three entries.
        for (const VariableValues::Entry& entry : m_values.GetEntries())
            m_shown->values[entry.variable->GetName()] = entry.value;
        ++m_shown->changes;
    }
}

void CSolutionViewContext::GetLegend(std::vector<AString>& lines, int& corner) const
{
    lines = m_legend;
    corner = m_corner;
}

bool CSolutionViewContext::GetObjectTransform(int partID, CTransf3D& transform) const
{
    // A part without a motion leaves `transform` untouched.
    const auto found = m_motions.find(partID);
    if (found == m_motions.end())
        return false;
    transform = CTransf3D::translate_transf(found->second);
    return true;
}

void CSolutionViewContext::Update(const DesignSolution& solution)
{
    // Name, variables and their values are not refreshed here.
    m_legend = solution.legend;
    m_corner = solution.corner;
    m_motions = solution.motions;
}

IDesignInstance* CSolutionWindowSource::GetDesignInstance()
{
    return m_design.GetMainInstance();
}

std::unique_ptr<IObjectTransformationContext> CSolutionWindowSource::CreateObjectTransformationContext()
{
    const DesignSolution* solution = m_design.FindSolution(m_solution);
    if (!solution)
        return nullptr;
    return std::make_unique<CSolutionViewContext>(*solution, this, m_shown);
}
