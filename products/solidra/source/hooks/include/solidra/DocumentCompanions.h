#pragma once
// The document's links to two companion windows of a design: the
// coordinate bar in the desktop's status bar and the measure window. The
// document talks to them through these interfaces and makes them through a
// factory it is given, so the windows themselves stay with their owners;
// without a factory the document has no coordinate bar. Its measure window
// is the "Measure Data" dialog (MeasureDataDlg.h) unless one is set. The
// host's property window and property dialog are reached through
// IDocumentPropertyWindow; without them the properties are not shown.
#include <vector>

#include "desktop/IPropertyWindow.h"
#include "halvane/AString.h"
#include "halvane/Value.h"
#include "winsys/WinTypes.h"

class CGeometryData;
class CEquationSurfaceData;
struct ValidationOptions;
class CSolidraEditor;
class MendOptions;

class IDocumentCoordinateBar {
public:
    virtual ~IDocumentCoordinateBar() = default;
    // Creates the bar's fields; the four ids are the commands its keys send.
    virtual void Create(int enterID, int escapeID, int shiftTabID, int tabID) = 0;
    virtual void Destroy() = 0;
    virtual void DisableFields(bool disable) = 0;
    virtual bool HasFocusedField() const = 0;
    // The Delete key goes to the focused field.
    virtual void DeleteInFocusedField() = 0;
    // Moving between fields and Enter: true when the typed point is complete
    // and holds numbers only (values with variables are refused).
    virtual bool NextField() = 0;
    virtual bool PreviousField() = 0;
    virtual bool Accept() = 0;
    // Whether Ctrl was held with the last key.
    virtual bool IsControlDown() const = 0;
    // The typed point in working coordinates: its entry kind (0 Cartesian,
    // 1 cylindrical, 2 spherical) and its three values.
    virtual void GetPosition(int& kind, double values[3]) const = 0;
    virtual void ClearRelativeFields() = 0;
    virtual void SwitchToRelative() = 0;
    virtual void OnCoordinateSystemChanged() = 0;
    virtual void OnInputModeChanged() = 0;
    // Switches the typed entry to cartesian (0) or cylindrical (1) values.
    virtual void SetEntrySystem(int kind) { (void)kind; }
    // A key pressed in the view while points are taken by mouse: the field
    // (the first that does not read, else `fieldIndex`) takes the focus with
    // its text selected, and a digit, "-" or "." replaces it. True when the
    // key was taken.
    virtual bool TakeKey(int fieldIndex, int key, unsigned modifiers)
    {
        (void)fieldIndex, (void)key, (void)modifiers;
        return false;
    }
    // The bar's own windows (its fields and selectors): input for them goes
    // on while a script waits for a picked point.
    virtual void CollectWindows(std::vector<HWND>& windows) const { (void)windows; }
};

class IDocumentMeasureWindow {
public:
    virtual ~IDocumentMeasureWindow() = default;
    virtual bool HasWindow() const = 0;
    virtual void CreateWindow() = 0;
    virtual bool IsVisible() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The measure results, one text per line.
    virtual void ShowResults(const std::vector<AString>& lines) = 0;
};

// The modal dialogs that document commands open before they run. Each
// answers true on OK with the values the user gave; Cancel changes nothing.
class CSelectByAreaFilterSettings;

