#pragma once
// DispatchObject: a scripting object as scripts see it (the Python class
// solidra.Dispatch). An attribute that is not the object's own is a method
// of the scripting object: its DISPID is asked for once (GetIDsOfNames) and
// kept; calling it runs IDispatch::Invoke with the arguments converted to
// VARIANTs (VariantConversion.h) and converts the answer back; a member
// that the object takes from the host's values (com/ScriptValues.h) gets
// them without VARIANTs where they fit. The object holds one reference,
// given back when it is released (its design closed) or goes.
#include <string>
#include <unordered_map>
#include <vector>

#include <pybind11/pybind11.h>

#include "com/Automation.h"
#include "com/ScriptValues.h"

class CDesign;

namespace scripthost {

// What Invoke returns when the method reported a failure in EXCEPINFO.
inline constexpr HRESULT kDispatchException = HRESULT(0x80020009u);

class DispatchObject {
public:
    // Takes a reference of its own.
    DispatchObject(IDispatch* dispatch, CDesign* design, std::string label);
    ~DispatchObject();
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;

    IDispatch* Get() const { return m_dispatch; }
    CDesign* GetDesign() const { return m_design; }
    const std::string& GetLabel() const { return m_label; }
    // Gives the reference back; later calls raise ScriptError.
    void Release();

    // The member's DISPID (raises UnknownMethodError for a name the object lacks).
    DISPID FindMember(const std::string& name);
    // Calls the member with the arguments in order; answers what it returns.
    pybind11::object Call(DISPID member, const std::string& name, const pybind11::args& arguments);
    // The same with the arguments made VARIANTs already, the last first as
    // automation passes them (taken: cleared whatever happens).
    pybind11::object CallWith(DISPID member, const std::string& name, std::vector<VARIANT>&& lastFirst);
    // Whether the member takes its arguments from the host's values.
    bool TakesValues(DISPID member);
    // Calls such a member with the values (in order) and answers as CallWith.
    pybind11::object CallWithValues(DISPID member, const std::string& name, const IScriptValueSource& source,
                                    const ScriptValueRef* arguments, size_t count);

private:
    // What the call gave: the result, or the error raised.
    pybind11::object Answer(HRESULT hr, VARIANT& result, const EXCEPINFO& exception, uint32_t argumentError,
                            const std::string& name, size_t count);

    IDispatch* m_dispatch;
    IScriptValueCalls* m_valueCalls = nullptr; // asked for once; lives while m_dispatch is held
    bool m_valueCallsAsked = false;
    CDesign* m_design;
    std::string m_label;
    std::unordered_map<std::string, DISPID> m_members;
};

// A method of a scripting object, as __getattr__ gives it.
struct BoundMethod {
    std::shared_ptr<DispatchObject> object;
    DISPID member;
    std::string name;
};

// Tells, for a run of many lookups, the scripting object at which an
// attribute lookup of a name on an object ends in Dispatch.__getattr__:
// the object is a Dispatch itself (not of a class made from it), the name
// is no attribute of its class, and the class's __getattr__ and
// __getattribute__ are still its own. Null when the lookup could end
// anywhere else (Python's own lookup decides then).
class DispatchLookup {
public:
    DispatchLookup();
    DispatchObject* Owner(PyObject* object, PyObject* name);

private:
    PyTypeObject* m_type = nullptr; // found at the first lookup after the module is defined
    const pybind11::detail::type_info* m_info = nullptr; // its registration, to reach an instance's object
    pybind11::object m_getattrName, m_getattributeName;
};

// Sets the Python error that pybind11 makes of the C++ exception being
// handled when it leaves a bound function (call only inside a catch).
void SetPythonErrorOfCurrentException();

// Raises solidra.ScriptError (code, text, method), or UnknownMethodError.
[[noreturn]] void RaiseScriptError(long code, const std::string& text, const std::string& method);
[[noreturn]] void RaiseUnknownMethod(const std::string& label, const std::string& method);
// Defines the exception classes and the classes Dispatch and Method in the module.
void DefineDispatchClasses(pybind11::module_& module);

} // namespace scripthost
