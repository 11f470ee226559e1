#pragma once
// CDocumentDialogs: the modal dialogs that the document's commands open
// before they run (model units, subtract, imprint, sweeps, split, section,
// fillet, chamfer, offset, move faces and edges, stitch, thicken, sweep
// faces along normal, equation surface, objects and faces by name,
// coordinate systems, face coordinate systems, entity lists, region,
// validation settings, healing options, import files, plug-in primitive
// parameters),
// each run on the stack inside the module's own resources with no parent.
// OK hands the values back; Cancel changes nothing (the subtract dialog's
// previews of the selection are undone).
#include "solidra/DocumentCompanions.h"

class ISolidraDoc;

class CDocumentDialogs : public IDocumentDialogs {
public:
    explicit CDocumentDialogs(ISolidraDoc* document) : m_document(document) {}

    bool AskUnits(AString& unit, bool& rescale) override;
    bool AskSnapMode(int& flags) override;
    bool AskMultiSelectMode(short& mask) override;
    void SelectObjectsByName() override;
    void SelectFacesByName() override;
    bool AskAreaFilter(CSelectByAreaFilterSettings& settings) override;
    void SelectByVariable() override;
    bool AskSubtract(std::vector<int>& blanks, std::vector<int>& tools, bool& keepOriginals) override;
    bool AskImprint(std::vector<int>& blanks, std::vector<int>& tools, bool& keepOriginals) override;
    bool AskSweepAroundAxis(int& axis, Value& angle, Value& draftAngle, int& draftType, Value& segments) override;
    bool AskSweepAlongPath(Value& twistAngle, Value& draftAngle, int& draftType) override;
    bool AskSplit(int& plane, int& side, bool& crossingOnly) override;
    bool AskSection(int& plane) override;
    bool AskFillet(Value& radius, Value& setback) override;
    bool AskChamfer(Value& length) override;
    bool AskOffset(Value& distance) override;
    bool AskMoveAlongNormal(bool edges, Value& distance) override;
    bool AskCoordinateSystem(int mode, int& csID) override;
    bool AskFaceCoordinateSystem(int& csID) override;
    bool AskEntityLists(std::vector<int>& listIDs) override;
    bool AskStitchTolerance(double& maxTolerance) override;
    bool AskThickenSheet(Value& thickness, bool& bothSides) override;
    bool AskSweepFacesAlongNormal(Value& length) override;
    bool AskEquationSurface(CEquationSurfaceData& data) override;
    bool AskRegion(CGeometryData& data, int kind) override;
    bool AskValidationOptions(ValidationOptions& options) override;
    bool AskHealing(const std::vector<int>& partIDs, MendOptions& options) override;
    bool AskImport(ImportChoice& choice) override;
    bool AskUserDefinedPrimitive(CGeometryData& data) override;

private:
    bool AskBoolean(int kind, std::vector<int>& blanks, std::vector<int>& tools, bool& keepOriginals);
    ISolidraDoc* m_document;
};
