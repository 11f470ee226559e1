#pragma once
// CGeometryCoreSession: one design's geometry manager on the kernel library,
// with production services for everything a host provides, for a program of
// its own. It owns the manager and:
//   - the undo steps (CUndoStepRecorder): Run() makes one undoable command of
//     its body; Undo() and Redo() take back and repeat whole commands;
//   - the owner (CDefaultGeometryUIManager): the design's variable values and
//     names;
//   - the utility functions (CDefaultUtilityFunctions): library folders and
//     the process's private temporary folder;
//   - a log (CHostLog), standard error or a file, that receives every message
//     the core posts (CLogMessageManager: "error: 7/156: background") and the
//     progress of commands, undo and redo (CLogProgressMonitor).
//
//   AString error;
//   auto session = CGeometryCoreSession::Open({.modelUnits = Units::kMillimeter}, &error);
//   if (!session) {
//       std::fprintf(stderr, "%s\n", error.ToUtf8().c_str());
//       return 1;
//   }
//   IPart* plate = nullptr;
//   session->Run([&] {
//       CBoxParameters box(&session->GetManager(), session->GetModelUnits());
//       box.SetValues(session->Length(0), session->Length(0), session->Length(0),
//                     Value(L"40mm", Units::kMillimeter), session->Length(30), session->Length(5));
//       plate = session->GetOperations().CreateBox(box);
//       return plate != nullptr;
//   });
//
// Units: the model's lengths are in the model unit (Options::modelUnits, a
// length unit such as Units::kMillimeter or Units::kInch); the kernel's bodies
// answer lengths, areas and volumes in it. A Value keeps the unit it is
// written with ("5mm"), a plain number in a record takes the record's unit.
//
// The kernel library (libBrixel.so) is loaded by name once per process:
// searched in the folders of SOLIDRA_LIBRARY_PATH first, then the program's
// folder and its ../lib, then the folder of the library holding this code
// (so installed beside libSolidra.so it is found without any variable), then
// by the system loader. Open fails when it does not load, and the error names
// every folder tried.
//
// The desktop's message manager is one per process: a session installs its
// own when none is installed and removes it when it ends; messages of later
// sessions go to the one installed. A session is used from one thread at a time.
#include <memory>
#include <utility>

#include "geometrycore/DefaultGeometryUIManager.h"
#include "geometrycore/DefaultUtilityFunctions.h"
#include "geometrycore/HostLog.h"
#include "geometrycore/LogMessageManager.h"
#include "geometrycore/LogProgressMonitor.h"
#include "geometrycore/UndoStepRecorder.h"
#include "halvane/AString.h"
#include "halvane/Units.h"

class CGeometryManager;
class CGeomOperationsManager;
class Value;

// What a session is opened with.
struct GeometryCoreSessionOptions {
    // The model's length unit.
    int modelUnits = Units::kMillimeter;
    // The log file that messages and progress are appended to; empty:
    // standard error.
    AString logFile{};
    // One folder for the personal, user and system libraries; empty: the
    // user's and the installation's (CDefaultUtilityFunctions).
    AString libraryFolder{};
    // Whether the progress of commands, undo and redo is logged.
    bool logProgress = true;
};

class CGeometryCoreSession {
public:
    using Options = GeometryCoreSessionOptions;

    // A new design's manager with its services; null when it cannot be made,
    // with the reason in `error` (when given): the kernel library's load
    // error, a log file that does not open, or a unit that is no length unit.
    static std::unique_ptr<CGeometryCoreSession> Open(const Options& options = Options(), AString* error = nullptr);
    // Drops the undo steps, destroys the manager and removes the session's
    // message manager when it is the installed one.
    ~CGeometryCoreSession();
    CGeometryCoreSession(const CGeometryCoreSession&) = delete;
    CGeometryCoreSession& operator=(const CGeometryCoreSession&) = delete;

    CGeometryManager& GetManager() const { return *m_manager; }
    CGeomOperationsManager& GetOperations() const;
    CUndoStepRecorder& GetUndo() { return *m_undo; }
    CDefaultGeometryUIManager& GetOwner() { return m_owner; }
    CDefaultUtilityFunctions& GetUtilities() { return *m_utilities; }
    CLogMessageManager& GetMessages() { return m_messages; }
    CHostLog& GetLog() { return m_log; }
    int GetModelUnits() const { return m_modelUnits; }
    // `amount` model units as a length (e.g. 40 gives "40mm" in millimetres).
    Value Length(double amount) const;

    // Runs `command` (answering success) as one undoable command.
    template <class F>
    bool Run(F&& command)
    {
        return m_undo->RunCommand(*m_manager, std::forward<F>(command));
    }
    // Takes back the last command, and repeats the last one taken back;
    // false when there is none.
    bool Undo() { return m_undo->Undo(*m_manager); }
    bool Redo() { return m_undo->Redo(*m_manager); }

private:
    explicit CGeometryCoreSession(const Options& options);

    CHostLog m_log;
    CLogMessageManager m_messages{m_log};
    CLogProgressMonitor m_progress{m_log};
    CDefaultGeometryUIManager m_owner;
    std::unique_ptr<CDefaultUtilityFunctions> m_utilities;
    int m_modelUnits;
    bool m_messagesInstalled = false;
    std::unique_ptr<CUndoStepRecorder> m_undo = std::make_unique<CUndoStepRecorder>();
    CGeometryManager* m_manager = nullptr;
};
