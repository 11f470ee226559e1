#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "DispatchObject.h"
#include "ScriptValueSources.h"
#include "VariantConversion.h"
#include "scripthost/LiteralStatementReader.h"
#include "scripthost/ScriptHost.h"

namespace py = pybind11;

namespace scripthost {

namespace {
// Compiling chunks of a script as lines further down its file, kept once per
// interpreter. A chunk's code object and those nested in it are moved down
// (their line tables are relative to co_firstlineno); a syntax error and the
// warnings of the compiler are given the lines of the whole file.
const char* const kChunkCompiler = R"py(
import types as _types
import warnings as _warnings

def shift(code, by):
    consts = tuple(shift(c, by) if isinstance(c, _types.CodeType) else c for c in code.co_consts)
    return code.replace(co_firstlineno=code.co_firstlineno + by, co_consts=consts)

def compile_chunk(text, filename, by):
    error = code = None
    with _warnings.catch_warnings(record=True) as caught:
        _warnings.simplefilter("always")
        try:
            code = compile(text, filename, "exec", dont_inherit=True)
        except SyntaxError as e:
            error = e
    for w in caught:
        _warnings.warn_explicit(w.message, w.category, w.filename, w.lineno + by if w.filename == filename else w.lineno)
    if error is not None:
        if error.filename == filename and error.lineno is not None:
            end = None if error.end_lineno is None else error.end_lineno + by
            # "expected an indented block after 'if' statement on line 6" names a line of its own.
            import re
            msg = re.sub(r"on line (\d+)", lambda m: "on line %d" % (int(m.group(1)) + by), error.msg)
            # The parser reads the line it shows from the file, at the chunk's own number.
            lines = text.splitlines(True)
            shown = lines[error.lineno - 1] if 0 < error.lineno <= len(lines) else error.text
            error = type(error)(msg, (error.filename, error.lineno + by, error.offset, shown, end,
                                      error.end_offset))
        return error
    return shift(code, by) if by else code
)py";

constexpr const char* kChunkCompilerKey = "solidra.script_runner";

py::object ChunkCompiler()
{
    PyObject* state = PyInterpreterState_GetDict(PyInterpreterState_Get());
    if (!state)
        throw py::error_already_set();
    py::dict shared = py::reinterpret_borrow<py::dict>(state);
    if (shared.contains(kChunkCompilerKey))
        return shared[kChunkCompilerKey];
    py::dict scope;
    scope["__builtins__"] = py::module_::import("builtins");
    py::exec(kChunkCompiler, scope);
    shared[kChunkCompilerKey] = scope["compile_chunk"];
    return scope["compile_chunk"];
}

py::object Checked(PyObject* made)
{
    if (!made)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
}

// The code of `text` standing at `line` of the file; raises its syntax error.
py::object CompileAt(const std::string& text, int line, const std::string& filename)
{
    if (line == 1) {
        // As compile() of a str does, without compile()'s first-call set-up of the ast module.
        PyCompilerFlags flags = _PyCompilerFlags_INIT;
        flags.cf_flags = PyCF_IGNORE_COOKIE | PyCF_SOURCE_IS_UTF8;
        const py::str name(filename);
        return Checked(Py_CompileStringObject(text.c_str(), name.ptr(), Py_file_input, &flags, -1));
    }
    py::object text_ = py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(text.data(), Py_ssize_t(text.size()), "strict"));
    if (!text_)
        throw py::error_already_set();
    py::object result = ChunkCompiler()(text_, filename, line - 1);
    if (PyExceptionInstance_Check(result.ptr())) {
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(result.ptr())), result.ptr());
        throw py::error_already_set();
    }
    return result;
}

// The texts a run has made, by their bytes. Python compiles a whole file's
// equal constants into one object (and interns those that read as names);
// a recorded script passes the same texts ("XPosition:=", "0mm") line
// after line, and each is made once and handed out again.
using RunTexts = std::unordered_map<std::string, py::object>;

py::object MakeText(const std::string& text, RunTexts& texts)
{
    if (const auto known = texts.find(text); known != texts.end())
        return known->second;
    py::object made = Checked(PyUnicode_DecodeUTF8(text.data(), Py_ssize_t(text.size()), "surrogatepass"));
    const bool nameLike = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (nameLike) {
        PyObject* name = made.release().ptr();
        PyUnicode_InternInPlace(&name);
        made = py::reinterpret_steal<py::object>(name);
    }
    texts.emplace(text, made);
    return made;
}

