// The document's commands of user-defined primitives: one command id per
// plug-in primitive (from the factory), which makes the part from the
// plug-in's own values or from those the user gives in its dialog.
#include "geometrycore/GeometryManager.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IUserDefinedPrimitiveDLLManager.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "halvane/Files.h"
#include "halvane/Message.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraFactory.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraViews.h"

namespace {
// Without a desktop message manager the text is dropped silently.
void PostPrimitiveText(const AString& text)
{
    if (IMessageManager* messages = GetDesktopMessageManager()) {
        TarvexMessage message(kMessageWarning, kGeometryMessageCatalog, kMsgUserDefinedPrimitiveText);
        message.AddArg(text, 0);
        messages->AddMessage(message);
    }
}

// The plug-in's picture beside it: its path in the library with ".bmp" for its extension.
AString PrimitiveBitmapPath(IUserDefinedPrimitiveDLLManager& manager, int libraryKind, const AString& dllName)
{
    AString folder;
    // An unknown library directory gives an empty path, which InsertUserDefinedPart passes on to
    // the toolbar button as it is.
    if (!manager.GetLibraryDirectory(libraryKind, folder))
        return AString();
    AString path, extension;
    // No separator is added between folder and name, so one must already be part of them. With the
    // folder "C:\lib\" and the name "Gear.dll" the result is "C:\lib\Gear.bmp".
    CFileUtilities::SplitName(folder + dllName, path, extension);
    return path + L".bmp";
}
} // namespace

// The command id carries no data itself: the factory translates it into the library kind and DLL
// name that identify the plug-in. An id it does not know is reported to the user and makes no
// part.
void CSolidraDoc::OnUserDefinedPartCommand(UINT id)
{
    ISolidra* editor = GetSolidra();
    ISolidraFactory* factory = editor ? editor->GetFactory() : nullptr;
    int libraryKind = 0;
    AString dllName;
    if (!factory || !factory->FindUDPCommand(int(id), libraryKind, dllName)) {
        PostPrimitiveText(AString::Format(L"No user defined primitive is known by the command %d.", int(id)));
        return;
    }
    InsertUserDefinedPart(libraryKind, dllName);
}

// Returns true only after the part command has run. A missing manager, a DLL that cannot be set,
// unusable values, a cancelled dialog and a failed command all give false, and in each case no
// toolbar button is added.
bool CSolidraDoc::InsertUserDefinedPart(int libraryKind, const AString& dllName)
{
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    IUserDefinedPrimitiveDLLManager* manager = geometry ? geometry->GetUDPDLLManager() : nullptr;
    if (!manager)
        return false;
    CUserDefinedPartData data(hub);
    if (!data.SetDll(libraryKind, dllName)) {
        hub->PrepareScriptCommand(false, nullptr);
        return false;
    }
    // This is a reference into data, so values written through it are the ones that
    // RunUserDefinedPartCommand receives below.
    CUserDefinedPrimitiveParameters& record = data.Record();
    if (manager->GetPrimitiveParametersProc(libraryKind, dllName)) {
        // The plug-in gives its own values: no dialog.
        std::vector<AString> texts;
        std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
        record.GetParameters(pairs);
        // The texts are parsed as values below and are matched to the pairs by index, so both
        // lists must have the same length. Three texts for four pairs end the command, as does an
        // empty list.
        if (!record.GetParameterNames(texts) || texts.empty() || texts.size() != pairs.size())
            return false;
        for (size_t i = 0; i < pairs.size(); ++i) {
            Value value;
            // The first text that cannot be read as a value ends the command. Only the local pairs
            // have been changed by then; the record still holds its earlier values.
            if (!value.SetValueText(texts[i], Units::kNoUnits))
                return false;
            pairs[i].second = value;
        }
        // The pairs are a local list, so the parsed values reach the record only through this
        // call, all at once.
        record.SetParameters(pairs);
    } else {
        IDocumentDialogs* dialogs = GetDialogs();
        if (!dialogs || !dialogs->AskUserDefinedPrimitive(data))
            return false;
    }
    // Everything after this line is follow-up work for a part that exists, and none of it can turn
    // the result into false.
    if (!hub->RunUserDefinedPartCommand(data))
        return false;
    UDPPrimitiveTypeInfo info{};
    // The plug-in may give no type information or a null purpose; the fixed English text then
    // serves as the tool tip.
    const AString toolTip = record.GetPrimitiveTypeInfo(info) && info.purpose ? AString::FromUtf8(info.purpose)
                                                                                : AString(L"Create User Defined Primitive");
    AString title;
    editor->GetEditor()->GetModelerTitle(title);
    // The button is requested after each successful insertion, including repeated ones of the same
    // primitive; no test for an existing button is made here.
    if (ISolidraFactory* factory = editor->GetFactory())
        factory->AddUDPToolbarButton(PrimitiveBitmapPath(*manager, libraryKind, dllName), toolTip, libraryKind, dllName,
                                     nullptr, title);
    // The cast gives null if the active view is of another kind or there is none; the drawings are
    // then not fitted.
    if (auto* view = dynamic_cast<CSolidraView*>(m_pActiveView))
        view->FitDrawings();
    return true;
}
