/*
 * Exports a picture of the model to a file, and converts the picture's axis and grid switches
 * between their numbers and the words a script uses. Reading and writing a script argument share
 * the same labels and the same kinds of text, so what is written can be read back. The command
 * checks the picture's size and its two pointers before it hands the work to the exporter, and a
 * refusal leaves its reason in m_error.
 */
#include "solidra/ExportModelImageCommand.h"

#include <cwctype>

#include "halvane/Diagnostics.h"
#include "halvane/Files.h"

namespace {
constexpr const wchar_t* kParamsName = L"SaveImageParams";
constexpr const wchar_t* kShowAxis = L"ShowAxis";
constexpr const wchar_t* kShowGrid = L"ShowGrid";

// The lengths are compared first, which lets the loop index both texts with one counter. Case is
// folded one character at a time, so "TRUE" equals "True".
bool EqualNoCase(const AString& a, const wchar_t* b)
{
    const std::wstring other(b);
    if (a.size() != other.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(other[i]))
            return false;
    return true;
}

// The switch named `name` among the argument's elements: the text after
// "name:=" in the script's list, or the value of the block item.
int SwitchOf(const ScriptArgInfo& argument, const wchar_t* name)
{
    if (argument.IsBlock()) {
        AString text;
        const io::CBlock_item* item = argument.GetBlock().Find(name);
        // An item that is absent or cannot be read as text gives kAsIs without an assert, just as
        // a missing label does in the list form.
        return item && item->Get(text) == io::kNoError ? SaveImageSwitchFromText(text) : CSolidraSaveImageParams::kAsIs;
    }
    const auto& elements = argument.GetElements();
    const AString key = AString(name) + L":=";
    // Stopping one short of the end keeps the read of i + 1 inside the list. With "ShowAxis:=" at
    // 0 and "False" at 1 the result is kOff; a label in the last place is not looked at, and the
    // switch stays kAsIs.
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        const auto* label = std::get_if<AString>(&elements[i]);
        if (label && *label == key) {
            const auto* text = std::get_if<AString>(&elements[i + 1]);
            return text ? SaveImageSwitchFromText(*text) : SaveImageSwitchFromText(AString());
        }
    }
    return CSolidraSaveImageParams::kAsIs;
}
} // namespace

AString SaveImageSwitchToText(int value)
{
    switch (value) {
    case CSolidraSaveImageParams::kOn: return L"True";
    case CSolidraSaveImageParams::kOff: return L"False";
    case CSolidraSaveImageParams::kAsIs: return L"Default";
    default: TAV_ASSERT_TEXT(false, "0"); return L"Default";
    }
}

int SaveImageSwitchFromText(const AString& text)
{
    if (EqualNoCase(text, L"True"))
        return CSolidraSaveImageParams::kOn;
    if (EqualNoCase(text, L"False"))
        return CSolidraSaveImageParams::kOff;
    // An unknown word asserts and is then treated as kAsIs.
    if (!EqualNoCase(text, L"Default"))
        TAV_ASSERT_TEXT(false, "0");
    return CSolidraSaveImageParams::kAsIs;
}

CSolidraSaveImageParams SaveImageParamsFromScriptArgument(const ScriptArgInfo& argument)
{
    return CSolidraSaveImageParams(SwitchOf(argument, kShowAxis), SwitchOf(argument, kShowGrid));
}

ScriptArgInfo SaveImageParamsToScriptArgument(const CSolidraSaveImageParams& params)
{
    // Each label must stand directly before its value, because SwitchOf takes the element after
    // the label.
    ScriptArgInfo argument(ScriptArgInfo::kElements, kParamsName);
    argument.AddElement(AString(kShowAxis) + L":=");
    argument.AddElement(SaveImageSwitchToText(params.GetShowAxis()));
    argument.AddElement(AString(kShowGrid) + L":=");
    argument.AddElement(SaveImageSwitchToText(params.GetShowGrid()));
    return argument;
}

CExportModelImageToFileCmd::CExportModelImageToFileCmd(const TarvexCommandContext& context,
                                                       IModelImageExporter* exporter, const AString& file, int width,
                                                       int height, IDesignInstance* instance)
    : NonUndoableCommand(context.GetProject(), context.GetDesignEditorInstance(), context.GetEditor()),
      m_width(width), m_height(height), m_exporter(exporter), m_file(file), m_instance(instance)
{
    TAV_ASSERT_TEXT(instance, "m_idi");
}

AString CExportModelImageToFileCmd::ImageSizeProblem(int width, int height)
{
    if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide)
        return AString::Format(L"a picture is 0 to %d pixels wide and high (0 takes the view's size), not %d x %d",
                               kMaxImageSide, width, height);
    // The cast widens the product before it is made: 50000 x 50000 is 2500000000, more than a
    // 32-bit int can hold.
    if (static_cast<long long>(width) * height > kMaxImagePixels)
        return AString::Format(L"a picture has at most %lld pixels, not %d x %d", kMaxImagePixels, width, height);
    return AString();
}

bool CExportModelImageToFileCmd::DoIt()
{
    // The assignment also clears the error of an earlier run, since a size without a problem gives
    // an empty text.
    m_error = ImageSizeProblem(m_width, m_height);
    if (!m_error.empty())
        return false;
    if (!m_exporter || !m_instance) {
        m_error = L"no design editor or design instance for the picture";
        return false;
    }
    return m_exporter->ExportImageToFile(LongFileName(m_file).FilePath(), m_width, m_height, m_params, m_instance,
                                         m_error);
}

void CExportModelImageToFileCmd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    ScriptArgInfo file;
    file.AddElement(m_file);
    arguments.push_back(file);
    ScriptArgInfo width;
    width.AddElement(m_width);
    arguments.push_back(width);
    ScriptArgInfo height;
    height.AddElement(m_height);
    arguments.push_back(height);
    arguments.push_back(SaveImageParamsToScriptArgument(m_params));
}
