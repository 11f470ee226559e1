#pragma once
// ValueReadProblems: while a block of values is read, the one reason the
// read gives for a value it refuses. Two sources feed it: a value read by
// io::DoDataExchange that does not read or measures something else names
// its key ("XSize: \"30deg\" is of the unit kind rad, not m"), and the value
// parser's problems with any value text set meanwhile (a name the scope in
// force does not know, a syntax error) come in when no keyed reason is
// there yet. A keyed reason always wins, whenever it is found. The scope
// clears the thread's read problem (io::GetValueReadProblem) and hooks the
// value parser for its life; the parser in place before still sees every
// undefined name and problem. Scopes are not nested.
#include "halvane/AString.h"
#include "halvane/Value.h"

namespace io {

class ValueReadProblems : public IValueParser {
public:
    ValueReadProblems();
    ~ValueReadProblems() override;
    ValueReadProblems(const ValueReadProblems&) = delete;
    ValueReadProblems& operator=(const ValueReadProblems&) = delete;

    // Whether the value parser found a problem in a text during the scope.
    bool ParserReported() const { return m_parserReported; }
    // The reason: the keyed one when there is one, else the parser's first.
    const AString& Reason() const;

    bool OnUndefinedVariable(const AString& name) override;
    void OnParseError(const AString& message) override;

private:
    IValueParser* m_previous;
    bool m_parserReported = false;
};

} // namespace io
