/*
 * Opens, serves and tears down one design's geometry manager. Open checks the unit, then the log
 * file, then creates the manager, and connects the services only once all three have succeeded.
 * The manager is given plain pointers to the session's undo recorder, owner and utilities, so the
 * destructor destroys it while the owner and utilities still exist.
 */
#include "geometrycore/GeometryCoreSession.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/Ids.h"
#include "halvane/System.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"

std::unique_ptr<CGeometryCoreSession> CGeometryCoreSession::Open(const Options& options, AString* error)
{
    AString reason;
    std::unique_ptr<CGeometryCoreSession> session;
    if (!Units::GetUnitDef(options.modelUnits) || Units::GetUnitType(options.modelUnits) != Units::kLength) {
        reason = AString::Format(L"Not a length unit: %d", options.modelUnits);
    } else {
        session.reset(new CGeometryCoreSession(options));
        if (!session->m_log.OpenFile(options.logFile, reason)) {
            session.reset();
        } else {
            session->m_manager = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
            if (!session->m_manager) {
                reason = TarvGetLastDllError();
                // The destructor runs here with a null manager, so it has no manager to destroy.
                session.reset();
            }
        }
    }
    if (!session) {
        if (error)
            *error = reason;
        return nullptr;
    }
    CGeometryCoreSession& s = *session;
    s.m_manager->Initialize(s.m_undo.get(), s.m_modelUnits, id::invalidID, &s.m_owner, s.m_utilities.get());
    s.m_manager->SetInstanceValues(VariableValues());
    // A message manager that is already installed is left in place, and m_messagesInstalled stays
    // false.
    if (!GetDesktopMessageManager()) {
        SetDesktopMessageManager(&s.m_messages);
        s.m_messagesInstalled = true;
    }
    return session;
}

CGeometryCoreSession::CGeometryCoreSession(const Options& options)
    : m_utilities(options.libraryFolder.empty() ? std::make_unique<CDefaultUtilityFunctions>()
                                                : std::make_unique<CDefaultUtilityFunctions>(options.libraryFolder)),
      m_modelUnits(options.modelUnits)
{
    if (options.logProgress)
        m_undo->SetProgressMonitor(&m_progress);
}

CGeometryCoreSession::~CGeometryCoreSession()
{
    // The steps refer to the model: they go first.
    m_undo.reset();
    if (m_manager)
        DestroyGeometryManager(m_manager);
    // Removed only if it is still the installed one, so a manager set by someone else meanwhile
    // survives.
    if (m_messagesInstalled && GetDesktopMessageManager() == &m_messages)
        SetDesktopMessageManager(nullptr);
}

CGeomOperationsManager& CGeometryCoreSession::GetOperations() const
{
    return *m_manager->GetGeomOperationsManager();
}

Value CGeometryCoreSession::Length(double amount) const
{
    // The amount is converted to SI while the model unit is kept: 40 in millimetres is passed as
    // 0.04 with the millimetre unit.
    return Value(Units::ConvertToSI(amount, m_modelUnits), m_modelUnits);
}
