#pragma once
// The editor-mode policies of the design editor (IGeometryEditorUIManager):
// the 3D editor (kind 0), the 2D XY editor (kind 1) and the 2D XZ editor
// (kind 3). So far they answer which bodies carry materials (solids in the
// 3D editor, sheets in the 2D ones) and the prescribed grid plane; their
// menus, view directions and context menus come with the editor's windows
// and answer that they add nothing.
class CMenu;

class IGeometryEditorUIManager {
public:
    virtual ~IGeometryEditorUIManager() = default;
    // 0 3D, 1 2D XY, 3 2D XZ.
    virtual int GetEditorKind() const = 0;
    virtual bool DoSolidsCarryMaterials() const = 0;
    virtual bool DoSheetsCarryMaterials() const = 0;
    // Whether the editor prescribes a grid plane (0 XY, 1 YZ, 2 XZ), and which.
    virtual bool GetPrescribedGridPlane(int& plane) const = 0;
    // Menus of the editor: false, nothing added.
    virtual bool BuildDrawMenu(CMenu& menu) { return false; }
    virtual bool BuildModelerMenu(CMenu& menu) { return false; }
    // The menu resources of the history tree's "Solids" and "Sheets"
    // folders (0: none).
    virtual int GetSolidsFolderMenu() const { return 0; }
    virtual int GetSheetsFolderMenu() const { return 0; }
};

class CGeometryEditor3DUIManager : public IGeometryEditorUIManager {
public:
    int GetEditorKind() const override { return 0; }
    bool DoSolidsCarryMaterials() const override { return true; }
    bool DoSheetsCarryMaterials() const override { return false; }
    bool GetPrescribedGridPlane(int&) const override { return false; }
    int GetSolidsFolderMenu() const override { return 25194; }
    int GetSheetsFolderMenu() const override { return 25203; }
};

class CGeometryEditor2DXYUIManager : public IGeometryEditorUIManager {
public:
    int GetEditorKind() const override { return 1; }
    bool DoSolidsCarryMaterials() const override { return false; }
    bool DoSheetsCarryMaterials() const override { return true; }
    bool GetPrescribedGridPlane(int& plane) const override
    {
        plane = 0;
        return true;
    }
};

class CGeometryEditor2DXZUIManager : public IGeometryEditorUIManager {
public:
    int GetEditorKind() const override { return 3; }
    bool DoSolidsCarryMaterials() const override { return false; }
    bool DoSheetsCarryMaterials() const override { return true; }
    bool GetPrescribedGridPlane(int& plane) const override
    {
        plane = 2;
        return true;
    }
};