py::object MakeValue(const ScriptLiteral& literal, RunTexts& texts)
{
    using Kind = ScriptLiteral::Kind;
    switch (literal.kind) {
    case Kind::kNone: return py::none();
    case Kind::kTrue: return py::bool_(true);
    case Kind::kFalse: return py::bool_(false);
    case Kind::kInt: return Checked(PyLong_FromString(literal.digits.c_str(), nullptr, 10));
    case Kind::kFloat: return Checked(PyFloat_FromDouble(literal.number));
    case Kind::kText: return MakeText(literal.text, texts);
    case Kind::kList: {
        py::object list = Checked(PyList_New(Py_ssize_t(literal.items.size())));
        for (size_t i = 0; i < literal.items.size(); ++i)
            PyList_SET_ITEM(list.ptr(), Py_ssize_t(i), MakeValue(literal.items[i], texts).release().ptr());
        return list;
    }
    case Kind::kTuple: {
        py::object tuple = Checked(PyTuple_New(Py_ssize_t(literal.items.size())));
        for (size_t i = 0; i < literal.items.size(); ++i)
            PyTuple_SET_ITEM(tuple.ptr(), Py_ssize_t(i), MakeValue(literal.items[i], texts).release().ptr());
        return tuple;
    }
    }
    return py::none();
}

// The error being raised, taken with its traceback.
struct PendingError {
    py::object type, value, trace;
    static PendingError Take()
    {
        PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
        PyErr_Fetch(&type, &value, &trace);
        PyErr_NormalizeException(&type, &value, &trace);
        if (trace && value)
            PyException_SetTraceback(value, trace);
        PendingError e;
        e.type = py::reinterpret_steal<py::object>(type);
        e.value = py::reinterpret_steal<py::object>(value);
        e.trace = trace ? py::reinterpret_steal<py::object>(trace) : py::none();
        return e;
    }
    [[noreturn]] void Raise() const
    {
        PyErr_Restore(type.inc_ref().ptr(), value.inc_ref().ptr(), trace.is_none() ? nullptr : trace.inc_ref().ptr());
        throw py::error_already_set();
    }
};

class Runner {
public:
    Runner(std::string_view source, const std::string& filename, const py::dict& globals)
        : m_source(source), m_filename(filename), m_globals(globals)
    {
    }

    void Run(const std::vector<ScriptSegment>& segments)
    {
        if (!m_globals.contains("__builtins__"))
            m_globals["__builtins__"] = py::reinterpret_borrow<py::object>(PyEval_GetBuiltins());
        m_builtins = m_globals["__builtins__"];
        if (PyModule_Check(m_builtins.ptr()))
            m_builtins = py::reinterpret_borrow<py::object>(PyModule_GetDict(m_builtins.ptr()));
        // Every chunk compiles before the first statement runs, as the whole file would.
        std::vector<py::object> codes(segments.size());
        for (size_t i = 0; i < segments.size(); ++i) {
            const ScriptSegment& s = segments[i];
            if (s.isCall)
                continue;
            // After a call, a leading string is no docstring: a first statement keeps it from being one.
            const std::string text = (s.begin > 0 ? "pass\n" : "") + std::string(m_source.substr(s.begin, s.end - s.begin));
            codes[i] = CompileAt(text, s.begin > 0 ? s.line - 1 : s.line, m_filename);
        }
        // Each call's line is read as it runs, into one call's storage: the
        // literals of a long recording are never all held at once.
        LiteralCall call;
        for (size_t i = 0; i < segments.size(); ++i) {
            const ScriptSegment& s = segments[i];
            if (s.isCall) {
                if (PyErr_CheckSignals() < 0)
                    throw py::error_already_set();
                if (LiteralStatementReader::ReadCall(m_source.substr(s.begin, s.end - s.begin), call))
                    Call(s, call);
                else // cannot be: the split read the same line as a call
                    Checked(PyEval_EvalCode(LineCode(s).ptr(), m_globals.ptr(), m_globals.ptr()));
            } else {
                Checked(PyEval_EvalCode(codes[i].ptr(), m_globals.ptr(), m_globals.ptr()));
            }
        }
    }

private:
    // Looks the name up as the module's code does: its globals, then its builtins.
    PyObject* Find(const py::object& name) const
    {
        if (PyObject* found = PyDict_GetItemWithError(m_globals.ptr(), name.ptr()))
            return Py_NewRef(found);
        if (PyErr_Occurred())
            throw py::error_already_set();
        if (PyDict_CheckExact(m_builtins.ptr())) {
            if (PyObject* found = PyDict_GetItemWithError(m_builtins.ptr(), name.ptr()))
                return Py_NewRef(found);
            if (PyErr_Occurred())
                throw py::error_already_set();
            return nullptr;
        }
        if (PyObject* found = PyObject_GetItem(m_builtins.ptr(), name.ptr()))
            return found;
        if (!PyErr_ExceptionMatches(PyExc_KeyError))
            throw py::error_already_set();
        PyErr_Clear();
        return nullptr;
    }