class IDocumentDialogs {
public:
    virtual ~IDocumentDialogs() = default;
    // The model's length unit (its text) and whether the model is rescaled.
    virtual bool AskUnits(AString& unit, bool& rescale) = 0;
    // The snap flags (1 grid, 2 vertex, 4 edge centre, 8 face centre, 16 quadrant, 32 arc centre).
    virtual bool AskSnapMode(int& flags) = 0;
    // The kinds of multi selection (1 object, 2 face, 4 edge, 8 vertex).
    virtual bool AskMultiSelectMode(short& mask) = 0;
    // Selects the model's objects by name (the selection is the result).
    virtual void SelectObjectsByName() {}
    // Selects faces of the model's objects by name (the selection is the result).
    virtual void SelectFacesByName() {}
    // The area-selection filter, edited on a copy; false (unchanged) on Cancel.
    virtual bool AskAreaFilter(CSelectByAreaFilterSettings& settings)
    {
        (void)settings;
        return false;
    }
    // Selects the parts that use the variables the user chooses (the selection is the result).
    virtual void SelectByVariable() {}
    // The commands on the selection that take values first. A dialog set
    // that does not offer one cancels it.
    // Subtract: blank and tool parts (they start as the first selected part
    // and the others) and whether the tools are kept.
    virtual bool AskSubtract(std::vector<int>& blanks, std::vector<int>& tools, bool& keepOriginals)
    {
        (void)blanks, (void)tools, (void)keepOriginals;
        return false;
    }
    // Imprint: blank and tool parts as for Subtract.
    virtual bool AskImprint(std::vector<int>& blanks, std::vector<int>& tools, bool& keepOriginals)
    {
        (void)blanks, (void)tools, (void)keepOriginals;
        return false;
    }
    // Sweeps: axis 0 X, 1 Y, 2 Z; draft type 0 extended, 1 round, 2 natural.
    virtual bool AskSweepAroundAxis(int& axis, Value& angle, Value& draftAngle, int& draftType, Value& segments)
    {
        (void)axis, (void)angle, (void)draftAngle, (void)draftType, (void)segments;
        return false;
    }
    virtual bool AskSweepAlongPath(Value& twistAngle, Value& draftAngle, int& draftType)
    {
        (void)twistAngle, (void)draftAngle, (void)draftType;
        return false;
    }
    // Split: plane 0 XY, 1 YZ, 2 ZX; side 0 both, 1 positive, 2 negative.
    virtual bool AskSplit(int& plane, int& side, bool& crossingOnly)
    {
        (void)plane, (void)side, (void)crossingOnly;
        return false;
    }
    virtual bool AskSection(int& plane)
    {
        (void)plane;
        return false;
    }
    virtual bool AskFillet(Value& radius, Value& setback)
    {
        (void)radius, (void)setback;
        return false;
    }
    virtual bool AskChamfer(Value& length)
    {
        (void)length;
        return false;
    }
    // Offset: the distance every face of the selected parts moves out.
    virtual bool AskOffset(Value& distance)
    {
        (void)distance;
        return false;
    }
    // Stitch: the largest gap closed, in model length units (-1 automatic).
    virtual bool AskStitchTolerance(double& maxTolerance)
    {
        (void)maxTolerance;
        return false;
    }
    // A coordinate system of the model: to work in (mode 1) or to edit (mode
    // 0, not the global one); false, or id::invalidID, when none was chosen.
    virtual bool AskCoordinateSystem(int mode, int& csID)
    {
        (void)mode, (void)csID;
        return false;
    }
    // Thicken sheets: the thickness, on both sides or one.
    virtual bool AskThickenSheet(Value& thickness, bool& bothSides)
    {
        (void)thickness, (void)bothSides;
        return false;
    }
    // Sweep the selected faces along their normals: the length.
    virtual bool AskSweepFacesAlongNormal(Value& length)
    {
        (void)length;
        return false;
    }
    // An equation-based surface: the record takes the dialog's parameters.
    virtual bool AskEquationSurface(CEquationSurfaceData& data)
    {
        (void)data;
        return false;
    }
    // Region: the paddings of a new region of the kind (0, 1 or 2), written into the record's parameters.
    virtual bool AskRegion(CGeometryData& data, int kind)
    {
        (void)data, (void)kind;
        return false;
    }
    // Validation settings: the options of the model, edited in place.
    virtual bool AskValidationOptions(ValidationOptions& options)
    {
        (void)options;
        return false;
    }
    // Move faces (or edges) along their normals: the distance.
    virtual bool AskMoveAlongNormal(bool edges, Value& distance)
    {
        (void)edges, (void)distance;
        return false;
    }
    // Healing of the parts: the healing options and tolerances.
    virtual bool AskHealing(const std::vector<int>& partIDs, MendOptions& options)
    {
        (void)partIDs, (void)options;
        return false;
    }
    // The files to import and how: the paths (all of one type), the chosen
    // file-type filter (1-based), heal mode 0 none, 1 automatic, 2 manual,
    // the model resolution text, the stitch tolerance (-1 automatic),
    // whether the model is checked and free surfaces come too.
    struct ImportChoice {
        std::vector<AString> files;
        int filterIndex = 0;
        int healMode = 0;
        AString resolution;
        double stitchTolerance = -1;
        bool checkModel = false;
        bool importFreeSurfaces = false;
    };
    virtual bool AskImport(ImportChoice& choice)
    {
        (void)choice;
        return false;
    }
    // The entity lists (their IDs, in the dialog's order) that take the selection.
    virtual bool AskEntityLists(std::vector<int>& listIDs)
    {
        (void)listIDs;
        return false;
    }
    // One of the coordinate systems made on the selected face; false, or
    // id::invalidID, when none was chosen.
    virtual bool AskFaceCoordinateSystem(int& csID)
    {
        (void)csID;
        return false;
    }
    // The parameters of a new user-defined primitive, written into the command's record.
    virtual bool AskUserDefinedPrimitive(CGeometryData& data)
    {
        (void)data;
        return false;
    }
};
