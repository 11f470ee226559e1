#pragma once
// CSolidraComInterface: the automation object of one design instance of a
// design editor, through which scripts replay recorded commands and query
// the model. The host asks the editor for one (CreateScriptingObject) and
// owns the reference it gets; each live object holds one lock on the module.
//
// Scripts call it late-bound: GetIDsOfNames resolves a method name (exact
// spelling first, then without regard to case) to its member identifier,
// Invoke calls it with the arguments in DISPPARAMS (last first). Arguments
// are the recorded script arguments as VARIANTs (solidra/ScriptArgVariant.h:
// ["NAME:BoxParameters", "XPosition:=", "1mm", ...]) or plain texts and
// numbers; results come back in the result VARIANT (a name, a number, or an
// array of names or numbers). The part-creating commands also take their
// arguments from the host's own values (IScriptValueCalls,
// com/ScriptValues.h), read by the same rules with the same answers.
//
// A method answers S_OK, or fails with an error code and its text:
//   514 the command (or the look-up) failed,
//   515 the arguments are missing or do not fit (the messages that reading
//       and validation posted for this call, one a line).
// Invoke turns such a failure into DISP_E_EXCEPTION with EXCEPINFO (wCode
// the code, bstrDescription the text, bstrSource "Solidra"); the member
// functions answer MakeScriptError(code) and leave the code and text in
// GetLastError. A method that fails leaves its results unwritten.
//
// Methods (arguments -> result):
//   the part-creating commands, each (parameters, attributes) -> name of the
//     new part: CreateBox, CreateCylinder, CreateSphere, CreateTorus,
//     CreateRectangle, CreateCircle, CreateCone, CreateEllipse,
//     CreateRegularPolyhedron, CreateRegularPolygon, CreatePolyline,
//     CreateBondWire, CreateRegion, CreateUserDefinedPart,
//     CreateEquationCurve, CreateEquationSurface;
//   queries: GetNumObjects -> count; ObjectExists(name) -> 1/0;
//     GetObjectName(index) -> name; GetMatchingObjectNames(pattern) -> names;
//     GetObjectNameByID(entity id) -> name; GetFaceIDByName,
//     GetEdgeIDByName, GetVertexIDByName(part, entity name) -> id (the
//     invalid id when none); GetEdgePositionAtParameter(edge, t),
//     GetVertexPosition(vertex), GetFaceCenter(planar face) -> [x, y, z];
//     GetModelBoundingBox -> [xmin, ymin, zmin, xmax, ymax, zmax];
//     GetPackedDrawingData(variation key) -> one packed text per part drawing;
//     GetSelections -> names; GetFaceIDAtPosition, GetEdgeIDAtPosition
//     (["NAME:Parameters", "BodyName:=", ..., "XPosition:=", ...]) -> id;
//     GetBodyNamesByPosition(["NAME:Parameters", "XPosition:=", ...]) ->
//     names; GetOperationIndex(part, operation script name, n) -> index;
//     GetObjectsInGroup(group) -> names; GetUserPosition(prompt) -> [x, y, z];
//     ProjectParametersOnToValidPlane, ProjectParametersOnToValidPlane2
//     (a plug-in primitive's parameter block) -> [block, 1/0];
//     GetObjectVolume(part) -> volume in the model's length unit cubed (515
//     for a name no part has);
//   Export(["NAME:ExportParameters", "File Name:=", path, ...]): the model's
//     bodies written to the file, in the format of its extension;
//   the modelling commands on selected parts (Unite, Move, Split, ...):
//     solidra/ModellingScriptMethods.h.
//   ChangeProperty(["NAME:ChangedProps", "Tab:=", tab, "Server:=", object,
//     row:=, ["NAME:<row>", "Value:=", ...], ...]): a property edit of a part
//     or operation, run as the host's property-change command.
//   Import(["NAME:NativeBodyParameters", ..., "SourceFile:=", path]): one
//     new part per body of the CAD or body file.
// Positions are numbers in the model's length unit.
#include <cstdint>
#include <string>

#include "com/Automation.h"
#include "com/ScriptValues.h"
#include "ventari/ScriptArgInfo.h"
#include "ventari/TarvexCommandError.h"

