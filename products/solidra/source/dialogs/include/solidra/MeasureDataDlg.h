#pragma once
// CMeasureDataDlg ("Measure Data"): the document's modeless, resizable
// window of the measure results (positions, lengths, areas, distances,
// angles), one line each in a read-only text. It is the document's measure
// window: made hidden on first request, shown when measuring starts, its
// text set whenever the results change. It opens beside the design's view,
// its top edge at the view's.
// "Close", Escape and the close box hide it; while the measure mode runs
// they end that mode too.
#include <vector>

#include "solidra/DocumentCompanions.h"
#include "solidra/ResizingDialog.h"

class ISolidraDoc;

class CMeasureDataDlg : public CResizingDialog, public IDocumentMeasureWindow {
    DECLARE_DYNAMIC(CMeasureDataDlg)
public:
    explicit CMeasureDataDlg(ISolidraDoc* doc);
    ~CMeasureDataDlg() override;

    bool HasWindow() const override { return GetSafeHwnd() != nullptr; }
    // The hidden window, made once (while it exists nothing happens).
    void CreateWindow() override;
    bool IsVisible() const override { return IsWindowVisible() != 0; }
    void Show() override;
    void Hide() override { ShowWindow(SW_HIDE); }
    void ShowResults(const std::vector<AString>& lines) override { SetMeasureData(lines); }

    // Each line followed by a carriage return and a line feed.
    void SetMeasureData(const std::vector<AString>& lines);
    AString GetText() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { Close(); }
    void OnCancel() override { Close(); }
    void OnClose() override { Close(); }

private:
    void Close();

    ISolidraDoc* m_doc;
};
