#include "DispatchObject.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include <pybind11/eval.h>

#include "ScriptValueSources.h"
#include "VariantConversion.h"
#include "scripthost/ScriptHost.h"

namespace py = pybind11;

namespace scripthost {

namespace {
// The exception classes, made when the module is defined (owned by the module).
PyObject* g_scriptError = nullptr;
PyObject* g_unknownMethod = nullptr;
// The class Dispatch and its attribute hooks as the module defined them
// (borrowed: the class keeps them; only compared, never used).
PyTypeObject* g_dispatchType = nullptr;
PyObject* g_dispatchGetattr = nullptr;
PyObject* g_dispatchGetattribute = nullptr;
// The class Method, and the slots Python gave Dispatch and Method (what
// their lookups and calls fall back to).
PyTypeObject* g_methodType = nullptr;
getattrofunc g_pythonGetattro = nullptr;
ternaryfunc g_pythonMethodCall = nullptr;

// Frees what a failed call left in its EXCEPINFO.
struct ExceptionInfo : EXCEPINFO {
    ~ExceptionInfo()
    {
        SysFreeString(bstrSource);
        SysFreeString(bstrDescription);
    }
};

// The VARIANTs of one call, freed whatever happens.
struct Arguments {
    std::vector<VARIANT> values;
    ~Arguments()
    {
        for (VARIANT& v : values)
            VariantClear(&v);
    }
};

// What `answer` gives, as a new reference; null with the Python error set
// when it raises (a C++ exception becomes what pybind11 makes of it).
template <class Answer>
PyObject* AnswerOrPythonError(Answer&& answer)
{
    try {
        return answer().release().ptr();
    } catch (py::error_already_set& error) {
        error.restore();
        return nullptr;
    } catch (...) {
        SetPythonErrorOfCurrentException();
        return nullptr;
    }
}

// A method of a Dispatch, looked up as __getattr__ looks it up, without
// the failed lookup of Python's own that comes first (its AttributeError
// and message made and dropped on every call) and without a bound call of
// __getattr__. Anything but a Dispatch itself (a class made from it keeps
// its own slot), a name of the class or a name starting with '_' goes
// Python's own way.
PyObject* DispatchGetattro(PyObject* self, PyObject* name)
{
    PyTypeObject* type = Py_TYPE(self);
    if (type == g_dispatchType && type->tp_dictoffset == 0 && PyUnicode_Check(name) &&
        PyUnicode_GET_LENGTH(name) > 0 && PyUnicode_READ_CHAR(name, 0) != '_' && !_PyType_Lookup(type, name)) {
        return AnswerOrPythonError([&] {
            auto object = py::handle(self).cast<std::shared_ptr<DispatchObject>>();
            std::string text = py::handle(name).cast<std::string>();
            const DISPID member = object->FindMember(text);
            return py::cast(BoundMethod{std::move(object), member, std::move(text)});
        });
    }
    return g_pythonGetattro(self, name);
}

// A call of a Method with positional arguments, as its __call__ makes it,
// without the bound function's dispatch; with keywords, Python's own way
// (which refuses them).
PyObject* MethodCall(PyObject* self, PyObject* arguments, PyObject* keywords)
{
    if (Py_TYPE(self) != g_methodType || (keywords && PyDict_GET_SIZE(keywords) > 0) || !PyTuple_Check(arguments))
        return g_pythonMethodCall(self, arguments, keywords);
    return AnswerOrPythonError([&] {
        const BoundMethod& method = py::handle(self).cast<const BoundMethod&>();
        return method.object->Call(method.member, method.name, py::reinterpret_borrow<py::args>(arguments));
    });
}

std::string HexCode(long code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(uint32_t(code)));
    return text;
}
} // namespace

void SetPythonErrorOfCurrentException()
{
    try {
        throw;
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_SetString(PyExc_MemoryError, "std::bad_alloc");
    } catch (const std::exception& e) {
        PyObject* type = PyExc_RuntimeError;
        if (dynamic_cast<const std::out_of_range*>(&e))
            type = PyExc_IndexError;
        else if (dynamic_cast<const std::overflow_error*>(&e))
            type = PyExc_OverflowError;
        else if (dynamic_cast<const std::domain_error*>(&e) || dynamic_cast<const std::invalid_argument*>(&e) ||
                 dynamic_cast<const std::length_error*>(&e) || dynamic_cast<const std::range_error*>(&e))
            type = PyExc_ValueError;
        PyErr_SetString(type, e.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "Caught an unknown exception!");
    }
}

void RaiseScriptError(long code, const std::string& text, const std::string& method)
{
    py::object error = py::reinterpret_borrow<py::object>(g_scriptError)(code, text, method);
    PyErr_SetObject(g_scriptError, error.ptr());
    throw py::error_already_set();
}

void RaiseUnknownMethod(const std::string& label, const std::string& method)
{
    const std::string text = label + " has no method \"" + method + "\"";
    py::object error = py::reinterpret_borrow<py::object>(g_unknownMethod)(long(DISP_E_UNKNOWNNAME), text, method);
    PyErr_SetObject(g_unknownMethod, error.ptr());
    throw py::error_already_set();
}

