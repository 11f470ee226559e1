#include "solidra/LayoutImportHelper.h"

#include <filesystem>

#include "desktop/IDesign.h"
#include "geomkernel/ISolidraUtilityFunctions.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "halvane/System.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/LayoutTranslator.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kLayoutGroup = 120065;
constexpr int kNoTranslator = 190;
constexpr int kNoGDSIIConverter = 191;
constexpr int kNoDXFConverter = 192;
// Shapes of the layout that the import left out (the file, what and why).
constexpr int kLayoutShapesLeftOut = 193;
const wchar_t* const kTranslatorName = L"Pellavor";
const wchar_t* const kDXFConverterName = L"DXFToAurelon";
const wchar_t* const kGDSIIConverterName = L"GDSIIToAurelon";
// The design value handed to the converters.
constexpr int kLayoutDesignValue = 0;

// The import's own components (which run the bundled translator program)
// before any library of the name.
void* ProcessComponentLookup(const AString& name)
{
    void* own = GetOwnLayoutComponent(name);
    return own ? own : TarvGetDllFactory(name);
}

// The lookup of outside components; owned here, set by tests only.
LayoutComponentLookup& ComponentLookup()
{
    static LayoutComponentLookup lookup = &ProcessComponentLookup;
    return lookup;
}

bool RefuseLayout(int id)
{
    PostCommandMessage(id, kMessageError, kLayoutGroup, {});
    return false;
}

// A script file of its own in a private folder; removed with the folder when it goes.
class CPrivateScriptFile {
public:
    explicit CPrivateScriptFile(const AString& parent)
    {
        if (TarvMakeTempDirectory(m_folder, parent, L"layout") && !TarvGetTempFileName(m_file, m_folder, L".vbs"))
            m_file.clear();
    }
    ~CPrivateScriptFile()
    {
        std::error_code ec;
        if (!m_folder.empty())
            std::filesystem::remove_all(std::filesystem::path(m_folder.ToUtf8()), ec);
    }
    CPrivateScriptFile(const CPrivateScriptFile&) = delete;
    CPrivateScriptFile& operator=(const CPrivateScriptFile&) = delete;
    const AString& GetPath() const { return m_file; }

private:
    AString m_folder;
    AString m_file;
};
} // namespace

void SetLayoutComponentLookup(LayoutComponentLookup lookup)
{
    ComponentLookup() = lookup ? lookup : &ProcessComponentLookup;
}

CLayoutImportHelper::CLayoutImportHelper(IDesign* design, IEditor* editor, const LongFileName& file,
                                         ISolidraUtilityFunctions* host, CSolidraManager* hub)
    : m_design(design), m_editor(editor), m_file(file), m_host(host), m_hub(hub)
{
}

CLayoutImportHelper::CLayoutImportHelper(IDesign* design, IEditor* editor, const ScriptArgInfo& argument,
                                         ISolidraUtilityFunctions* host, CSolidraManager* hub)
    : m_design(design), m_editor(editor), m_host(host), m_hub(hub), m_argument(argument), m_scripted(true)
{
    if (m_argument.IsBlock()) {
        io::CBlock block = m_argument.GetBlock();
        AString name;
        if (io::DoDataExchange(block, true, L"FileName", name) == io::kNoError)
            m_file = LongFileName(name);
    }
}

bool CLayoutImportHelper::IsDXF() const
{
    const int type = m_file.GetFileType();
    return type == 55 || type == 56;
}

bool CLayoutImportHelper::IsGDSII() const
{
    const int type = m_file.GetFileType();
    return type == 57 || type == 58 || type == 59;
}

bool CLayoutImportHelper::ImportLayout()
{
    auto* translator = static_cast<ILayoutTranslatorFactory*>(ComponentLookup()(kTranslatorName));
    if (!translator)
        return RefuseLayout(kNoTranslator);
    // The converter is looked for before anything is made.
    ILayoutConverterFactory* converter = nullptr;
    if (IsDXF() || IsGDSII()) {
        converter = static_cast<ILayoutConverterFactory*>(ComponentLookup()(IsDXF() ? kDXFConverterName : kGDSIIConverterName));
        if (!converter)
            return RefuseLayout(IsDXF() ? kNoDXFConverter : kNoGDSIIConverter);
    }
    CPrivateScriptFile script(m_host ? m_host->GetTempDir() : AString());
    if (script.GetPath().empty())
        return RefuseLayout(kNoTranslator);
    std::vector<AString> parts;
    if (m_hub)
        m_hub->GetMatchingPartNames(L"*", parts);
    const int movementMode = m_hub && m_hub->GetGUIServices() ? m_hub->GetGUIServices()->GetMovementMode() : 0;
    std::unique_ptr<ILayoutTranslation> translation(translator->CreateTranslation(
        script.GetPath(), m_file, m_design, m_hub ? m_hub->GetGeometryManager() : nullptr, movementMode, parts));
    // No translation: the file and why (a file cut short, a reader missing).
    if (!translation) {
        PostCommandMessage(kNoTranslator, kMessageError, kLayoutGroup,
                           {m_file.GetFullPath(), GetLayoutTranslatorLastError()});
        return false;
    }
    if (converter) {
        std::unique_ptr<ILayoutImporter> importer(
            converter->CreateImporter(m_editor, translation.get(), kLayoutDesignValue));
        IProject* project = m_design ? m_design->GetProject() : nullptr;
        IDesignEditorInstance* active = m_hub ? m_hub->GetActiveDesignEditorInstance() : nullptr;
        IDesignInstance* instance = active ? active->GetDesignInstance() : nullptr;
        // A run that made nothing is no success: the design refused it and said why.
        if (!importer)
            return false;
        if (!(IsScripted() ? importer->RunForScript(project, instance, m_argument)
                           : importer->RunForFile(project, instance, m_file, true)))
            return false;
    }
    // Imported, but not whole: the shapes left out are named.
    if (const AString notes = GetLayoutTranslatorLastNotes(); !notes.empty())
        PostCommandMessage(kLayoutShapesLeftOut, kMessageWarning, kLayoutGroup, {m_file.GetFullPath(), notes});
    return true;
}