    void Call(const ScriptSegment& s, const LiteralCall& call)
    {
        // The object's name made once a run, its hash kept for every look-up.
        PyObject* found = Find(MakeText(call.object, m_texts));
        if (!found) {
            // Python raises its own NameError (with its hints) from the line itself.
            Checked(PyEval_EvalCode(LineCode(s).ptr(), m_globals.ptr(), m_globals.ptr()));
            return;
        }
        const py::object object = py::reinterpret_steal<py::object>(found);
        py::object result;
        if (!CallScriptingObject(object, s, call, result)) {
            PyObject* method = PyObject_GetAttrString(object.ptr(), call.method.c_str());
            if (!method)
                RaiseAt(s, call, PendingError::Take(), true);
            const py::object bound = py::reinterpret_steal<py::object>(method);
            try {
                if (!CallDirectly(bound, call.arguments, result)) {
                    py::object arguments = Checked(PyTuple_New(Py_ssize_t(call.arguments.size())));
                    for (size_t i = 0; i < call.arguments.size(); ++i)
                        PyTuple_SET_ITEM(arguments.ptr(), Py_ssize_t(i),
                                         MakeValue(call.arguments[i], m_texts).release().ptr());
                    result = Checked(PyObject_Call(bound.ptr(), arguments.ptr(), nullptr));
                }
            } catch (py::error_already_set& error) {
                error.restore();
                RaiseAt(s, call, PendingError::Take(), false);
            }
        }
        try {
            if (!call.target.empty() && PyDict_SetItemString(m_globals.ptr(), call.target.c_str(), result.ptr()) < 0)
                throw py::error_already_set();
        } catch (py::error_already_set& error) {
            error.restore();
            RaiseAt(s, call, PendingError::Take(), false);
        }
    }

    // The call's literals as VARIANTs, the last first as automation passes
    // them; false, with nothing made, when one must go through its Python
    // value.
    static bool LiteralsToVariants(const std::vector<ScriptLiteral>& literals, std::vector<VARIANT>& lastFirst)
    {
        lastFirst.reserve(literals.size());
        for (size_t i = literals.size(); i-- > 0;) {
            VARIANT value;
            if (!LiteralToVariant(literals[i], value)) {
                for (VARIANT& made : lastFirst)
                    VariantClear(&made);
                lastFirst.clear();
                return false;
            }
            lastFirst.push_back(value);
        }
        return true;
    }

    // The literals of the call as the member takes them: the host's values
    // (`asValues`: they fit) where the object takes them so, else VARIANTs
    // (made here when they were not made before).
    static py::object CallWithLiterals(DispatchObject& object, DISPID member, const std::string& name,
                                       const std::vector<ScriptLiteral>& literals, bool asValues,
                                       std::vector<VARIANT>&& lastFirst)
    {
        if (asValues && object.TakesValues(member)) {
            ValueArguments values(literals.size());
            for (size_t i = 0; i < literals.size(); ++i)
                values.Data()[i] = &literals[i];
            return object.CallWithValues(member, name, LiteralValues(), values.Data(), values.Count());
        }
        if (asValues)
            LiteralsToVariants(literals, lastFirst); // what fits as values converts
        return object.CallWith(member, name, std::move(lastFirst));
    }

    // Calls the scripting object's member; a C++ exception leaving it is
    // raised as Python's call of the method would have raised it.
    static py::object Invoke(DispatchObject& object, DISPID member, const std::string& name,
                             const std::vector<ScriptLiteral>& literals, bool asValues,
                             std::vector<VARIANT>&& lastFirst)
    {
        try {
            return CallWithLiterals(object, member, name, literals, asValues, std::move(lastFirst));
        } catch (py::error_already_set&) {
            throw;
        } catch (...) {
            SetPythonErrorOfCurrentException();
            throw py::error_already_set();
        }
    }

