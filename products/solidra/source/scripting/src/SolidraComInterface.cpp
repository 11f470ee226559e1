/*
 * Serves the Solidra scripting object over COM automation: name lookup and calls arrive through
 * GetIDsOfNames and Invoke and go to a handler from one method table. A method's position in that
 * table plus one is its DISPID. RunMethod checks the argument count before the handler converts
 * the VARIANTs and calls the member function. Members reach the model through Hub and Design,
 * which give null once the editor is detached. They answer through ComReturn, whose code and text
 * RunMethod copies into the EXCEPINFO of a failed call.
 */
#include "solidra/SolidraComInterface.h"

#include <cwctype>
#include <memory>
#include <set>

#include "brixel/IBody.h"
#include "com/Atl.h"
#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "halvane/CommandInfo.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "lumenta/DocBased3DView.h"
#include "solidra/EditCommandMethods.h"
#include "solidra/ExportCommand.h"
#include "solidra/ExportModelImageCommand.h"
#include "solidra/ISolidra.h"
#include "solidra/ModellingScriptMethods.h"
#include "solidra/RepairCommandMethods.h"
#include "solidra/PositionRecords.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraManager.h"
#include "ventari/PageSetup.h"
#include "ventari/PropChangeCommand.h"

const IID IID_ISolidraComInterface = MakeGUID(L"{A0625027-1FCD-453F-8DA2-812BD08E91EC}");
const IID IID_ISolidraComInterface2 = MakeGUID(L"{1919597B-5F25-426D-A11E-19BE19C0F83F}");

namespace {
constexpr int kCommandInfoKey = 10;
constexpr int kMsgNoEntityAtPosition = 168;

// The variables of the design in force while a method runs.
struct MethodNameSpace {
    VariableNameSpace space{true, true, 0};
    // A null design is accepted and leaves the name space without the design's variables. The
    // object is used for its lifetime alone, so methods declare it as a named local before they
    // read their arguments; an unnamed temporary would end at once.
    explicit MethodNameSpace(IDesign* design)
    {
        if (design)
            design->FillVariableNameSpace(space, false);
        space.SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
    }
};

// Makes a new string that the receiver has to free. The handlers pass it to SetName, which either
// hands it to the script or frees it.
BSTR Bstr(const AString& text)
{
    return BstrFromWide(text);
}

AString Wide(BSTR text)
{
    return AString(WideFromBstr(text));
}

// Folds one character at a time with towlower, which follows the C locale. It serves the second,
// case-blind pass of GetIDsOfNames; the names in the table keep their case.
std::wstring Lower(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out)
        c = wchar_t(std::towlower(c));
    return out;
}

// ---- the dispatch table ----
using Arguments = std::vector<const VARIANT*>; // in declaration order
using Handler = HRESULT (*)(CSolidraComInterface& object, const Arguments& args, VARIANT* result);

// One row of the table. RunMethod demands exactly argumentCount arguments and the handlers index
// theirs without a check, so the count has to cover the highest index a handler reads:
// EdgePosition reads a[1], hence its row says 2.
struct Method {
    std::wstring name;
    size_t argumentCount;
    Handler handler;
};

// Argument conversion: a text, an integer or a number from a VARIANT.
bool AsText(const VARIANT& v, BSTR& out)
{
    // A number is not turned into a text. The string handed out still belongs to the VARIANT, so
    // the caller must not free it or keep it beyond the call.
    if (v.vt != VT_BSTR)
        return false;
    out = v.bstrVal;
    return true;
}

// A host may hold an integer as a double, so VT_R8 is taken too, provided WholeInt accepts the
// value. Every other type, VT_I2 and VT_BSTR among them, is refused and leaves out untouched.
bool AsInt(const VARIANT& v, int32_t& out)
{
    if (v.vt == VT_I4) {
        out = v.lVal;
        return true;
    }
    int whole = 0;
    if (v.vt == VT_R8 && WholeInt(v.dblVal, whole)) {
        out = whole;
        return true;
    }
    return false;
}

bool AsDouble(const VARIANT& v, double& out)
{
    if (v.vt == VT_R8) {
        out = v.dblVal;
        return true;
    }
    // An integer is welcome where a number is expected: a script may write 1 for 1.0, and a double
    // holds every 32-bit integer exactly.
    if (v.vt == VT_I4) {
        out = v.lVal;
        return true;
    }
    return false;
}

// Overwrites the result without clearing it. That loses nothing, because RunMethod has already
// released what the caller's VARIANT held.
void SetInt(VARIANT* result, int32_t value)
{
    if (result)
        *result = MakeVariantInt(value);
}

// Takes over the string in both cases: it becomes the result's, or is freed when the caller wants
// no result. The caller must not free it afterwards.
void SetName(VARIANT* result, BSTR name)
{
    if (!result) {
        SysFreeString(name);
        return;
    }
    VariantInit(result);
    result->vt = VT_BSTR;
    result->bstrVal = name;
}

// Null for a method that creates no primitive. The comparison is exact, which suffices because the
// primitive rows of the table take their names from these same kinds.
const PrimitiveKind* KindOfScriptCommand(const std::wstring& name)
{
    for (const PrimitiveKind* kind : AllPrimitiveKinds())
        if (name == kind->scriptCommand)
            return kind;
    return nullptr;
}

// Set while a handler of the table runs: the kind of the primitive method called.
thread_local const PrimitiveKind* tCurrentKind = nullptr;

// One handler serves all the primitive methods, since a plain function pointer carries no data of
// its own. The kind comes from tCurrentKind, which RunMethod sets before the call; called from
// elsewhere, this would dereference a null pointer.
HRESULT CallPrimitive(CSolidraComInterface& o, const Arguments& a, VARIANT* result)
{
    BSTR name = nullptr;
    const HRESULT hr = o.CreatePrimitive(*tCurrentKind, *a[0], *a[1], &name);
    if (SUCCEEDED(hr))
        SetName(result, name);
    return hr;
}

const std::vector<Method>& Methods();

// A wrong argument's answer: 515 with what was expected.
HRESULT WrongArgument(CSolidraComInterface& o, const wchar_t* what);
} // namespace

// Helpers that reach private members.
struct ScriptMethodAccess {
    // The struct is declared outside the unnamed namespaces, since a class in a header can name
    // only a type with a visible name as its friend.
    static HRESULT Wrong(CSolidraComInterface& o, const std::wstring& text)
    {
        return o.ComReturn(kScriptBadArguments, text);
    }
};