DispatchObject::DispatchObject(IDispatch* dispatch, CDesign* design, std::string label)
    : m_dispatch(dispatch), m_design(design), m_label(std::move(label))
{
    if (m_dispatch)
        m_dispatch->AddRef();
}

DispatchObject::~DispatchObject()
{
    Release();
}

void DispatchObject::Release()
{
    m_valueCalls = nullptr;
    if (m_dispatch)
        m_dispatch->Release();
    m_dispatch = nullptr;
    m_members.clear();
}

DISPID DispatchObject::FindMember(const std::string& name)
{
    const auto found = m_members.find(name);
    if (found != m_members.end())
        return found->second;
    if (!m_dispatch)
        RaiseScriptError(514, m_label + " was released: its design is closed", name);
    std::u16string wide;
    {
        BSTR b = BstrFromUtf8(name);
        wide.assign(b, SysStringLen(b));
        SysFreeString(b);
    }
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = m_dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (hr == DISP_E_UNKNOWNNAME || hr == DISP_E_MEMBERNOTFOUND)
        RaiseUnknownMethod(m_label, name);
    if (FAILED(hr))
        RaiseScriptError(hr, "the name could not be looked up (" + HexCode(hr) + ")", name);
    m_members.emplace(name, id);
    return id;
}

py::object DispatchObject::Call(DISPID member, const std::string& name, const py::args& arguments)
{
    if (!m_dispatch)
        RaiseScriptError(514, m_label + " was released: its design is closed", name);
    const size_t count = arguments.size();
    if (TakesValues(member) && PythonValues::FitAll(arguments.ptr())) {
        ValueArguments values(count);
        for (size_t i = 0; i < count; ++i)
            values.Data()[i] = PyTuple_GET_ITEM(arguments.ptr(), Py_ssize_t(i));
        return CallWithValues(member, name, PythonValues(), values.Data(), count);
    }
    Arguments values;
    values.values.reserve(count);
    // Automation passes the last argument first.
    for (size_t i = count; i-- > 0;)
        values.values.push_back(ArgumentToVariant(arguments[i], i + 1, name));
    return CallWith(member, name, std::move(values.values));
}

py::object DispatchObject::CallWith(DISPID member, const std::string& name, std::vector<VARIANT>&& lastFirst)
{
    Arguments values{std::move(lastFirst)};
    if (!m_dispatch)
        RaiseScriptError(514, m_label + " was released: its design is closed", name);
    const size_t count = values.values.size();
    DISPPARAMS params;
    params.rgvarg = values.values.empty() ? nullptr : values.values.data();
    params.cArgs = uint32_t(count);
    VARIANT result;
    ExceptionInfo exception;
    uint32_t argumentError = 0;
    const HRESULT hr = m_dispatch->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, &argumentError);
    return Answer(hr, result, exception, argumentError, name, count);
}

bool DispatchObject::TakesValues(DISPID member)
{
    if (!m_dispatch)
        return false;
    if (!m_valueCallsAsked) {
        m_valueCallsAsked = true;
        // The interface is the object's own: the reference held on the
        // object keeps it, and the one the answer took is given back.
        void* found = nullptr;
        if (SUCCEEDED(m_dispatch->QueryInterface(IID_IScriptValueCalls, &found)) && found) {
            m_valueCalls = static_cast<IScriptValueCalls*>(found);
            m_valueCalls->Release();
        }
    }
    return m_valueCalls && m_valueCalls->TakesScriptValues(member);
}

py::object DispatchObject::CallWithValues(DISPID member, const std::string& name, const IScriptValueSource& source,
                                          const ScriptValueRef* arguments, size_t count)
{
    if (!m_dispatch || !m_valueCalls)
        RaiseScriptError(514, m_label + " was released: its design is closed", name);
    VARIANT result;
    ExceptionInfo exception;
    uint32_t argumentError = 0;
    const HRESULT hr = m_valueCalls->InvokeWithValues(member, source, arguments, uint32_t(count), &result, &exception,
                                                      &argumentError);
    return Answer(hr, result, exception, argumentError, name, count);
}

py::object DispatchObject::Answer(HRESULT hr, VARIANT& result, const EXCEPINFO& exception, uint32_t argumentError,
                                  const std::string& name, size_t count)
{
    if (hr == S_OK) {
        py::object answer;
        try {
            answer = FromVariant(result, m_design);
        } catch (...) {
            VariantClear(&result);
            throw;
        }
        VariantClear(&result);
        return answer;
    }
    VariantClear(&result);
    std::string text = exception.bstrDescription ? Utf8FromBstr(exception.bstrDescription) : std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // The method's error code (514, 515) is wCode; without one, the failing HRESULT.
    long code = exception.wCode ? long(exception.wCode) : exception.scode ? long(exception.scode) : long(hr);
    if (text.empty()) {
        if (hr == DISP_E_BADPARAMCOUNT)
            text = name + " takes another number of arguments than " + std::to_string(count);
        else if (hr == DISP_E_TYPEMISMATCH)
            text = "argument " + std::to_string(count - argumentError) + " of " + name + " has the wrong type";
        else if (hr == DISP_E_MEMBERNOTFOUND)
            RaiseUnknownMethod(m_label, name);
        else
            text = name + " failed (" + HexCode(hr) + ")";
    }
    RaiseScriptError(code, text, name);
}

