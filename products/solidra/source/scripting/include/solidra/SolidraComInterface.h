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
//     GetSelections -> names; GetFaceIDAtPosition, GetEdgeIDAtPosition
//     (["NAME:Parameters", "BodyName:=", ..., "XPosition:=", ...]) -> id;
//     GetBodyNamesByPosition(["NAME:Parameters", "XPosition:=", ...]) ->
//     names; GetOperationIndex(part, operation script name, n) -> index;
//     GetObjectsInGroup(group) -> names; GetUserPosition(prompt) -> [x, y, z];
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

class CSolidraEditor;
class CSolidraManager;
class IDesign;
class IDesignEditorInstance;
struct ModellingScriptMethod;
struct PrimitiveKind;
struct ScriptArgument;

extern const IID IID_ISolidraComInterface;
extern const IID IID_ISolidraComInterface2;

inline constexpr int kScriptCommandFailed = 514;
inline constexpr int kScriptBadArguments = 515;
// The HRESULT of a method that failed with the code (FACILITY_ITF).
constexpr HRESULT MakeScriptError(int code)
{
    return HRESULT(0x80040000u | uint32_t(code));
}

class CSolidraComInterface : public IDispatch, public IScriptValueCalls {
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
    HRESULT CreateBox(const VARIANT& parameters, const VARIANT& attributes, BSTR* name);
    HRESULT GetNumObjects(int32_t* count);
    HRESULT ObjectExists(BSTR name, int32_t* exists);
    HRESULT GetObjectName(int32_t index, BSTR* name);
    HRESULT GetMatchingObjectNames(BSTR pattern, VARIANT* names);
    HRESULT GetObjectNameByID(int32_t entityID, BSTR* name);
    HRESULT GetFaceIDByName(BSTR partName, BSTR faceName, int32_t* id);
    HRESULT GetEdgeIDByName(BSTR partName, BSTR edgeName, int32_t* id);
    HRESULT GetVertexIDByName(BSTR partName, BSTR vertexName, int32_t* id);
    HRESULT GetEdgePositionAtParameter(int32_t edgeID, double t, VARIANT* point);
    HRESULT GetVertexPosition(int32_t vertexID, VARIANT* point);
    HRESULT GetFaceCenter(int32_t faceID, VARIANT* point);
    HRESULT GetModelBoundingBox(VARIANT* box);
    HRESULT GetSelections(VARIANT* names);
    HRESULT GetFaceIDAtPosition(const VARIANT& position, int32_t* id);
    HRESULT GetEdgeIDAtPosition(const VARIANT& position, int32_t* id);
    HRESULT GetBodyNamesByPosition(const VARIANT& position, VARIANT* names);
    HRESULT GetOperationIndex(BSTR partName, BSTR operationName, int32_t n, int32_t* index);
    HRESULT GetObjectsInGroup(BSTR group, VARIANT* names);
    HRESULT GetUserPosition(BSTR prompt, VARIANT* point);
    HRESULT GetObjectVolume(BSTR partName, double* volume);
    HRESULT Export(const VARIANT& parameters);
    // A modelling command on selected parts (solidra/ModellingScriptMethods.h).
    HRESULT RunModellingCommand(const ModellingScriptMethod& method, const std::vector<const VARIANT*>& arguments,
                                VARIANT* result);
    // A picture of the model: file, width, height (pixels) and the switches
    // ["NAME:SaveImageParams", "ShowAxis:=", "True", "ShowGrid:=", "False"].
    HRESULT ExportModelImageToFile(const VARIANT& file, const VARIANT& width, const VARIANT& height,
                                   const VARIANT& parameters);
    // A recorded property change (["NAME:ChangedProps", "Tab:=", ..., "Server:=", ...]) run again.
    HRESULT ChangeProperty(const VARIANT& change);
    HRESULT Import(const VARIANT& parameters);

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
