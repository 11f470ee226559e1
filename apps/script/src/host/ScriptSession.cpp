/*
 * Holds what scripting shares across calls: the desktop in use, the origin recorded for each
 * design, and weak references to dispatch objects. An object passed to AddDispatch is released
 * when its design is forgotten or when Reset runs, which happens on a change of desktop and at the
 * session's end. The session owns a desktop only if it made one itself, on first use; one given to
 * UseDesktop is merely pointed to.
 */
#include "scripthost/ScriptHost.h"

#include "DispatchObject.h"
#include "desktop/Desktop.h"
#include "desktop/IDesignEditor.h"

namespace scripthost {

ScriptSession& ScriptSession::Get()
{
    static ScriptSession session;
    return session;
}

ScriptSession::~ScriptSession()
{
    Reset();
}

CDesktop& ScriptSession::GetDesktop()
{
    if (m_external)
        return *m_external;
    if (!m_desktop)
        m_desktop = std::make_unique<CDesktop>();
    return *m_desktop;
}

void ScriptSession::UseDesktop(CDesktop* desktop)
{
    if (desktop == m_external)
        return;
    // Must come before the assignment, since Reset clears m_external.
    Reset();
    m_external = desktop;
}

uint64_t ScriptSession::AddDesign(CDesign* design, CProject* project, const AString& line)
{
    DesignOrigin& origin = m_designs[design];
    origin.project = project;
    origin.line = line;
    origin.serial = ++m_serial;
    return origin.serial;
}

const DesignOrigin* ScriptSession::FindDesign(const CDesign* design, uint64_t serial) const
{
    const auto found = m_designs.find(design);
    // The serial tells apart two designs that had the same address: if one added as 5 is forgotten
    // and another takes its address as 6, asking for 5 finds nothing.
    return found != m_designs.end() && found->second.serial == serial ? &found->second : nullptr;
}

void ScriptSession::ForgetDesign(CDesign* design)
{
    std::vector<std::weak_ptr<DispatchObject>> kept;
    for (const std::weak_ptr<DispatchObject>& weak : m_dispatches) {
        const std::shared_ptr<DispatchObject> object = weak.lock();
        if (!object)
            continue;
        if (object->GetDesign() == design)
            object->Release();
        else
            kept.push_back(weak);
    }
    m_dispatches = std::move(kept);
    m_designs.erase(design);
}

void ScriptSession::AddDispatch(const std::shared_ptr<DispatchObject>& object)
{
    // Drop what scripts no longer hold now and then, so the list stays short.
    if (m_dispatches.size() >= 64)
        std::erase_if(m_dispatches, [](const std::weak_ptr<DispatchObject>& weak) { return weak.expired(); });
    m_dispatches.push_back(object);
}

IDispatch* ScriptSession::CreateScriptingObject(CDesign& design)
{
    if (m_source)
        return m_source(design);
    IDesignEditor* editor = design.GetDesignEditor();
    return editor ? editor->CreateScriptingObject(design.GetMainEditorInstance()) : nullptr;
}

void ScriptSession::Reset()
{
    for (const std::weak_ptr<DispatchObject>& weak : m_dispatches)
        if (const std::shared_ptr<DispatchObject> object = weak.lock())
            object->Release();
    m_dispatches.clear();
    // m_serial keeps counting, so a serial given out before the reset matches no design added
    // later.
    m_designs.clear();
    // Objects are released above, while a desktop owned by the session still exists.
    m_desktop.reset();
    m_external = nullptr;
    m_source = nullptr;
    ++m_generation;
}

} // namespace scripthost
