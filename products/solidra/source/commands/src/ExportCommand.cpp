#include "solidra/ExportCommand.h"

#include "geomkernel/KeyWords.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/DataExchange.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr double kBackgroundScaling = 10.0;

// The types the operations manager writes in the format of their extension;
// the others are the kernel's body files, written with a format version.
bool WrittenByOperationsManager(int fileType)
{
    switch (fileType) {
    case filetype::kStl:
    case filetype::kDxf:
    case filetype::kStep:
    case filetype::kStp:
    case filetype::kIges:
    case filetype::kIgs:
    case filetype::kObj:
    case filetype::kPly:
    case filetype::kOff:
    case filetype::k3mf:
        return true;
    default:
        return false;
    }
}

// The kernel's own body files, which it writes with a format version.
bool WrittenByKernel(int fileType)
{
    return fileType == filetype::kNativeBody || fileType == filetype::kNativeBodyBinary ||
           fileType == filetype::kNativeBodyArchive;
}

// The extensions an export writes, for the message that refuses another.
AString ExportExtensions()
{
    static constexpr int kTypes[] = {filetype::kStep, filetype::kStp,        filetype::kIges,
                                     filetype::kIgs,  filetype::kStl,        filetype::kDxf,
                                     filetype::kObj,  filetype::kPly,        filetype::kOff,
                                     filetype::k3mf,  filetype::kNativeBody, filetype::kNativeBodyBinary,
                                     filetype::kNativeBodyArchive};
    AString text;
    for (int type : kTypes)
        text += (text.empty() ? L"" : L", ") + GetFileExtension(type);
    return text;
}
} // namespace

// ---- CExportData ----

bool CExportData::Validate() const
{
    if (WrittenByOperationsManager(m_fileType) || WrittenByKernel(m_fileType))
        return true;
    const AString extension = m_fileName.Extension();
    ReportScriptArgumentProblem(
        false, L"cannot export " + m_fileName.FilePath() + L": " +
                   (extension.empty() ? AString(L"the file name has no extension")
                                      : L"no format is written for the extension \"." + extension + L"\"") +
                   L" (" + ExportExtensions() + L")");
    return false;
}

CExportData::CExportData(CSolidraManager* hub, IDesignInstance* instance)
    : m_pManager(hub),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, EditorInstanceOf(hub, instance))))
{
}

CExportData::CExportData(const CExportData& other)
    : io::CStreamio_block_object(other), m_pManager(other.m_pManager),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(*other.m_pCommandContext)),
      m_fileName(other.m_fileName), m_fileType(other.m_fileType), m_majorVersion(other.m_majorVersion),
      m_minorVersion(other.m_minorVersion)
{
}

AString CExportData::GetBlockName() const
{
    return kCmdExportParameters;
}

AString CExportData::GetCommandName()
{
    return kCmdExport;
}

io::ReadError CExportData::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError error;
    AString path = m_fileName.FilePath();
    error += io::DoDataExchange(block, reading, kCmdFileName, path);
    if (reading) {
        m_fileName = LongFileName(path);
        m_fileType = m_fileName.GetFileType();
    }
    error += io::DoDataExchange(block, reading, kCmdMajorVersion, m_majorVersion);
    error += io::DoDataExchange(block, reading, kCmdMinorVersion, m_minorVersion);
    return error;
}

void CExportData::SetFileName(const LongFileName& file, int fileType)
{
    m_fileName = file;
    m_fileType = fileType;
}

void CExportData::SetVersion(short major, short minor)
{
    m_majorVersion = major;
    m_minorVersion = minor;
}

void CExportData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    io::CBlock block(GetBlockName());
    const_cast<CExportData*>(this)->DoDataExchange(block, false);
    arguments.emplace_back(std::move(block));
}

bool CExportData::SetFromScriptArgument(const ScriptArgInfo& argument)
{
    // A script may leave the versions out: they stay "not given".
    ScriptArgInfo completed = argument;
    if (completed.IsBlock()) {
        io::CBlock& block = completed.GetBlock();
        if (!block.Find(kCmdMajorVersion))
            block.Add(kCmdMajorVersion, short(-1));
        if (!block.Find(kCmdMinorVersion))
            block.Add(kCmdMinorVersion, short(-1));
    }
    AString problem;
    return ReportScriptArgumentProblem(completed.GetData(*this, &problem), problem);
}

// ---- CExportCmdEd ----

CExportCmdEd::CExportCmdEd(const CExportData& data, CSolidraManager* hub)
    : NonUndoableCommand(data.GetContext().GetProject(), data.GetContext().GetDesignEditorInstance(),
                         data.GetContext().GetEditor()),
      m_pData(data.Clone()), m_pManager(hub)
{
}

CExportCmdEd::~CExportCmdEd() = default;

bool CExportCmdEd::DoIt()
{
    if (!m_pData->Validate() || !m_pManager)
        return false;
    CSolidraManager& hub = *m_pManager;
    CGeometryManager* geometry = hub.GetGeometryManager();
    if (!geometry)
        return false;
    CProgressMonitor* monitor = hub.GetUIManager()->BeginOperation(CExportData::GetCommandName(), false);
    // Not undoable: the export changes nothing in the model, and the command
    // has no undo record for what the writers touch on the way (body names).
    geometry->StartOperation(monitor, false);
    const int type = m_pData->GetFileType();
    const AString& path = m_pData->GetFileName().FilePath();
    bool done = false;
    if (WrittenByOperationsManager(type)) {
        CGeomOperationsManager* operations = geometry->GetGeomOperationsManager();
        done = operations && operations->ExportNativeBodies(path, nullptr);
    } else {
        // The kernel's body files: the archive without the first option; the
        // text form, for the solvers, with the background box around the
        // model (ten times its tight box) where the modeller has one.
        const int option = type == filetype::kNativeBodyArchive ? 0 : 1;
        const int mode = type == filetype::kNativeBody ? 1 : 0;
        if (type == filetype::kNativeBody)
            geometry->SetScalingOverTightBox(kBackgroundScaling);
        done = geometry->ExportBodies(path, nullptr, option, mode, m_pData->GetMajorVersion(),
                                      m_pData->GetMinorVersion(), 1);
    }
    geometry->EndOperation();
    hub.GetUIManager()->EndOperation();
    return done;
}

void CExportCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    m_pData->GetScriptArguments(arguments);
}