namespace {
HRESULT WrongArgument(CSolidraComInterface& o, const wchar_t* what)
{
    return ScriptMethodAccess::Wrong(o, what);
}

// Declares var and, when the VARIANT is no text, returns from the enclosing handler. It expects
// the handler's parameters to be called o and a. The index is put into the message as written, so
// arguments are counted from 0 in what the script sees.
#define TEXT_ARG(i, var)                                                                                            \
    BSTR var = nullptr;                                                                                             \
    if (!AsText(*a[i], var))                                                                                        \
        return WrongArgument(o, L"argument " #i " is to be a text");
// Works as TEXT_ARG does, with the conversion rules of AsInt. Since the macro can return, a
// handler uses it before it holds anything that would need freeing.
#define INT_ARG(i, var)                                                                                             \
    int32_t var = 0;                                                                                                \
    if (!AsInt(*a[i], var))                                                                                         \
        return WrongArgument(o, L"argument " #i " is to be an integer");

// The calls of the table by the member's signature.
void TakeVariant(VARIANT* result, VARIANT& made)
{
    // A plain copy of the structure, which moves the string or array inside to the result. The
    // caller must not clear made afterwards, or the result would point to freed memory. With no
    // result to fill, the value is freed here.
    if (result)
        *result = made;
    else
        VariantClear(&made);
}

// The number goes into the result even when the member fails. That does no harm, as RunMethod
// clears the result again after a failure.
template <HRESULT (CSolidraComInterface::*M)(int32_t*)>
HRESULT ToInt(CSolidraComInterface& o, const Arguments&, VARIANT* r)
{
    int32_t n = 0;
    const HRESULT hr = (o.*M)(&n);
    SetInt(r, n);
    return hr;
}

template <HRESULT (CSolidraComInterface::*M)(BSTR, int32_t*)>
HRESULT TextToInt(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    TEXT_ARG(0, text);
    int32_t n = 0;
    const HRESULT hr = (o.*M)(text, &n);
    SetInt(r, n);
    return hr;
}

// The texts keep the order of declaration, so for GetFaceIDByName the first is the part and the
// second the face.
template <HRESULT (CSolidraComInterface::*M)(BSTR, BSTR, int32_t*)>
HRESULT TwoTextsToInt(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    TEXT_ARG(0, first);
    TEXT_ARG(1, second);
    int32_t n = 0;
    const HRESULT hr = (o.*M)(first, second, &n);
    SetInt(r, n);
    return hr;
}

template <HRESULT (CSolidraComInterface::*M)(int32_t, BSTR*)>
HRESULT IntToName(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    INT_ARG(0, n);
    BSTR name = nullptr;
    const HRESULT hr = (o.*M)(n, &name);
    // A failed member has made no name, so the result is left empty and there is nothing to free.
    if (SUCCEEDED(hr))
        SetName(r, name);
    return hr;
}

template <HRESULT (CSolidraComInterface::*M)(int32_t, VARIANT*)>
HRESULT IntToVariant(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    INT_ARG(0, n);
    // No value is set up here, and made is read only after success. A member used with this
    // template therefore has to fill its out VARIANT whenever it returns a success code; the same
    // goes for the other templates that declare made this way.
    VARIANT made;
    const HRESULT hr = (o.*M)(n, &made);
    if (SUCCEEDED(hr))
        TakeVariant(r, made);
    return hr;
}

template <HRESULT (CSolidraComInterface::*M)(BSTR, VARIANT*)>
HRESULT TextToVariant(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    TEXT_ARG(0, text);
    VARIANT made;
    const HRESULT hr = (o.*M)(text, &made);
    if (SUCCEEDED(hr))
        TakeVariant(r, made);
    return hr;
}

template <HRESULT (CSolidraComInterface::*M)(VARIANT*)>
HRESULT ToVariant(CSolidraComInterface& o, const Arguments&, VARIANT* r)
{
    VARIANT made;
    const HRESULT hr = (o.*M)(&made);
    if (SUCCEEDED(hr))
        TakeVariant(r, made);
    return hr;
}

// The VARIANT goes through unconverted, because the member reads it as a block of named values
// with its own error handling.
template <HRESULT (CSolidraComInterface::*M)(const VARIANT&, int32_t*)>
HRESULT VariantToInt(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    int32_t n = 0;
    const HRESULT hr = (o.*M)(*a[0], &n);
    SetInt(r, n);
    return hr;
}

template <HRESULT (CSolidraComInterface::*M)(const VARIANT&, VARIANT*)>
HRESULT VariantToVariant(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    VARIANT made;
    const HRESULT hr = (o.*M)(*a[0], &made);
    if (SUCCEEDED(hr))
        TakeVariant(r, made);
    return hr;
}

// Written out by hand because no other method of the table pairs an integer with a number. The
// parameter may come as an integer too, so both 0 and 0.5 are accepted.
HRESULT EdgePosition(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    INT_ARG(0, edge);
    double t = 0;
    if (!AsDouble(*a[1], t))
        return WrongArgument(o, L"argument 1 is to be a number");
    VARIANT made;
    const HRESULT hr = o.GetEdgePositionAtParameter(edge, t, &made);
    if (SUCCEEDED(hr))
        TakeVariant(r, made);
    return hr;
}

template <HRESULT (CSolidraComInterface::*M)(BSTR, double*)>
HRESULT TextToDouble(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    TEXT_ARG(0, text);
    double value = 0;
    const HRESULT hr = (o.*M)(text, &value);
    // A double owns no memory, so nothing has to be freed when the caller passes no result.
    if (SUCCEEDED(hr) && r)
        *r = MakeVariantDouble(value);
    return hr;
}

// For members that only act: the result stays empty, as RunMethod left it.
template <HRESULT (CSolidraComInterface::*M)(const VARIANT&)>
HRESULT VariantOnly(CSolidraComInterface& o, const Arguments& a, VARIANT*)
{
    return (o.*M)(*a[0]);
}

template <HRESULT (CSolidraComInterface::*M)()>
HRESULT NoArguments(CSolidraComInterface& o, const Arguments&, VARIANT*)
{
    return (o.*M)();
}

HRESULT PropertyValue(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    TEXT_ARG(0, tab);
    TEXT_ARG(1, object);
    TEXT_ARG(2, property);
    BSTR value = nullptr;
    // On success the value's string passes to SetName, which frees it if the script ignores the
    // result.
    const HRESULT hr = o.GetPropertyValue(tab, object, property, &value);
    if (SUCCEEDED(hr))
        SetName(r, value);
    return hr;
}

HRESULT SetProperty(CSolidraComInterface& o, const Arguments& a, VARIANT*)
{
    TEXT_ARG(0, tab);
    TEXT_ARG(1, object);
    TEXT_ARG(2, property);
    TEXT_ARG(3, value);
    return o.SetPropertyValue(tab, object, property, value);
}

HRESULT PropertyNames(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    TEXT_ARG(0, tab);
    TEXT_ARG(1, object);
    VARIANT made;
    const HRESULT hr = o.GetProperties(tab, object, &made);
    if (SUCCEEDED(hr))
        TakeVariant(r, made);
    return hr;
}

// No argument is converted here, as the member also accepts a text or an integer wrapped in a list
// of one, which TEXT_ARG and INT_ARG would refuse.
HRESULT ExportModelImage(CSolidraComInterface& o, const Arguments& a, VARIANT*)
{
    return o.ExportModelImageToFile(*a[0], *a[1], *a[2], *a[3]);
}

// A value alone, or the one element of a list (the form in which a recorded
// line passes it back).
bool SingleText(const VARIANT& v, AString& out)
{
    // Both "a.png" and ["a.png"] give a.png. A block, an empty list, a list of two and a list
    // whose one element is no text are refused, with out unchanged.
    BSTR text = nullptr;
    if (AsText(v, text)) {
        out = Wide(text);
        return true;
    }
    ScriptArgInfo argument;
    std::wstring problem;
    if (!ScriptArgFromVariant(v, argument, problem) || argument.IsBlock() || argument.GetElements().size() != 1)
        return false;
    const auto* element = std::get_if<AString>(&argument.GetElements().front());
    if (element)
        out = *element;
    return element != nullptr;
}

// The counterpart of SingleText for integers: 640 and [640] both give 640, while [640, 480] is
// refused. Within a list the element has to be held as an int; the conversion from a double in
// AsInt applies to a bare value only.
bool SingleInt(const VARIANT& v, int32_t& out)
{
    if (AsInt(v, out))
        return true;
    ScriptArgInfo argument;
    std::wstring problem;
    if (!ScriptArgFromVariant(v, argument, problem) || argument.IsBlock() || argument.GetElements().size() != 1)
        return false;
    const auto* element = std::get_if<int>(&argument.GetElements().front());
    if (element)
        out = *element;
    return element != nullptr;
}

template <HRESULT (CSolidraComInterface::*M)(const VARIANT&, VARIANT*, int32_t*)>
HRESULT ProjectOnPlane(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    VARIANT projected;
    // Needed here, unlike in the other templates, because projected is cleared at the end on every
    // path, including one where the member failed before writing to it.
    VariantInit(&projected);
    int32_t done = 0;
    const HRESULT hr = (o.*M)(*a[0], &projected, &done);
    if (SUCCEEDED(hr) && r) {
        // Automation gives a script one result, so the two out values travel as an array of two:
        // the projected parameters, then 1 or 0 for whether the projection worked.
        VARIANT flag = MakeVariantInt(done);
        *r = MakeVariantArray({projected, flag});
    }
    VariantClear(&projected);
    return hr;
}

HRESULT OperationIndex(CSolidraComInterface& o, const Arguments& a, VARIANT* r)
{
    TEXT_ARG(0, part);
    TEXT_ARG(1, operation);
    INT_ARG(2, n);
    // Starts at -1, the same answer the member gives when there is no hub.
    int32_t index = -1;
    const HRESULT hr = o.GetOperationIndex(part, operation, n, &index);
    SetInt(r, index);
    return hr;
}

// The one source for name lookup, dispatch, argument counts and type information. Positions
// matter: a DISPID is the position plus one, so the table must not change once a script may hold a
// DISPID.
const std::vector<Method>& Methods()
{
    using C = CSolidraComInterface;
    // Built on the first call and kept for the life of the process, so that references to rows
    // stay valid. The language makes this first construction happen once even if threads meet
    // here.
    static const std::vector<Method> methods = [] {
        std::vector<Method> m;
        // The primitive rows come first. With five kinds they would take DISPIDs 1 to 5, and
        // GetNumObjects would get 6. Two arguments each: the parameters and the attributes.
        for (const PrimitiveKind* kind : AllPrimitiveKinds())
            m.push_back({kind->scriptCommand, 2, &CallPrimitive});
        // Each count has to match both the script's view of the method and the arguments its
        // handler reads. Out parameters are not counted, since they come back as the result.
        const std::vector<Method> queries = {
            {L"GetNumObjects", 0, &ToInt<&C::GetNumObjects>},
            {L"ObjectExists", 1, &TextToInt<&C::ObjectExists>},
            {L"GetObjectName", 1, &IntToName<&C::GetObjectName>},
            {L"GetMatchingObjectNames", 1, &TextToVariant<&C::GetMatchingObjectNames>},
            {L"GetObjectNameByID", 1, &IntToName<&C::GetObjectNameByID>},
            {L"GetFaceIDByName", 2, &TwoTextsToInt<&C::GetFaceIDByName>},
            {L"GetEdgeIDByName", 2, &TwoTextsToInt<&C::GetEdgeIDByName>},
            {L"GetVertexIDByName", 2, &TwoTextsToInt<&C::GetVertexIDByName>},
            {L"GetEdgePositionAtParameter", 2, &EdgePosition},
            {L"GetVertexPosition", 1, &IntToVariant<&C::GetVertexPosition>},
            {L"GetFaceCenter", 1, &IntToVariant<&C::GetFaceCenter>},
            {L"GetModelBoundingBox", 0, &ToVariant<&C::GetModelBoundingBox>},
            {L"GetPackedDrawingData", 1, &TextToVariant<&C::GetPackedDrawingData>},
            {L"GetSelections", 0, &ToVariant<&C::GetSelections>},
            {L"GetFaceIDAtPosition", 1, &VariantToInt<&C::GetFaceIDAtPosition>},
            {L"GetEdgeIDAtPosition", 1, &VariantToInt<&C::GetEdgeIDAtPosition>},
            {L"GetBodyNamesByPosition", 1, &VariantToVariant<&C::GetBodyNamesByPosition>},
            {L"GetOperationIndex", 3, &OperationIndex},
            {L"GetObjectsInGroup", 1, &TextToVariant<&C::GetObjectsInGroup>},
            {L"GetUserPosition", 1, &TextToVariant<&C::GetUserPosition>},
            {L"ProjectParametersOnToValidPlane", 1, &ProjectOnPlane<&C::ProjectParametersOnToValidPlane>},
            {L"ProjectParametersOnToValidPlane2", 1, &ProjectOnPlane<&C::ProjectParametersOnToValidPlane2>},
            {L"GetObjectVolume", 1, &TextToDouble<&C::GetObjectVolume>},
            {L"Export", 1, &VariantOnly<&C::Export>},
            {L"ExportModelImageToFile", 4, &ExportModelImage},
            {L"ChangeProperty", 1, &VariantOnly<&C::ChangeProperty>},
            {L"Import", 1, &VariantOnly<&C::Import>},
            {L"GetPropertyValue", 3, &PropertyValue},
            {L"SetPropertyValue", 4, &SetProperty},
            {L"GetProperties", 2, &PropertyNames},
            {L"PageSetup", 1, &VariantOnly<&C::PageSetup>},
            {L"CloseAllWindows", 0, &NoArguments<&C::CloseAllWindows>},
            {L"OpenWindow", 0, &NoArguments<&C::OpenWindow>},
            {L"FitAll", 0, &NoArguments<&C::FitAll>},
        };
        m.insert(m.end(), queries.begin(), queries.end());
        // The remaining groups are appended in a fixed order. If a name occurred twice, the
        // earlier row would win in GetIDsOfNames.
        for (const ModellingScriptEntry& e : ModellingScriptMethods())
            m.push_back({e.name, e.argumentCount, e.handler});
        for (const CScriptMethodEntry& e : EditCommandScriptMethods())
            m.push_back({e.name, e.argumentCount, e.handler});
        for (const CScriptMethodEntry& e : RepairCommandScriptMethods())
            m.push_back({e.name, e.argumentCount, e.handler});
        return m;
    }();
    return methods;
}
#undef TEXT_ARG
#undef INT_ARG
} // namespace

// The names come in table order, so the name at index i belongs to the DISPID i + 1.
std::vector<std::wstring> CSolidraComInterface::GetMethodNames()
{
    std::vector<std::wstring> names;
    for (const Method& m : Methods())
        names.push_back(m.name);
    return names;
}

// ---- creation and reference counting ----

namespace {
// The live objects, so that a closing editor can detach them (user-interface thread only).
std::set<CSolidraComInterface*>& LiveObjects()
{
    // Created on first use, so it exists before the first object registers itself whatever the
    // order in which static objects are set up.
    static std::set<CSolidraComInterface*> objects;
    return objects;
}
} // namespace

CSolidraComInterface::CSolidraComInterface()
{
    // Registration lasts exactly as long as the object, which lets DetachEditor walk the set
    // without meeting a dead pointer. The lock on the module is paired with the unlock in the
    // destructor.
    LiveObjects().insert(this);
    if (CComModule* module = GetAtlModule())
        module->Lock();
}

CSolidraComInterface::~CSolidraComInterface()
{
    LiveObjects().erase(this);
    if (CComModule* module = GetAtlModule())
        module->Unlock();
}

void CSolidraComInterface::DetachEditor(CSolidraEditor* editor)
{
    // A script may hold its object longer than the design stays open. Both pointers are cleared
    // together; after that Hub and Design give null and RunMethod refuses calls with a message.
    // Objects of other editors are left alone.
    for (CSolidraComInterface* object : LiveObjects())
        if (object->m_editor == editor) {
            object->m_editor = nullptr;
            object->m_designInstance = nullptr;
        }
}

HRESULT CSolidraComInterface::CreateInstance(CSolidraComInterface** object)
{
    if (!object)
        return E_POINTER;
    *object = new (std::nothrow) CSolidraComInterface();
    return *object ? S_OK : E_OUTOFMEMORY;
}

// Supplies what the methods work on. The pointers stay set until DetachEditor clears them.
void CSolidraComInterface::Init(CSolidraEditor* editor, IDesignEditorInstance* instance)
{
    m_editor = editor;
    m_designInstance = instance;
}

HRESULT CSolidraComInterface::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // All four identifiers get the same pointer. COM compares objects by their IUnknown pointer,
    // so that one must not vary between calls.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_ISolidraComInterface ||
        iid == IID_ISolidraComInterface2) {
        *object = static_cast<ISolidraComInterface2*>(this);
        AddRef();
        return S_OK;
    }
    // A different base of the same object, so the cast may give a different address. It has to be
    // made before the pointer is stored as void*, which can no longer be adjusted.
    if (iid == IID_IScriptValueCalls) {
        *object = static_cast<IScriptValueCalls*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t CSolidraComInterface::AddRef()
{
    return uint32_t(++m_count);
}

uint32_t CSolidraComInterface::Release()
{
    // The count is kept in a local, because the member is gone once delete has run and the return
    // still needs the number.
    const int32_t count = --m_count;
    if (count == 0) {
        // An AddRef and Release pair made during destruction moves the count from -1073741824 up
        // by one and back. It never reaches zero again, so the object is not deleted twice.
        m_count = -(1 << 30); // guards against use after the last release
        delete this;
    }
    return uint32_t(count);
}

// ---- IDispatch ----

HRESULT CSolidraComInterface::GetTypeInfoCount(uint32_t* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CSolidraComInterface::GetTypeInfo(uint32_t, LCID, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    // One for the process, made from the method table on the first call
    // (the index is not examined: the interface has one).
    static ITypeInfo* const shared = [] {
        // Only names and argument counts go into the type information; it knows nothing of
        // argument types.
        std::vector<std::pair<std::wstring, uint32_t>> members;
        for (const Method& method : Methods())
            members.emplace_back(method.name, uint32_t(method.argumentCount));
        return CreateMethodTableTypeInfo(std::move(members));
    }();
    // The caller receives a reference of its own to release, while the one from creation is kept
    // for the process.
    shared->AddRef();
    *info = shared;
    return S_OK;
}

HRESULT CSolidraComInterface::GetIDsOfNames(REFIID, LPOLESTR* names, uint32_t count, LCID, DISPID* ids)
{
    // Null arrays are acceptable only when no names are asked for.
    if ((count && (!names || !ids)))
        return E_POINTER;
    const std::vector<Method>& methods = Methods();
    HRESULT result = S_OK;
    for (uint32_t i = 0; i < count; ++i) {
        // Every entry is written, so the caller never reads a stale DISPID even when the call as a
        // whole fails.
        ids[i] = DISPID_UNKNOWN;
        const std::wstring name = WideFromBstr(names[i]);
        // Only the method name binds; parameter names are not known.
        if (i > 0) {
            result = DISP_E_UNKNOWNNAME;
            continue;
        }
        // An exact match is sought through the whole table first, so that two names differing only
        // in case would stay apart. The loop stops at the first hit, and k + 1 keeps 0 and
        // negative numbers free, which automation reserves.
        for (size_t k = 0; k < methods.size() && ids[i] == DISPID_UNKNOWN; ++k)
            if (methods[k].name == name)
                ids[i] = DISPID(k + 1);
        // Only then is case ignored, as some script languages do: "getnumobjects" finds
        // GetNumObjects here.
        for (size_t k = 0; k < methods.size() && ids[i] == DISPID_UNKNOWN; ++k)
            if (Lower(methods[k].name) == Lower(name))
                ids[i] = DISPID(k + 1);
        // One unknown name makes the whole call answer DISP_E_UNKNOWNNAME, yet the remaining names
        // are still looked up.
        if (ids[i] == DISPID_UNKNOWN)
            result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

// The common frame of Invoke and InvokeWithValues, which differ only in call, the step that hands
// over the arguments. It expects a checked index, refuses closed designs and wrong counts, and
// turns every failure into DISP_E_EXCEPTION with the details in the exception.
template <class Call>
HRESULT CSolidraComInterface::RunMethod(size_t index, uint32_t count, bool given, VARIANT* result,
                                        EXCEPINFO* exception, uint32_t* argumentError, const Call& call)
{
    const Method& method = Methods()[index];
    // What the caller's result held is let go before the answer goes in.
    if (result)
        VariantClear(result);
    HRESULT hr;
    // Tested before the arguments: with the design closed, no correction of the call could help
    // the script.
    if (!m_editor) {
        // Both refusals go through ComReturn, so the code and text read further down are those of
        // this call and not of an earlier one.
        hr = ComReturn(kScriptCommandFailed, L"the design of this scripting object is closed");
    } else if (count != method.argumentCount || (count && !given)) {
        // Two arguments to GetOperationIndex give "GetOperationIndex takes 3 arguments, 2 given".
        // A count above zero without an array is refused here as well.
        hr = ComReturn(kScriptBadArguments, method.name + L" takes " + std::to_wstring(method.argumentCount) +
                                                L" arguments, " + std::to_wstring(count) + L" given");
    } else {
        // Saved and put back because a handler can process window messages, as GetUserPosition
        // does, and another method may then run on this thread. Without this the outer call would
        // continue with the inner one's kind.
        const PrimitiveKind* saved = tCurrentKind;
        tCurrentKind = KindOfScriptCommand(method.name);
        // Cleared so that a failure which never reaches ComReturn does not report the text of an
        // earlier call.
        m_lastCode = 0;
        m_lastText.clear();
        hr = call(method);
        tCurrentKind = saved;
    }
    if (SUCCEEDED(hr))
        return hr;
    // A handler may have written a result before it failed, as ToInt does, and a failed call must
    // not return one.
    if (result)
        VariantClear(result);
    // Always 0: which argument was at fault is said in the text of the exception, not here.
    if (argumentError)
        *argumentError = 0;
    if (exception) {
        // For a wrong argument the code is 515. Both strings are newly made and pass to the caller
        // along with the exception.
        exception->wCode = uint16_t(m_lastCode);
        exception->bstrSource = BstrFromWide(L"Solidra");
        exception->bstrDescription = BstrFromWide(m_lastText);
        exception->scode = hr;
    }
    return DISP_E_EXCEPTION;
}

HRESULT CSolidraComInterface::Invoke(DISPID member, REFIID, LCID, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, uint32_t* argumentError)
{
    const std::vector<Method>& methods = Methods();
    // Valid DISPIDs run from 1 to the size of the table. A property read is accepted beside a
    // method call, since some script hosts ask for both at once when a call returns a value.
    if (member < 1 || size_t(member) > methods.size() || !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
        return DISP_E_MEMBERNOTFOUND;
    DISPPARAMS none;
    if (!params)
        params = &none;
    // Parameter names are not known to GetIDsOfNames either, so a named argument could not be
    // matched to a position.
    if (params->cNamedArgs > 0)
        return HRESULT(0x80020007u); // DISP_E_NONAMEDARGS
    const auto call = [&](const Method& method) {
        Arguments arguments;
        arguments.reserve(params->cArgs);
        // With three arguments, i = 0 takes rgvarg[2] and i = 2 takes rgvarg[0], which restores
        // the order of declaration. The vector holds pointers into the caller's array, valid for
        // the length of the call.
        for (uint32_t i = 0; i < params->cArgs; ++i)
            arguments.push_back(&params->rgvarg[params->cArgs - 1 - i]); // automation passes the last first
        return method.handler(*this, arguments, result);
    };
    // Nothing in params is read until RunMethod has compared the count and seen that the array
    // exists. The lambda refers to locals of this function and is used only before it returns.
    return RunMethod(size_t(member - 1), params->cArgs, params->rgvarg != nullptr, result, exception, argumentError,
                     call);
}

bool CSolidraComInterface::TakesScriptValues(DISPID member)
{
    const std::vector<Method>& methods = Methods();
    // The handler identifies the primitive methods, so a new kind is covered without an entry
    // here. The range is tested first, which makes any DISPID acceptable as input.
    return member >= 1 && size_t(member) <= methods.size() && methods[size_t(member - 1)].handler == &CallPrimitive;
}

HRESULT CSolidraComInterface::InvokeWithValues(DISPID member, const IScriptValueSource& source,
                                               const ScriptValueRef* arguments, uint32_t count, VARIANT* result,
                                               EXCEPINFO* exception, uint32_t* argumentError)
{
    // Only primitive creation reads host values directly. A caller is expected to ask
    // TakesScriptValues first and to use Invoke for the rest.
    if (!TakesScriptValues(member))
        return DISP_E_MEMBERNOTFOUND;
    // Does the work of CallPrimitive without making VARIANTs. The indices 0 and 1 are in range
    // because the primitive rows demand two arguments and RunMethod has compared the count. The
    // values are taken in the order given, with no reversal as in Invoke.
    const auto call = [&](const Method&) {
        BSTR name = nullptr;
        const HRESULT hr = CreatePrimitive(*tCurrentKind, ScriptArgument(source, arguments[0]),
                                           ScriptArgument(source, arguments[1]), &name);
        if (SUCCEEDED(hr))
            SetName(result, name);
        return hr;
    };
    return RunMethod(size_t(member - 1), count, arguments != nullptr, result, exception, argumentError, call);
}

// ---- answers ----

HRESULT CSolidraComInterface::ComReturn(int code, const std::wstring& text)
{
    // Kept in the object because an HRESULT has no room for a text; RunMethod picks both up after
    // a failure. Code 0 means success and any other becomes an error HRESULT.
    m_lastCode = code;
    m_lastText = text;
    return code == 0 ? S_OK : MakeScriptError(code);
}

// Expects that whoever found the problem has posted it, since the text comes from the hub. The
// general sentence stands in when nothing was posted or there is no hub.
HRESULT CSolidraComInterface::BadArguments()
{
    CSolidraManager* hub = Hub();
    AString text = hub ? hub->GetScriptErrorText() : AString();
    if (text.empty())
        text = L"the arguments do not fit the command\n";
    return ComReturn(kScriptBadArguments, std::wstring(text.begin(), text.end()));
}

HRESULT CSolidraComInterface::CommandFailed()
{
    // Starts with the hub's own account of the failure. Without a hub the text stays empty, but
    // the error code still reaches the script.
    AString text;
    if (CSolidraManager* hub = Hub())
        hub->GetCommandFailureText(text);
    // What the command itself posted says why.
    if (CSolidraManager* hub = Hub())
        text += L"\n" + hub->GetScriptErrorText();
    return ComReturn(kScriptCommandFailed, std::wstring(text.begin(), text.end()));
}

CSolidraManager* CSolidraComInterface::Hub() const
{
    // Looked up anew on each call and not stored, so that a detached editor takes effect at once.
    // Callers have to expect null.
    return m_editor ? m_editor->GetManager() : nullptr;
}

IDesign* CSolidraComInterface::Design() const
{
    CSolidraManager* hub = Hub();
    return hub ? hub->GetDesign() : nullptr;
}

namespace {
void StartScriptCommand(IDesign* design)
{
    // A missing design or service is passed over silently, so queries can call this before they
    // have checked for a design.
    if (ICommandScriptService* service = design ? design->GetScriptService() : nullptr)
        service->Reset(true);
}

VARIANT Point(const CPos3D& p)
{
    return VariantOfNumbers({p.x(), p.y(), p.z()});
}

// An argument read into the storage of a kept one, which takes it back when
// the call is done (a call made meanwhile reads into storage of its own).
class KeptArgument {
public:
    explicit KeptArgument(ScriptArgInfo& kept) : m_kept(kept), m_argument(std::move(kept)) {}
    KeptArgument(const KeptArgument&) = delete;
    KeptArgument& operator=(const KeptArgument&) = delete;
    // Returns the storage, with whatever capacity it has grown, for the next call. If calls were
    // nested, the inner one gives its storage back first and the outer one then replaces it.
    ~KeptArgument() { m_kept = std::move(m_argument); }
    ScriptArgInfo& Get() { return m_argument; }

private:
    ScriptArgInfo& m_kept;
    ScriptArgInfo m_argument;
};
} // namespace

// ---- the commands ----

HRESULT CSolidraComInterface::CreatePrimitive(const PrimitiveKind& kind, const ScriptArgument& parameters,
                                              const ScriptArgument& attributes, BSTR* name)
{
    CSolidraManager* hub = Hub();
    IDesign* design = Design();
    if (!hub || !design)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    // Done ahead of the region test, since that branch already reads the script error text.
    StartScriptCommand(design);
    // A model has one region: a second is refused before its arguments are read.
    if (&kind == &kRegionKind && hub->HasRegion()) {
        AString text = hub->GetScriptErrorText();
        if (text.empty())
            text = L"the model already has a region\n";
        return ComReturn(kScriptBadArguments, std::wstring(text.begin(), text.end()));
    }
    // Has to be in place before the arguments are read and to last until the command has been
    // executed, so that variables of the design can be used in values.
    MethodNameSpace names(design);
    // The script gives every attribute (an empty name gets the default one
    // when the record is validated), so no defaults are worked out first.
    auto record = std::make_unique<CPrimitiveData>(kind, hub, m_designInstance, false);
    // A reference to the record, which remains usable after the unique_ptr has been moved, for as
    // long as the command keeps the record. Here it is used only before that.
    CPrimitiveData& data = *record;
    if (!ReadParamsAndAttributes(data, parameters, attributes))
        return BadArguments();
    hub->PrepareScriptCommand(true, &data.GetContext());
    // The command takes the record: nothing here reads it again.
    auto* command = new CPrimitiveCmd(std::move(record), hub);
    // Allowed because ReadParamsAndAttributes returns true only when ValidatePartAttributes has
    // accepted the record.
    command->TakeValidatedRecord();
    if (!design->ExecuteCommand(command))
        return CommandFailed();
    // The design keeps the command; its information names the new part.
    ReturnNewObjectName(*command, name);
    // Redrawn only after success; a design without an open editor context simply skips this.
    if (ISolidra* editor = hub->GetDesignContext())
        editor->RedrawAllViews();
    return ComReturn(0);
}

HRESULT CSolidraComInterface::CreateBox(const VARIANT& parameters, const VARIANT& attributes, BSTR* name)
{
    // Names the kind directly, so it works without the table and does not depend on tCurrentKind.
    return CreatePrimitive(kBoxKind, parameters, attributes, name);
}

// ---- what the command methods share ----

bool CSolidraComInterface::ReadParamsAndAttributes(CGeometryData& data, const ScriptArgument& a1,
                                                   const ScriptArgument& a2)
{
    // Primitives are created in large numbers by scripts, and reading into the storage of the
    // previous call spares building it again. Parameters and attributes each have their own, since
    // both are in use at once.
    KeptArgument keptParameters(m_lastParameters);
    KeptArgument keptAttributes(m_lastAttributes);
    // A VARIANT or a value of the host, read and its problem posted.
    const auto read = [](const ScriptArgument& given, ScriptArgInfo& argument) {
        std::wstring problem;
        const bool ok = ScriptArgFrom(given, argument, problem);
        return ReportScriptArgumentProblem(ok, AString(problem));
    };
    bool ok = read(a1, keptParameters.Get()) && data.SetFromScriptArgument(keptParameters.Get());
    // The attributes are read even when the parameters failed, because ok stands last in the
    // chain. A script with mistakes in both arguments thus has both examined in one run.
    ok = read(a2, keptAttributes.Get()) && data.SetPartAttributesFromScriptArgument(keptAttributes.Get()) && ok;
    // Validation also runs in every case, and the result is true only if reading and validation
    // both succeeded. Moving ok to the front would skip the validation after a failed read.
    return data.ValidatePartAttributes(false, true) && ok;
}

bool CSolidraComInterface::ReadOneArgument(CGeometryData& data, const VARIANT& a1)
{
    // For commands whose one argument is a list of selections. A VARIANT that does not convert is
    // never passed to the record, but the record is validated all the same.
    ScriptArgInfo argument;
    const bool ok = ScriptArgFromVariantReported(a1, argument) && data.SetSelectionsFromScriptArgument(argument);
    return data.ValidatePartAttributes(false, true) && ok;
}

bool CSolidraComInterface::ReadSelectionsAndParams(CGeometryData& data, const VARIANT& a1, const VARIANT& a2)
{
    ScriptArgInfo argument;
    // Selections come first and parameters second. One ScriptArgInfo serves both in turn, which
    // works because the first has been handed to the record before the second is read.
    bool ok = ScriptArgFromVariantReported(a1, argument) && data.SetSelectionsFromScriptArgument(argument);
    ok = ScriptArgFromVariantReported(a2, argument) && data.SetFromScriptArgument(argument) && ok;
    return data.ValidatePartAttributes(false, true) && ok;
}

bool CSolidraComInterface::ReadThreeArguments(CGeometryData& data, const VARIANT& a1, const VARIANT& a2,
                                              const VARIANT& a3)
{
    ScriptArgInfo argument;
    // The order is selections, parameters, attributes. As in the other readers, an early failure
    // does not stop the later arguments from being read; it only settles the result.
    bool ok = ScriptArgFromVariantReported(a1, argument) && data.SetSelectionsFromScriptArgument(argument);
    ok = ScriptArgFromVariantReported(a2, argument) && data.SetFromScriptArgument(argument) && ok;
    ok = ScriptArgFromVariantReported(a3, argument) && data.SetPartAttributesFromScriptArgument(argument) && ok;
    return data.ValidatePartAttributes(false, true) && ok;
}

void CSolidraComInterface::ReturnNewObjectName(TarvexCommand& command, BSTR* name) const
{
    // Stands for "nothing was made": a caller that passes a pointer then gets an empty string and
    // never an unset one. It is static so that made can point to it without a copy.
    static const AString none;
    const AString* made = &none;
    CSolidraManager* hub = Hub();
    if (TarvexCommandInfo* info = hub ? command.GetInfo(kCommandInfoKey) : nullptr) {
        const auto& created = info->GetNewElements();
        // Only the first new element is named, even if the command made more; ReturnNewObjectNames
        // gives the whole list. An id whose part is no longer found also ends in the empty name.
        if (!created.empty())
            if (IHistoryPart* part = hub->GetPart(created.front()))
                made = &part->GetName();
    }
    if (name)
        *name = Bstr(*made);
}

void CSolidraComInterface::ReturnNewObjectNames(TarvexCommand& command, VARIANT* names) const
{
    // Without an out argument the command is not read: the design may have let it go.
    if (!names)
        return;
    std::vector<AString> made;
    CSolidraManager* hub = Hub();
    if (TarvexCommandInfo* info = hub ? command.GetInfo(kCommandInfoKey) : nullptr)
        for (int id : info->GetNewElements())
            if (IHistoryPart* part = hub->GetPart(id))
                made.push_back(part->GetName());
    *names = VariantOfStrings(made);
}

void CSolidraComInterface::MakeEmptyVariantArray(VARIANT* array)
{
    // Overwrites the VARIANT without releasing what it held, so it is meant for one that is empty.
    // The array has elements of type VARIANT, a lower bound of 0 and no elements, which a script
    // can loop over without a special case.
    VariantInit(array);
    array->vt = VT_ARRAY | VT_VARIANT;
    array->parray = SafeArrayCreateVector(VT_VARIANT, 0, 0);
}

// ---- queries ----

HRESULT CSolidraComInterface::GetNumObjects(int32_t* count)
{
    CSolidraManager* hub = Hub();
    // Without a design the count is 0 and the call still succeeds.
    if (count)
        *count = hub ? hub->GetPartCount() : 0;
    return ComReturn(0);
}

HRESULT CSolidraComInterface::ObjectExists(BSTR name, int32_t* exists)
{
    CSolidraManager* hub = Hub();
    // A missing design counts as "does not exist" and gives 0, not an error. The question mark
    // binds last, so the whole condition yields 1 or 0.
    if (exists)
        *exists = hub && hub->FindPartByName(Wide(name)) ? 1 : 0;
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetObjectName(int32_t index, BSTR* name)
{
    CSolidraManager* hub = Hub();
    StartScriptCommand(Design());
    AString found;
    // An index for which the hub finds no part is an error here, unlike the queries that answer
    // with an empty list or an invalid id.
    if (!hub || !hub->GetPartNameByIndex(index, found))
        return BadArguments();
    if (name)
        *name = Bstr(found);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetMatchingObjectNames(BSTR pattern, VARIANT* names)
{
    std::vector<AString> found;
    // No match, or no design, gives an empty list and success.
    if (CSolidraManager* hub = Hub())
        hub->GetMatchingPartNames(Wide(pattern), found);
    if (names)
        *names = VariantOfStrings(found);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetObjectNameByID(int32_t entityID, BSTR* name)
{
    CSolidraManager* hub = Hub();
    StartScriptCommand(Design());
    AString found;
    VariableValues values;
    // The entity is looked up with the variable values of this object's own design instance. With
    // no instance a null pointer is passed instead of the empty set, so the hub can tell the two
    // apart.
    IDesignInstance* instance = m_designInstance ? m_designInstance->GetDesignInstance() : nullptr;
    if (instance)
        instance->GetVariableValues(values);
    if (!hub || !hub->GetPartNameOfEntity(entityID, found, instance ? &values : nullptr))
        return BadArguments();
    if (name)
        *name = Bstr(found);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetFaceIDByName(BSTR partName, BSTR faceName, int32_t* id)
{
    CSolidraManager* hub = Hub();
    if (id)
        *id = hub ? hub->GetFaceIDByName(Wide(partName), Wide(faceName)) : id::invalidID;
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetEdgeIDByName(BSTR partName, BSTR edgeName, int32_t* id)
{
    CSolidraManager* hub = Hub();
    if (id)
        *id = hub ? hub->GetEdgeIDByName(Wide(partName), Wide(edgeName)) : id::invalidID;
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetVertexIDByName(BSTR partName, BSTR vertexName, int32_t* id)
{
    CSolidraManager* hub = Hub();
    if (id)
        *id = hub ? hub->GetVertexIDByName(Wide(partName), Wide(vertexName)) : id::invalidID;
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetEdgePositionAtParameter(int32_t edgeID, double t, VARIANT* point)
{
    CSolidraManager* hub = Hub();
    StartScriptCommand(Design());
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    CPos3D p;
    // The manager is tested first, so the second half is evaluated only when there is one. An edge
    // or parameter that gives no point is reported as a bad argument.
    if (!manager || !manager->GetGeomOperationsManager()->GetPointOnEdge(p, edgeID, t))
        return BadArguments();
    if (point)
        *point = Point(p);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetVertexPosition(int32_t vertexID, VARIANT* point)
{
    CSolidraManager* hub = Hub();
    StartScriptCommand(Design());
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    CPos3D p;
    if (!manager || !manager->GetGeomOperationsManager()->GetVertexPosition(p, vertexID))
        return BadArguments();
    if (point)
        *point = Point(p);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetFaceCenter(int32_t faceID, VARIANT* point)
{
    CSolidraManager* hub = Hub();
    StartScriptCommand(Design());
    CPos3D p;
    // The hub is asked for the centre of a planar face; where it gives none, the call fails
    // instead of returning the untouched point.
    if (!hub || !hub->GetPlanarFaceCenter(faceID, p))
        return BadArguments();
    if (point)
        *point = Point(p);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetModelBoundingBox(VARIANT* box)
{
    // These bounds are what a script gets when there is no hub: [-1, -1, -1, 1, 1, 1], the minimum
    // corner first and the maximum corner second.
    double minimum[3] = {-1, -1, -1}, maximum[3] = {1, 1, 1};
    if (CSolidraManager* hub = Hub())
        hub->GetDataManager()->GetModelBoundingBox(minimum, maximum);
    if (box)
        *box = VariantOfNumbers({minimum[0], minimum[1], minimum[2], maximum[0], maximum[1], maximum[2]});
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetPackedDrawingData(BSTR variationKey, VARIANT* drawings)
{
    CSolidraManager* hub = Hub();
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    if (!geometry)
        return ComReturn(kScriptCommandFailed);
    const AString key = Wide(variationKey);
    VariableValues variation;
    // A copy, because ResolveVariationKey is applied to it below and the geometry's current values
    // are not to change through a query.
    if (const VariableValues* current = geometry->GetMainVariableValues())
        variation = *current;
    // An empty key means the current variation and is not resolved. A key that does not resolve
    // fails the call before any drawing is packed.
    if (!key.empty() && !variation.ResolveVariationKey(key))
        return ComReturn(kScriptCommandFailed);
    CSolidraDoc* doc = m_editor ? m_editor->GetSolidraDoc() : nullptr;
    // A drawing context is optional: with no document, no active view or a view of another type,
    // null is passed on.
    auto* view = dynamic_cast<BasicDocBased3DView*>(doc ? doc->GetActiveView() : nullptr);
    std::vector<AString> texts;
    // The answer is 0 whatever the drawings report: a part without a body packs an empty text.
    hub->GetDataManager()->GetPackedDrawingData(texts, view ? view->GetDrawContext() : nullptr,
                                                key.empty() ? nullptr : &variation);
    if (drawings)
        *drawings = VariantOfStrings(texts);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetSelections(VARIANT* names)
{
    // This query treats a missing out argument as a failure, whereas the others merely skip
    // writing the answer.
    if (!names) {
        AString text;
        if (CSolidraManager* hub = Hub())
            hub->GetCommandFailureText(text);
        return ComReturn(kScriptCommandFailed, std::wstring(text.begin(), text.end()));
    }
    std::vector<AString> found;
    CSolidraManager* hub = Hub();
    if (ISolidra* editor = hub ? hub->GetDesignContext() : nullptr) {
        CEntityIDList list;
        editor->GetSelection(list);
        list.GetNames(found, hub->GetGeometryManager());
    }
    // An empty selection gets an array with no elements built here, so the script receives an
    // array in either case.
    if (found.empty())
        MakeEmptyVariantArray(names);
    else
        *names = VariantOfStrings(found);
    return ComReturn(0);
}

namespace {
// The "Parameters" block of a position query read into its record; what
// the block lacks keeps the record's value.
void ReadPosition(const VARIANT& position, io::CStreamio_block_object& record)
{
    ScriptArgInfo argument;
    std::wstring problem;
    // GetData runs only if the VARIANT converts. Otherwise the record keeps its initial values,
    // and the problem text is not passed on.
    if (ScriptArgFromVariant(position, argument, problem))
        argument.GetData(record);
}
} // namespace

HRESULT CSolidraComInterface::IdAtPosition(const VARIANT& position, int32_t* id, bool face)
{
    CSolidraManager* hub = Hub();
    // Before ReadPosition, so that the design's variables are in force while the coordinates are
    // read.
    MethodNameSpace names(Design());
    CNamePositionData data(m_designInstance ? m_designInstance->GetDesignInstance() : nullptr);
    ReadPosition(position, data);
    const int found =
        hub ? (face ? hub->GetFaceIDAtPosition(data) : hub->GetEdgeIDAtPosition(data)) : int(id::invalidID);
    // The id is written before the failure is answered, so a direct caller sees invalidID together
    // with the error. A script sees only the error, as RunMethod clears the result.
    if (id)
        *id = found;
    if (found != id::invalidID)
        return ComReturn(0);
    TarvexMessage message(kMessageError, kGeometryMessageCatalog, kMsgNoEntityAtPosition, -1);
    IMessageManager* messages = GetDesktopMessageManager();
    // The text comes from the geometry message catalogue. The short form with the message number
    // 168 is used when the application has no message manager.
    const AString text = messages ? messages->FormatMessageText(message) : AString(L"7/168");
    return ComReturn(kScriptCommandFailed, std::wstring(text.begin(), text.end()));
}

HRESULT CSolidraComInterface::GetFaceIDAtPosition(const VARIANT& position, int32_t* id)
{
    return IdAtPosition(position, id, true);
}

HRESULT CSolidraComInterface::GetEdgeIDAtPosition(const VARIANT& position, int32_t* id)
{
    return IdAtPosition(position, id, false);
}

HRESULT CSolidraComInterface::GetBodyNamesByPosition(const VARIANT& position, VARIANT* names)
{
    CSolidraManager* hub = Hub();
    MethodNameSpace space(Design());
    CPositionData data;
    ReadPosition(position, data);
    std::vector<AString> found;
    if (hub)
        hub->GetBodyNamesAtPosition(data, found);
    // No body at the position is a normal outcome here: an empty list and success, while the face
    // and edge queries fail.
    if (names)
        *names = VariantOfStrings(found);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetOperationIndex(BSTR partName, BSTR operationName, int32_t n, int32_t* index)
{
    CSolidraManager* hub = Hub();
    // The hub decides what n counts; -1 is the answer when there is no hub.
    if (index)
        *index = hub ? hub->GetOperationIndex(Wide(partName), Wide(operationName), n) : -1;
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetObjectsInGroup(BSTR group, VARIANT* names)
{
    std::vector<AString> found;
    // The same hub function that builds the groups of the history tree fills the list, so a script
    // sees the grouping the user sees.
    if (CSolidraManager* hub = Hub())
        hub->BuildHistoryTreeGroups(found, Wide(group));
    if (names)
        *names = VariantOfStrings(found);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetUserPosition(BSTR prompt, VARIANT* point)
{
    // Waiting for a pick processes window messages, so another call may
    // arrive meanwhile; it is refused instead of starting a second pick.
    if (m_pickingPosition)
        return ComReturn(kScriptBadArguments, L"a position is being picked already");
    // Checked before the flag is set, so a call refused here leaves the object ready for the next
    // pick.
    CSolidraDoc* doc = m_editor ? m_editor->GetSolidraDoc() : nullptr;
    if (!doc || !doc->GetActiveView())
        return ComReturn(kScriptBadArguments, L"no point was picked: the design has no window to pick in");
    StartScriptCommand(Design());
    // Set just around the wait. Both the taken and the abandoned pick pass through the reset
    // below; a return between the two lines would block every later pick on this object.
    m_pickingPosition = true;
    CPos3D picked;
    const bool taken = doc->GetUserPosition(picked, Wide(prompt));
    m_pickingPosition = false;
    if (!taken) {
        // Fetched only now, because the editor may have been detached while messages were
        // processed; a hub obtained before the wait might be gone.
        CSolidraManager* hub = Hub();
        const AString why = hub ? hub->GetScriptErrorText() : AString();
        std::wstring text = L"no point was picked";
        if (!why.empty())
            text += L"\n" + std::wstring(why.begin(), why.end());
        return ComReturn(kScriptBadArguments, text);
    }
    if (point)
        *point = Point(picked);
    // Hub is asked again for the same reason, and a design closed during the pick merely skips the
    // redraw.
    if (ISolidra* editor = Hub() ? Hub()->GetDesignContext() : nullptr)
        editor->RedrawAllViews();
    return ComReturn(0);
}

HRESULT CSolidraComInterface::ProjectParameters(const VARIANT& parameters, VARIANT* projected, int32_t* done,
                                                bool second)
{
    CSolidraManager* hub = Hub();
    IDesign* design = Design();
    StartScriptCommand(design);
    MethodNameSpace names(design);
    // Filled from the script's block, changed in place by the projection and then turned back into
    // a VARIANT of the same form.
    CUserDefinedPrimitiveParameters record(hub ? hub->GetGeometryManager() : nullptr);
    ScriptArgInfo argument;
    AString problem;
    // Two steps can fail, the conversion of the VARIANT and the reading of its values into the
    // record. Both report their problem, which BadArguments then looks for.
    if (!ScriptArgFromVariantReported(parameters, argument) ||
        !ReportScriptArgumentProblem(argument.GetData(record, &problem), problem))
        return BadArguments();
    const bool ok = second ? record.ProjectOnToValidPlane2() : record.ProjectOnToValidPlane();
    // Written even if the projection failed, so that done has to be read before the values are
    // used. A failed projection is an answer of 0 and not an error of the call.
    if (projected)
        *projected = ScriptArgToVariant(ScriptArgInfo::FromObject(record));
    if (done)
        *done = ok ? 1 : 0;
    return ComReturn(0);
}

HRESULT CSolidraComInterface::ProjectParametersOnToValidPlane(const VARIANT& parameters, VARIANT* projected,
                                                              int32_t* done)
{
    return ProjectParameters(parameters, projected, done, false);
}

HRESULT CSolidraComInterface::ProjectParametersOnToValidPlane2(const VARIANT& parameters, VARIANT* projected,
                                                               int32_t* done)
{
    return ProjectParameters(parameters, projected, done, true);
}

// ---- the model's bodies ----

HRESULT CSolidraComInterface::GetObjectVolume(BSTR partName, double* volume)
{
    CSolidraManager* hub = Hub();
    if (!hub)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    const AString name = Wide(partName);
    IHistoryPart* part = hub->FindPartByName(name);
    // A misspelt name is an error, so that it cannot be mistaken for a part whose volume is 0.
    if (!part)
        return ComReturn(kScriptBadArguments, L"no part is named \"" + std::wstring(name.begin(), name.end()) + L"\"");
    // The part's own body, as the model's bodies hold it: a non-model part
    // and a part without a body (a failed history) hold no volume.
    IBody* body = part->IsModel() ? part->GetCurrentBody() : nullptr;
    if (volume)
        *volume = body ? body->GetVolume() : 0.0;
    return ComReturn(0);
}

HRESULT CSolidraComInterface::Export(const VARIANT& parameters)
{
    CSolidraManager* hub = Hub();
    IDesign* design = Design();
    if (!hub || !design)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    StartScriptCommand(design);
    CExportData data(hub, m_designInstance ? m_designInstance->GetDesignInstance() : nullptr);
    ScriptArgInfo argument;
    // Validate comes last, so it only judges data that has been read completely. All three
    // failures share one answer.
    if (!ScriptArgFromVariantReported(parameters, argument) || !data.SetFromScriptArgument(argument) ||
        !data.Validate())
        return BadArguments();
    // The context belongs to data, which is a local; the command therefore has to be executed
    // before this function ends.
    hub->PrepareScriptCommand(true, &data.GetContext());
    if (!design->ExecuteCommand(new CExportCmdEd(data, hub)))
        return CommandFailed();
    return ComReturn(0);
}

HRESULT CSolidraComInterface::ExportModelImageToFile(const VARIANT& file, const VARIANT& width, const VARIANT& height,
                                                     const VARIANT& parameters)
{
    CSolidraManager* hub = Hub();
    IDesign* design = Design();
    IDesignInstance* instance = m_designInstance ? m_designInstance->GetDesignInstance() : nullptr;
    // Without a window the picture is of the design's first variation.
    if (!instance && design && !design->GetDesignInstances().empty())
        instance = design->GetDesignInstances().front();
    if (!hub || !design || !instance)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    AString path;
    int32_t w = 0, h = 0;
    // An empty file name is refused here, before the size is examined. The arguments are numbered
    // from 0 in the messages, as in those of the macros.
    if (!SingleText(file, path) || path.empty())
        return ComReturn(kScriptBadArguments, L"argument 0 is to be the picture's file name");
    if (!SingleInt(width, w) || !SingleInt(height, h))
        return ComReturn(kScriptBadArguments, L"arguments 1 and 2 are to be the picture's width and height");
    // Refused before any window is sized for it.
    if (const AString tooLarge = CExportModelImageToFileCmd::ImageSizeProblem(w, h); !tooLarge.empty())
        return ComReturn(kScriptBadArguments, L"arguments 1 and 2: " + std::wstring(tooLarge.begin(), tooLarge.end()));
    ScriptArgInfo switches;
    std::wstring problem;
    if (!ScriptArgFromVariant(parameters, switches, problem))
        return ComReturn(kScriptBadArguments, L"argument 3 is to be the SaveImageParams list: " + problem);
    // Reached only with arguments that passed every check, so a refused call leaves the script
    // service as it was.
    StartScriptCommand(design);
    auto* command = new CExportModelImageToFileCmd(MakeCommandContext(hub, EditorInstanceOf(hub, instance)), m_editor,
                                                   path, w, h, instance);
    command->SetSaveImageParams(switches);
    // The answer names the file, since a path that cannot be written is something the script's
    // author can correct.
    if (!design->ExecuteCommand(command))
        return ComReturn(kScriptCommandFailed, L"the picture " + std::wstring(path.begin(), path.end()) +
                                                   L" could not be written");
    return ComReturn(0);
}

HRESULT CSolidraComInterface::ChangeProperty(const VARIANT& change)
{
    CSolidraManager* hub = Hub();
    IDesign* design = Design();
    if (!hub || !design || !m_editor)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    MethodNameSpace names(design);
    ScriptArgInfo argument;
    std::wstring problem;
    // The text of the conversion goes straight into the answer and is not posted to the hub, so
    // BadArguments is not used here.
    if (!ScriptArgFromVariant(change, argument, problem))
        return ComReturn(kScriptBadArguments, problem);
    StartScriptCommand(design);
    CSolidraEditor* editor = m_editor;
    // The object's own instance is preferred; the active one of the hub stands in when the object
    // was made without.
    IDesignEditorInstance* instance = m_designInstance ? m_designInstance : hub->GetActiveDesignEditorInstance();
    AString error;
    // The playback does its own checks and returns 0 or a script error code. That code and its
    // text pass through unchanged, so the script sees more than a general failure.
    const int code = PropChangeCommand::DoScriptPlayback(
        argument, error, design->GetProject(), instance, hub->GetEditor(),
        [editor](const AString& name) { return editor->GetObjectByName(name); }, design);
    if (code != 0)
        return ComReturn(code, std::wstring(error.begin(), error.end()));
    editor->RedrawAllViews();
    return ComReturn(0);
}

// ---- properties, page setup and windows ----

namespace {
std::wstring Std(const AString& text)
{
    return std::wstring(text.begin(), text.end());
}

// The objects of the editor's design that show property tabs, by name.
PropServerResolver ServersOf(CSolidraEditor* editor)
{
    // The function holds the bare editor pointer and must not outlive the editor. The callers
    // build a new one for each call and do not store it.
    return [editor](const AString& name) { return editor->GetObjectByName(name); };
}
} // namespace

HRESULT CSolidraComInterface::GetPropertyValue(BSTR tab, BSTR object, BSTR property, BSTR* value)
{
    // m_editor is tested apart from Hub because it is dereferenced later, when the property server
    // is looked up by name.
    if (!Hub() || !m_editor)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    AString text, error;
    // Reading a value needs neither variables nor a reset of the script service, which is why both
    // are found only in SetPropertyValue.
    const int code = PropChangeCommand::DoScriptPlaybackGetPropertyValue(
        Wide(tab), Wide(object), Wide(property), text, error, ServersOf(m_editor));
    if (code != 0)
        return ComReturn(code, Std(error));
    if (value)
        *value = Bstr(text);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::SetPropertyValue(BSTR tab, BSTR object, BSTR property, BSTR value)
{
    CSolidraManager* hub = Hub();
    IDesign* design = Design();
    if (!hub || !design || !m_editor)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    // In force before the playback starts, since the new value may be an expression that uses the
    // design's variables.
    MethodNameSpace names(design);
    StartScriptCommand(design);
    IDesignEditorInstance* instance = m_designInstance ? m_designInstance : hub->GetActiveDesignEditorInstance();
    AString error;
    const int code = PropChangeCommand::DoScriptPlaybackSetPropertyValue(
        Wide(tab), Wide(object), Wide(property), Wide(value), error, design->GetProject(), instance,
        hub->GetEditor(), ServersOf(m_editor), design);
    if (code != 0)
        return ComReturn(code, Std(error));
    // A change can alter how parts look, so the views are redrawn, though only after success; a
    // failed call has returned above.
    m_editor->RedrawAllViews();
    return ComReturn(0);
}

HRESULT CSolidraComInterface::GetProperties(BSTR tab, BSTR object, VARIANT* names)
{
    if (!Hub() || !m_editor)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    std::vector<AString> rows;
    AString error;
    // The rows are filled by the playback and returned only when its code is 0, so a script never
    // receives a partial list.
    const int code =
        PropChangeCommand::DoScriptPlaybackGetProperties(Wide(tab), Wide(object), rows, error, ServersOf(m_editor));
    if (code != 0)
        return ComReturn(code, Std(error));
    if (names)
        *names = VariantOfStrings(rows);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::PageSetup(const VARIANT& data)
{
    CSolidraManager* hub = Hub();
    IDesign* design = Design();
    if (!hub || !design || !m_editor)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    ScriptArgInfo argument;
    std::wstring problem;
    if (!ScriptArgFromVariant(data, argument, problem))
        return ComReturn(kScriptBadArguments, problem);
    CBasePrintData print;
    // A block without a name is accepted, and so is one named as the record names itself. A plain
    // list or a block of another name is refused before any value is read.
    if (!argument.IsBlock() || (!argument.GetName().empty() && argument.GetName() != print.GetBlockName()))
        return ComReturn(kScriptBadArguments, L"PageSetup takes a block [\"NAME:PageSetupData\", ...]");
    // Both signs of trouble are tested: the return code of the reader and the problem text that
    // the record collects while reading.
    if (print.ReadFromScriptBlock(argument.GetBlock()) != io::kNoError || !print.GetProblem().empty())
        return ComReturn(kScriptBadArguments,
                         L"block \"PageSetupData\" holds values that do not read: " + Std(print.GetProblem()));
    // A setup the command would refuse: its reason, and no command run.
    if (!print.IsUsable())
        return ComReturn(kScriptCommandFailed, L"the page setup cannot be used: " + Std(print.GetProblem()));
    StartScriptCommand(design);
    IDesignEditorInstance* instance = m_designInstance ? m_designInstance : hub->GetActiveDesignEditorInstance();
    // A setup that is readable but unusable has been turned away by now, so a failure here comes
    // from the command itself and is explained by CommandFailed.
    if (!design->ExecuteCommand(new PageSetupCmd(print, design->GetProject(), instance, hub->GetEditor())))
        return CommandFailed();
    return ComReturn(0);
}

HRESULT CSolidraComInterface::CloseAllWindows()
{
    if (!Hub() || !m_editor)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    // Only the windows close. This object stays attached to its editor, and OpenWindow can bring a
    // view back.
    m_editor->CloseAllWindows();
    return ComReturn(0);
}

HRESULT CSolidraComInterface::OpenWindow()
{
    IDesign* design = Design();
    IDesignInstance* instance = m_designInstance ? m_designInstance->GetDesignInstance() : nullptr;
    // After all windows were closed there may be no editor instance, so the first of the design's
    // instances is opened. A design without any instance is answered as a failure.
    if (!instance && design && !design->GetDesignInstances().empty())
        instance = design->GetDesignInstances().front();
    if (!Hub() || !m_editor || !instance)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    m_editor->OpenWindow(instance, false);
    return ComReturn(0);
}

HRESULT CSolidraComInterface::FitAll()
{
    if (!Hub() || !m_editor)
        return ComReturn(kScriptCommandFailed, L"the scripting object has no design");
    // Applies to the editor's views as a whole, with no choice of a single window.
    m_editor->FitAllViews();
    return ComReturn(0);
}