class CGeometryData;
class CSolidraEditor;
class CSolidraManager;
class IDesign;
class IDesignEditorInstance;
struct ModellingScriptMethod;
struct PrimitiveKind;
struct ScriptArgument;
class TarvexCommand;

extern const IID IID_ISolidraComInterface;
extern const IID IID_ISolidraComInterface2;

// The HRESULT of a method that failed with the code (FACILITY_ITF).
constexpr HRESULT MakeScriptError(int code)
{
    return HRESULT(0x80040000u | uint32_t(code));
}

// The object's dual interface, one table for both identifiers:
// ISolidraComInterface declares no methods of its own, ISolidraComInterface2
// the early-bound methods in the order of their member identifiers' rows
// (the command methods of the other records are reached late-bound).
class ISolidraComInterface : public IDispatch {};

class ISolidraComInterface2 : public ISolidraComInterface {
public:
    virtual HRESULT CreateBox(const VARIANT& parameters, const VARIANT& attributes, BSTR* name) = 0;
    virtual HRESULT GetFaceIDAtPosition(const VARIANT& position, int32_t* id) = 0;
    virtual HRESULT GetNumObjects(int32_t* count) = 0;
    virtual HRESULT ObjectExists(BSTR name, int32_t* exists) = 0;
    virtual HRESULT GetObjectName(int32_t index, BSTR* name) = 0;
    virtual HRESULT GetMatchingObjectNames(BSTR pattern, VARIANT* names) = 0;
    virtual HRESULT GetObjectNameByID(int32_t entityID, BSTR* name) = 0;
    virtual HRESULT GetFaceIDByName(BSTR partName, BSTR faceName, int32_t* id) = 0;
    virtual HRESULT GetEdgeIDByName(BSTR partName, BSTR edgeName, int32_t* id) = 0;
    virtual HRESULT GetVertexIDByName(BSTR partName, BSTR vertexName, int32_t* id) = 0;
    virtual HRESULT GetEdgePositionAtParameter(int32_t edgeID, double t, VARIANT* point) = 0;
    virtual HRESULT GetVertexPosition(int32_t vertexID, VARIANT* point) = 0;
    virtual HRESULT GetUserPosition(BSTR prompt, VARIANT* point) = 0;
    virtual HRESULT ProjectParametersOnToValidPlane(const VARIANT& parameters, VARIANT* projected,
                                                    int32_t* done) = 0;
    virtual HRESULT GetPackedDrawingData(BSTR variationKey, VARIANT* drawings) = 0;
    virtual HRESULT GetEdgeIDAtPosition(const VARIANT& position, int32_t* id) = 0;
    virtual HRESULT ProjectParametersOnToValidPlane2(const VARIANT& parameters, VARIANT* projected,
                                                     int32_t* done) = 0;
    virtual HRESULT GetModelBoundingBox(VARIANT* box) = 0;
    virtual HRESULT GetFaceCenter(int32_t faceID, VARIANT* point) = 0;
    virtual HRESULT GetOperationIndex(BSTR partName, BSTR operationName, int32_t n, int32_t* index) = 0;
    virtual HRESULT GetObjectsInGroup(BSTR group, VARIANT* names) = 0;
    virtual HRESULT GetBodyNamesByPosition(const VARIANT& position, VARIANT* names) = 0;
    virtual HRESULT GetSelections(VARIANT* names) = 0;
    virtual HRESULT Export(const VARIANT& parameters) = 0;
    virtual HRESULT ExportModelImageToFile(const VARIANT& file, const VARIANT& width, const VARIANT& height,
                                           const VARIANT& parameters) = 0;
    virtual HRESULT ChangeProperty(const VARIANT& change) = 0;
    virtual HRESULT Import(const VARIANT& parameters) = 0;
};

class CSolidraComInterface : public ISolidraComInterface2, public IScriptValueCalls {
public:
    // A new object with reference count 0 (E_POINTER for a null out pointer).
    static HRESULT CreateInstance(CSolidraComInterface** object);
    void Init(CSolidraEditor* editor, IDesignEditorInstance* instance);

