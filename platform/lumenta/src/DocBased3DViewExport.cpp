/*
 * Builds the file dialog's filter of model types and exports a model by the type its file
 * extension names. Both draw on one list of offered types, so a type in the filter is also tried
 * on export.
 */
#include "lumenta/DocBased3DView.h"

#include <algorithm>

#include "halvane/Files.h"

namespace {
// The offered types that have an extension, each once, in their order.
std::vector<int> OfferedTypesWithExtension(const BasicDocBased3DView& view)
{
    std::vector<int> types, offered;
    view.GetExportFileTypes(types);
    for (int type : types)
        if (!GetFileExtension(type).empty() && std::find(offered.begin(), offered.end(), type) == offered.end())
            offered.push_back(type);
    return offered;
}
} // namespace

AString BasicDocBased3DView::GetExportFileFilter() const
{
    AString filter;
    for (int type : OfferedTypesWithExtension(*this)) {
        const AString pattern = L"*" + GetFileExtension(type);
        // With the extension ".stp" the pattern is "*.stp", and cutting two characters leaves
        // "stp", giving "STP (*.stp)|*.stp|". The filter ends with one more bar.
        filter += AString(pattern.substr(2)).ToUpper() + L" (" + pattern + L")|" + pattern + L"|";
    }
    return filter.empty() ? filter : filter + L"|";
}

bool BasicDocBased3DView::ExportModel(const AString& path, AString& error)
{
    error.clear();
    const LongFileName file(path);
    for (int type : OfferedTypesWithExtension(*this))
        if (GetFileTypeFromExtension(file.Extension(), type) == type)
            return CustomDoExportFile(path, type);
    error = file.Extension().empty() ? L"The file name " + path + L" has no extension: no model was exported."
                                     : L"Models are not exported as \"." + file.Extension() + L"\" files.";
    return false;
}