    // A method of a scripting object (a Dispatch whose lookup of the name
    // ends in its __getattr__) is found and called as that lookup and the
    // method would find and call it, without making the method's Python
    // object; its arguments go straight from the literals.
    // False, with nothing looked up or called, for any other object or a
    // literal that must go through its Python value.
    bool CallScriptingObject(const py::object& object, const ScriptSegment& s, const LiteralCall& call,
                             py::object& result)
    {
        // Python's own probes and the object's own attributes start with '_'.
        if (call.method.empty() || call.method[0] == '_')
            return false;
        const py::object name = MakeText(call.method, m_texts);
        DispatchObject* owner = m_dispatch.Owner(object.ptr(), name.ptr());
        if (!owner)
            return false;
        const bool asValues = LiteralValues::Fit(call.arguments);
        std::vector<VARIANT> lastFirst;
        if (!asValues && !LiteralsToVariants(call.arguments, lastFirst))
            return false;
        DISPID member = DISPID_UNKNOWN;
        try {
            member = owner->FindMember(call.method);
        } catch (py::error_already_set& error) {
            for (VARIANT& made : lastFirst)
                VariantClear(&made);
            error.restore();
            RaiseAt(s, call, PendingError::Take(), true);
        }
        try {
            result = Invoke(*owner, member, call.method, call.arguments, asValues, std::move(lastFirst));
        } catch (py::error_already_set& error) {
            error.restore();
            RaiseAt(s, call, PendingError::Take(), false);
        }
        return true;
    }

    // A method of a scripting object (solidra.Method itself, not a class
    // made from it) is called with its arguments straight from the literals,
    // which is what converting their Python values would give:
    // no Python value is made for them. False, with nothing called, for any
    // other callable or a literal that must go through its Python value.
    bool CallDirectly(const py::object& bound, const std::vector<ScriptLiteral>& literals, py::object& result)
    {
        if (!m_methodType) {
            // Not registered (the module never defined): nothing is a method of it.
            const py::detail::type_info* info = py::detail::get_type_info(typeid(BoundMethod));
            if (!info)
                return false;
            m_methodType = info->type;
        }
        if (Py_TYPE(bound.ptr()) != m_methodType)
            return false;
        const bool asValues = LiteralValues::Fit(literals);
        std::vector<VARIANT> lastFirst;
        if (!asValues && !LiteralsToVariants(literals, lastFirst))
            return false;
        const BoundMethod& method = bound.cast<const BoundMethod&>();
        result = Invoke(*method.object, method.member, method.name, literals, asValues, std::move(lastFirst));
        return true;
    }

    py::object LineCode(const ScriptSegment& s) const
    {
        return CompileAt(std::string(m_source.substr(s.begin, s.end - s.begin)), s.line, m_filename);
    }

    // Raises the error from the line's own code, at that line of the file, in
    // a scope where the line's object raises it where Python would have (its
    // method looked up, or called): the traceback is the one Python gives.
    [[noreturn]] void RaiseAt(const ScriptSegment& s, const LiteralCall& call, const PendingError& error,
                              bool atLookup) const
    {
        const py::object code = LineCode(s);
        const py::cpp_function raise([error](const py::args&) -> py::object { error.Raise(); });
        py::dict members;
        py::object stand;
        if (atLookup) {
            members[py::str(call.method)] = py::module_::import("builtins").attr("property")(raise);
            stand = py::module_::import("builtins").attr("type")("Pending", py::make_tuple(), members)();
        } else {
            members[py::str(call.method)] = raise;
            stand = py::module_::import("types").attr("SimpleNamespace")(**members);
        }
        py::dict scope;
        scope["__builtins__"] = m_globals["__builtins__"];
        scope[py::str(call.object)] = stand;
        Checked(PyEval_EvalCode(code.ptr(), scope.ptr(), scope.ptr()));
        error.Raise(); // the stand-in did not raise: cannot be, but the error stays raised
    }