    // ---- IUnknown ----
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // ---- IDispatch ----
    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, uint32_t count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, uint32_t* argumentError) override;

    // ---- IScriptValueCalls ----
    bool TakesScriptValues(DISPID member) override;
    HRESULT InvokeWithValues(DISPID member, const IScriptValueSource& source, const ScriptValueRef* arguments,
                             uint32_t count, VARIANT* result, EXCEPINFO* exception, uint32_t* argumentError) override;

    // ---- the methods ----
    // A part-creating command by its kind (CreateBox is kBoxKind, ...).
    HRESULT CreatePrimitive(const PrimitiveKind& kind, const ScriptArgument& parameters,
                            const ScriptArgument& attributes, BSTR* name);
    HRESULT CreateBox(const VARIANT& parameters, const VARIANT& attributes, BSTR* name) override;
    HRESULT GetNumObjects(int32_t* count) override;
    HRESULT ObjectExists(BSTR name, int32_t* exists) override;
    HRESULT GetObjectName(int32_t index, BSTR* name) override;
    HRESULT GetMatchingObjectNames(BSTR pattern, VARIANT* names) override;
    HRESULT GetObjectNameByID(int32_t entityID, BSTR* name) override;
    HRESULT GetFaceIDByName(BSTR partName, BSTR faceName, int32_t* id) override;
    HRESULT GetEdgeIDByName(BSTR partName, BSTR edgeName, int32_t* id) override;
    HRESULT GetVertexIDByName(BSTR partName, BSTR vertexName, int32_t* id) override;
    HRESULT GetEdgePositionAtParameter(int32_t edgeID, double t, VARIANT* point) override;
    HRESULT GetVertexPosition(int32_t vertexID, VARIANT* point) override;
    HRESULT GetFaceCenter(int32_t faceID, VARIANT* point) override;
    HRESULT GetModelBoundingBox(VARIANT* box) override;
    // One packed text per part drawing, for the active view and the
    // variation the key gives (empty: the current values); 514 without
    // text for a key that does not resolve.
    HRESULT GetPackedDrawingData(BSTR variationKey, VARIANT* drawings) override;
    HRESULT GetSelections(VARIANT* names) override;
    // The plug-in primitive's parameter block (["NAME:UserDefinedPrimitiveParameters", ...])
    // projected by its plug-in onto a valid plane: the block after the
    // projection and 1 or 0 for the projection's answer (515 when the block
    // does not read). Late-bound the result is the array [block, 1 or 0].
    HRESULT ProjectParametersOnToValidPlane(const VARIANT& parameters, VARIANT* projected, int32_t* done) override;
    // The same through the plug-in's second projection entry.
    HRESULT ProjectParametersOnToValidPlane2(const VARIANT& parameters, VARIANT* projected, int32_t* done) override;
    HRESULT GetFaceIDAtPosition(const VARIANT& position, int32_t* id) override;
    HRESULT GetEdgeIDAtPosition(const VARIANT& position, int32_t* id) override;
    HRESULT GetBodyNamesByPosition(const VARIANT& position, VARIANT* names) override;
    HRESULT GetOperationIndex(BSTR partName, BSTR operationName, int32_t n, int32_t* index) override;
    HRESULT GetObjectsInGroup(BSTR group, VARIANT* names) override;
    HRESULT GetUserPosition(BSTR prompt, VARIANT* point) override;
    HRESULT GetObjectVolume(BSTR partName, double* volume);
    HRESULT Export(const VARIANT& parameters) override;
    // A modelling command on selected parts (solidra/ModellingScriptMethods.h).
    HRESULT RunModellingCommand(const ModellingScriptMethod& method, const std::vector<const VARIANT*>& arguments,
                                VARIANT* result);
    // A picture of the model: file, width, height (pixels) and the switches
    // ["NAME:SaveImageParams", "ShowAxis:=", "True", "ShowGrid:=", "False"].
    HRESULT ExportModelImageToFile(const VARIANT& file, const VARIANT& width, const VARIANT& height,
                                   const VARIANT& parameters) override;
    // A recorded property change (["NAME:ChangedProps", "Tab:=", ..., "Server:=", ...]) run again.
    HRESULT ChangeProperty(const VARIANT& change) override;
    HRESULT Import(const VARIANT& parameters) override;
    // A row of an object's property tab by the tab's, the object's and the
    // row's names: its value as the window shows it, set as if typed into
    // the window (one undo step), and the names of the tab's rows. The host's
    // property playback answers (514, 515 and its text).
    HRESULT GetPropertyValue(BSTR tab, BSTR object, BSTR property, BSTR* value);
    HRESULT SetPropertyValue(BSTR tab, BSTR object, BSTR property, BSTR value);
    HRESULT GetProperties(BSTR tab, BSTR object, VARIANT* names);
    // The host's page setup (["NAME:PageSetupData", ...], ventari/PageSetup.h):
    // 515 for an argument that does not read, 514 for a setup that cannot be used.
    HRESULT PageSetup(const VARIANT& data);
    // The design's windows: all closed, one opened (or the open one brought
    // forward), every 3D view fitted to the model. Always 0 with a design.
    HRESULT CloseAllWindows();
    HRESULT OpenWindow();
    HRESULT FitAll();

    // ---- what the command methods share ----
    // The argument readers: one script argument per VARIANT, read into the
    // record (its own block with its selections, its parameters or its part
    // attributes), then the part attributes validated (messages not handed
    // on, the name checked). Every step runs, so that each posts what is
    // wrong; true only when all of them succeeded.
    // a1 the parameters, a2 the part attributes (read into the storage of
    // the last such call's arguments).
    bool ReadParamsAndAttributes(CGeometryData& data, const ScriptArgument& a1, const ScriptArgument& a2);
    // a1 the record's own block.
    static bool ReadOneArgument(CGeometryData& data, const VARIANT& a1);
    // a1 the record's own block, a2 its parameters.
    static bool ReadSelectionsAndParams(CGeometryData& data, const VARIANT& a1, const VARIANT& a2);
    // a1 the record's own block, a2 its parameters, a3 its part attributes.
    static bool ReadThreeArguments(CGeometryData& data, const VARIANT& a1, const VARIANT& a2, const VARIANT& a3);
    // The name of the first part that the executed command made (its
    // information of key 10), an empty text when it made none.
    void ReturnNewObjectName(TarvexCommand& command, BSTR* name) const;
    // The names of every part that it made, in order, as an array of texts
    // (written also when there is none; the command is not read when `names`
    // is null).
    void ReturnNewObjectNames(TarvexCommand& command, VARIANT* names) const;
    // A VARIANT of type VT_ARRAY | VT_VARIANT holding an array of no
    // elements; what the VARIANT held before is not freed.
    static void MakeEmptyVariantArray(VARIANT* array);

    // The code (0 after success) and text of the last method's answer.
    int GetLastErrorCode() const { return m_lastCode; }
    const std::wstring& GetLastErrorText() const { return m_lastText; }
    // The method names in member-identifier order (identifier = index + 1).
    static std::vector<std::wstring> GetMethodNames();
    // The editor is going: the objects it made answer 514 from now on
    // instead of reaching a design that is no longer there.
    static void DetachEditor(CSolidraEditor* editor);

