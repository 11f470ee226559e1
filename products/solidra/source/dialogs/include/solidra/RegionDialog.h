#pragma once
// CRegionDialog: the padding of the region part, asked before the region
// command runs. The rows are the directions of the region's kind (0: +X,
// -X, +Y, -Y; 1: +R, -R, +Z, -Z with R in the X pair; 2: all six), or one
// row "All" for every direction alike; each row has a padding type
// ("Percentage Offset", "Absolute Offset", "Absolute Position" (only per
// direction)), a value and its length unit (a percentage has none). The
// dialog starts from the preferences' paddings and writes them back as the
// default when "Save as default" is checked at OK. A value that does not
// read, or a record its part attributes refuse, keeps the dialog open.
#include <array>
#include <memory>
#include <vector>

#include "geomkernel/RegionParameters.h"
#include "mfc/Dialog.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogUtility.h"

class CGeometryData;
class CRegionParameters;
class ISolidra;

class CRegionDialog : public CDialog {
public:
    static constexpr int kMaxRows = 6;
    CRegionDialog(CGeometryData* data, int kind, ISolidra* editor, CWnd* parent = nullptr);

    void ShowAllDirectionsGrid();
    void ShowDirectionGrid();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    using Paddings = CRegionParameters::Padding[6];
    CRegionParameters* Parameters() const;
    // The padding of each direction that is a row of the kind, in row order.
    std::vector<int> DirectionRows() const;
    void ShowRows(const std::vector<AString>& names, const std::vector<int>& pairs, bool allRow);
    // Reads row `row`: false (reported) when its value does not read.
    bool ReadRow(int row, CRegionParameters::Padding& padding);
    int ModelUnits() const;

    CGeometryData* m_data;
    int m_kind;
    CDialogUtility m_utility;
    std::array<std::unique_ptr<CLengthField>, kMaxRows> m_values;
};