    std::string_view m_source;
    const std::string& m_filename;
    py::dict m_globals;
    py::object m_builtins;
    PyTypeObject* m_methodType = nullptr; // solidra.Method (the interpreter keeps it)
    DispatchLookup m_dispatch;
    RunTexts m_texts;
};
// The traceback of the error being handled and the line of the script that
// raised it, as Python prints them.
std::string DescribeError(py::error_already_set& error, const std::string& path)
{
    const py::module_ traceback = py::module_::import("traceback");
    const py::object trace = error.trace() ? error.trace() : py::none();
    std::string text;
    for (py::handle line : traceback.attr("format_exception")(error.type(), error.value(), trace))
        text += line.cast<std::string>();
    // The innermost frame of the script itself (a syntax error names its line itself).
    long lineNumber = 0;
    for (py::handle frame : traceback.attr("extract_tb")(trace))
        if (frame.attr("filename").cast<std::string>() == path)
            lineNumber = frame.attr("lineno").cast<long>();
    if (error.matches(PyExc_SyntaxError) && py::hasattr(error.value(), "lineno") && !error.value().attr("lineno").is_none())
        lineNumber = error.value().attr("lineno").cast<long>();
    std::string what = py::str(error.value()).cast<std::string>();
    const std::string type = py::str(error.type().attr("__name__")).cast<std::string>();
    text += "solidra-script: " + path + " stopped";
    if (lineNumber)
        text += " at line " + std::to_string(lineNumber);
    text += ": " + type + (what.empty() ? "" : ": " + what) + "\n";
    return text;
}
} // namespace

void RunScriptSource(const py::object& source, const std::string& filename, const py::dict& globals)
{
    std::string_view text;
    bool readable = PyDict_CheckExact(globals.ptr());
    if (readable && PyBytes_Check(source.ptr())) {
        text = std::string_view(PyBytes_AS_STRING(source.ptr()), size_t(PyBytes_GET_SIZE(source.ptr())));
    } else if (readable && PyUnicode_Check(source.ptr())) {
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(source.ptr(), &size);
        if (utf8)
            text = std::string_view(utf8, size_t(size));
        else
            PyErr_Clear(); // a lone surrogate: Python's compile() says what it makes of it
        readable = utf8 != nullptr;
    } else {
        readable = false;
    }
    std::vector<ScriptSegment> segments;
    if (!readable || !LiteralStatementReader::Read(text, PyBytes_Check(source.ptr()), segments)) {
        const py::module_ builtins = py::module_::import("builtins");
        builtins.attr("exec")(builtins.attr("compile")(source, filename, "exec", py::arg("dont_inherit") = true), globals);
        return;
    }
    Runner(text, filename, globals).Run(segments);
}

int RunScriptFile(const std::string& path, const std::vector<std::string>& arguments, std::string& errors)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors = "solidra-script: cannot read " + path + "\n";
        return 2;
    }
    std::stringstream source;
    source << in.rdbuf();

    const py::module_ sys = py::module_::import("sys");
    py::list argv;
    argv.append(path);
    for (const std::string& a : arguments)
        argv.append(a);
    sys.attr("argv") = argv;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    sys.attr("path").attr("insert")(0, folder.string());

    py::dict globals;
    globals["__name__"] = "__main__";
    globals["__file__"] = path;
    globals["__builtins__"] = py::module_::import("builtins");
    try {
        globals["solidra"] = py::module_::import("solidra");
        globals["oDesktop"] = globals["solidra"].attr("GetDesktop")();
        RunScriptSource(py::bytes(source.str()), path, globals);
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_SystemExit)) {
            const py::object status = error.value().attr("code");
            if (status.is_none())
                return 0;
            if (PyLong_Check(status.ptr())) {
                // A process answers 0 to 255: a status outside would be cut
                // (256 reads as success), or not fit an int at all.
                int overflow = 0;
                const long long code = PyLong_AsLongLongAndOverflow(status.ptr(), &overflow);
                if (!overflow && code >= 0 && code <= 255)
                    return int(code);
                // A number past 64 bits is not written out (its text may be
                // longer than Python writes).
                errors = "solidra-script: sys.exit(" + (overflow ? std::string("a number past 64 bits") : std::to_string(code)) +
                         "): an exit status is 0 to 255; the script ends with status 1\n";
                return 1;
            }
            errors = py::str(status).cast<std::string>() + "\n";
            return 1;
        }
        errors = DescribeError(error, path);
        return 1;
    }
    return 0;
}

} // namespace scripthost
