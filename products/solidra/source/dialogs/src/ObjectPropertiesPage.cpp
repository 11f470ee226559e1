/*
 * Writes a plain text report on the selected objects into a text control each time the page
 * becomes active. BuildText collects the selected parts, fetches the computed properties of each
 * by its ID, and appends counts, areas, bounding box and the smallest and largest faces and edges.
 * Fill puts the result into any dialog that has the text control, so the report is not tied to
 * this page. The text is built anew on each call.
 */
#include "solidra/ObjectPropertiesPage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "geometrycore/GeometryManager.h"
#include "geomkernel/DefeatureSettings.h"
#include "geomkernel/IGeometryManager.h"
#include "halvane/Units.h"
#include "mfc/Dialog.h"
#include "solidra/AnalysisControls.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "ventari/ProgressMonitor.h"

namespace {
constexpr size_t kListedEntities = 5;

// Up to five entries of the map by value, ascending or descending.
void AppendPropertyList(AString& text, const wchar_t* heading, const std::map<int, double>& byID, bool largest,
                        const wchar_t* tag, const AString& unit)
{
    // The value comes first in the pair because it is the sort key; the ID is carried along for
    // the label.
    std::vector<std::pair<double, int>> entries;
    for (const auto& [id, value] : byID)
        entries.emplace_back(value, id);
    // Equal values keep the map's rising order of IDs in both directions. With faces 3: 2.0, 7:
    // 1.0 and 9: 2.0, the largest come out as 3, 9, 7 and the smallest as 7, 3, 9.
    std::stable_sort(entries.begin(), entries.end(), [largest](const auto& a, const auto& b) {
        return largest ? a.first > b.first : a.first < b.first;
    });
    // An empty map gives no heading, but the blank line at the end is still written.
    if (!entries.empty())
        text += heading;
    for (size_t i = 0; i < entries.size() && i < kListedEntities; ++i)
        text += AString::Format(L"      %ls_%d:  %.6G %ls \r\n", tag, entries[i].second, entries[i].first, unit.c_str());
    text += L"\r\n";
}
} // namespace

AString CObjectPropertiesPage::BuildText() const
{
    std::vector<IPart*> parts;
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (data)
        data->GetSelectedParts(parts, true);
    const int n = int(parts.size());
    AString text = AString::Format(n >= 2 ? L"%d objects selected." : L"%d object selected.", n) + L"\r\n\r\n";
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    // Without these managers the report is only the count line. This return stands before
    // BeginOperation, so no operation is left open.
    if (!analysis || !geometry)
        return text;
    const AString length = Units::GetUnitString(geometry->GetModelUnits());
    // Only the labels are derived here, for example "mm" giving "mm^2" and "mm^3". The numbers are
    // printed unconverted, so they must already be in model units.
    const AString area = length + L"^2", volume = length + L"^3";
    CGeometryUIManager* ui = m_hub->GetUIManager();
    CProgressMonitor* monitor = ui ? ui->BeginOperation(L"Object Properties", false) : nullptr;
    for (int i = 0; i < n; ++i) {
        const AString name = parts[size_t(i)]->GetName();
        if (monitor) {
            monitor->SetMinorMessage(AString(L"Computing properties for ") + name);
            // Shows the share finished before this part: three parts give 0, 33 and 66. The loop
            // body runs only when n is at least 1, so the division is defined.
            monitor->SetProgress(i * 100 / n);
        }
        const DefeatureSettings* p = analysis->GetObjectProperties(parts[size_t(i)]->GetID());
        // A part without properties is left out of the report, though the count at the top
        // includes it.
        if (!p)
            continue;
        text += AString::Format(L"Object: %ls\r\nNumber of Faces : %d\r\nNumber of Edges : %d\r\nNumber of Vertices : "
                                L"%d\r\nSurface Area : %.6G %ls \r\nVolume: %.6G %ls \r\n",
                                name.c_str(), p->numFaces, p->numEdges, p->numVertices, p->surfaceArea, area.c_str(),
                                p->volume, volume.c_str()) +
                L"\r\n";
        // The position is the low corner and the size is high minus low: a box from -1 to 3 along
        // X prints position -1 and size 4.
        text += AString::Format(L"Bounding box: Position = [%.4G, %.4G, %.4G] %ls   Size = [%.4G, %.4G, %.4G] %ls \r\n",
                                p->boxLow.x(), p->boxLow.y(), p->boxLow.z(), length.c_str(),
                                p->boxHigh.x() - p->boxLow.x(), p->boxHigh.y() - p->boxLow.y(),
                                p->boxHigh.z() - p->boxLow.z(), length.c_str()) +
                L"\r\n";
        AppendPropertyList(text, L"Min. Face Areas :\r\n", p->faceAreas, false, L"Face", area);
        AppendPropertyList(text, L"Max. Face Areas :\r\n", p->faceAreas, true, L"Face", area);
        AppendPropertyList(text, L"Min. Edge Lengths : \r\n", p->edgeLengths, false, L"Edge", length);
        AppendPropertyList(text, L"Max. Edge Lengths : \r\n", p->edgeLengths, true, L"Edge", length);
    }
    // Depends on the UI manager and not on the monitor, so that the operation is ended even when
    // BeginOperation returned no monitor.
    if (ui)
        ui->EndOperation();
    return text;
}

void CObjectPropertiesPage::Fill(CDialog& dialog) const
{
    // The control is looked for first, since building the report can take long and would be wasted
    // without a place to show it.
    if (dialog.GetDlgItem(kTextControl))
        analysiscontrols::SetText(dialog, kTextControl, BuildText());
}

BOOL CObjectPropertiesPage::OnSetActive()
{
    Fill(*this);
    return CPropertyPage::OnSetActive();
}
