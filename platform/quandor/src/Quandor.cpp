#include "halvane/Block.h"
#include "quandor/DesignEditorBase.h"
#include "quandor/TarvexApp.h"

IMPLEMENT_DYNAMIC(CTarvexApp, CWinApp)

BEGIN_MESSAGE_MAP(CTarvexApp, CWinApp)
END_MESSAGE_MAP()

bool DesignEditorBase::DoUpdate(TarvexCommand* command)
{
    OnCommandDone(command);
    return true;
}

io::ReadError DesignEditorBase::Read(const io::CBlock& block, IPropClientFactory*, int mergeState,
                                     const AString& keyword)
{
    return m_properties.Read(block, mergeState != 0, keyword);
}

bool DesignEditorBase::Write(io::CBlock& block, const AString& keyword) const
{
    m_properties.Write(block, keyword);
    return true;
}

bool DesignEditorBase::ResolveVariable(const AString& name, Value& value)
{
    const Value* found = m_properties.Find(name);
    if (!found)
        return false;
    value = *found;
    return true;
}