DispatchLookup::DispatchLookup()
{
    m_getattrName = py::reinterpret_steal<py::object>(PyUnicode_InternFromString("__getattr__"));
    m_getattributeName = py::reinterpret_steal<py::object>(PyUnicode_InternFromString("__getattribute__"));
    if (!m_getattrName || !m_getattributeName)
        throw py::error_already_set();
}

DispatchObject* DispatchLookup::Owner(PyObject* object, PyObject* name)
{
    if (!m_type) {
        // The class as registered now (the module may be defined during the
        // run; after an interpreter's restart, it is the one defined again).
        const py::detail::type_info* info = py::detail::get_type_info(typeid(DispatchObject));
        if (!info || info->type != g_dispatchType)
            return nullptr;
        m_type = info->type;
        m_info = info;
    }
    PyTypeObject* type = Py_TYPE(object);
    if (type != m_type || type->tp_dictoffset != 0)
        return nullptr;
    // _PyType_Lookup sets no error.
    if (_PyType_Lookup(type, m_getattrName.ptr()) != g_dispatchGetattr ||
        _PyType_Lookup(type, m_getattributeName.ptr()) != g_dispatchGetattribute || _PyType_Lookup(type, name))
        return nullptr;
    // The exact class: its instance holds the object first, without a search of the registry.
    auto* instance = reinterpret_cast<py::detail::instance*>(object);
    auto* held = static_cast<DispatchObject*>(instance->get_value_and_holder(m_info, false).value_ptr());
    return held ? held : &py::handle(object).cast<DispatchObject&>();
}

py::object WrapDispatch(IDispatch* dispatch, CDesign* design, const std::string& label)
{
    auto object = std::make_shared<DispatchObject>(dispatch, design, label);
    if (design)
        ScriptSession::Get().AddDispatch(object);
    return py::cast(object);
}

void DefineDispatchClasses(py::module_& module)
{
    py::dict scope;
    scope["__builtins__"] = py::module_::import("builtins");
    py::exec(R"(
class ScriptError(Exception):
    """A failed call of a scripting object: code (514 the command failed,
    515 bad arguments, or the failing HRESULT), text and method."""
    def __init__(self, code, text, method=""):
        super().__init__(code, text, method)
        self.code = code
        self.text = text
        self.method = method
    def __str__(self):
        where = self.method + ": " if self.method else ""
        return "%serror %d: %s" % (where, self.code, self.text)

class UnknownMethodError(ScriptError, AttributeError):
    """A call of a method that the scripting object does not have."""
)",
             scope);
    module.attr("ScriptError") = scope["ScriptError"];
    module.attr("UnknownMethodError") = scope["UnknownMethodError"];
    module.attr("ScriptError").attr("__module__") = "solidra";
    module.attr("UnknownMethodError").attr("__module__") = "solidra";
    // The module keeps them alive for the rest of the interpreter.
    g_scriptError = module.attr("ScriptError").ptr();
    g_unknownMethod = module.attr("UnknownMethodError").ptr();

    py::class_<BoundMethod>(module, "Method")
        .def("__call__",
             [](const BoundMethod& method, const py::args& arguments) {
                 return method.object->Call(method.member, method.name, arguments);
             })
        .def("__repr__", [](const BoundMethod& method) {
            return "<method " + method.object->GetLabel() + "." + method.name + ">";
        });

    py::class_<DispatchObject, std::shared_ptr<DispatchObject>>(module, "Dispatch")
        .def("__getattr__",
             [](const std::shared_ptr<DispatchObject>& object, const std::string& name) -> py::object {
                 // Python's own probes (__length_hint__, _repr_html_, ...) are no methods.
                 if (name.empty() || name[0] == '_')
                     throw py::attribute_error(name);
                 return py::cast(BoundMethod{object, object->FindMember(name), name});
             })
        .def_property_readonly("_released", [](const DispatchObject& object) { return object.Get() == nullptr; })
        .def("__repr__", [](const DispatchObject& object) {
            return "<scripting object " + object.GetLabel() + (object.Get() ? "" : " (released)") + ">";
        });
    const py::object dispatch = module.attr("Dispatch");
    g_dispatchType = reinterpret_cast<PyTypeObject*>(dispatch.ptr());
    g_dispatchGetattr = _PyType_Lookup(g_dispatchType, py::str("__getattr__").ptr());
    g_dispatchGetattribute = _PyType_Lookup(g_dispatchType, py::str("__getattribute__").ptr());
    // The slots are read on every lookup and call; classes made from these
    // later take Python's own.
    g_pythonGetattro = g_dispatchType->tp_getattro;
    g_dispatchType->tp_getattro = &DispatchGetattro;
    g_methodType = reinterpret_cast<PyTypeObject*>(module.attr("Method").ptr());
    g_pythonMethodCall = g_methodType->tp_call;
    g_methodType->tp_call = &MethodCall;
}

} // namespace scripthost