private:
    friend struct ScriptMethodAccess;
    friend struct CEditCommandScripting;
    friend struct CScriptCommandRunner;
    CSolidraComInterface();
    virtual ~CSolidraComInterface();
    // Reports the answer of a method; code 0 is success.
    HRESULT ComReturn(int code, const std::wstring& text = std::wstring());
    // Runs `call` as the handler of the method with `count` arguments
    // (`given`: their array is there), as Invoke runs it: refused on a
    // closed design or another number of arguments, a failure put into
    // EXCEPINFO.
    template <class Call>
    HRESULT RunMethod(size_t index, uint32_t count, bool given, VARIANT* result, EXCEPINFO* exception,
                      uint32_t* argumentError, const Call& call);
    HRESULT BadArguments();
    HRESULT CommandFailed();
    CSolidraManager* Hub() const;
    IDesign* Design() const;
    HRESULT IdAtPosition(const VARIANT& position, int32_t* id, bool face);
    HRESULT ProjectParameters(const VARIANT& parameters, VARIANT* projected, int32_t* done, bool second);

    int32_t m_count = 0;
    CSolidraEditor* m_editor = nullptr;
    IDesignEditorInstance* m_designInstance = nullptr;
    int m_lastCode = 0;
    std::wstring m_lastText;
    bool m_pickingPosition = false;
    // The part-creating commands' last arguments, whose storage the next
    // call's are read into (see ScriptArgFromVariant).
    ScriptArgInfo m_lastParameters;
    ScriptArgInfo m_lastAttributes;
};
