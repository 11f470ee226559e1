/*
 * While an instance lives it takes the place of the value parser's handler, keeps the first parse
 * message in the per-thread problem text and passes callbacks on to the handler it replaced.
 */
#include "halvane/ValueReadProblems.h"

#include "halvane/ValueUnitKind.h"

namespace io {

ValueReadProblems::ValueReadProblems() : m_previous(Value::SetValueParser(this))
{
    ClearValueReadProblem();
}

ValueReadProblems::~ValueReadProblems()
{
    Value::SetValueParser(m_previous);
}

const AString& ValueReadProblems::Reason() const
{
    return GetValueReadProblem();
}

bool ValueReadProblems::OnUndefinedVariable(const AString& name)
{
    return m_previous && m_previous->OnUndefinedVariable(name);
}

void ValueReadProblems::OnParseError(const AString& message)
{
    // The first problem stands until a keyed reason replaces it.
    if (!m_parserReported && GetValueReadProblem().empty())
        SetValueReadProblem(message);
    // Set even when a reason already stood, so no later message is recorded after it.
    m_parserReported = true;
    if (m_previous)
        m_previous->OnParseError(message);
}

} // namespace io
