/*
 * Takes calls by name and runs them: GetIDsOfNames turns a name into a Member id, then Invoke
 * switches on that id, or InvokeWithValues serves Echo alone. For SetLabel the VARIANT array goes
 * through ReadBlock into a block, and a SetLabelCommand carries it to the design. Command and undo
 * steps write to the Editor's own `labels` through references, so the Editor must outlive them.
 * Reference counting is only bookkeeping here: Release deletes nothing, and whoever made the
 * Editor keeps it alive.
 */
#pragma once
// A small scripting object for the script host's tests, standing in for a
// design editor's: "Echo" answers its arguments as an array, "Fail" fails
// with the code and text it is given, "Self" answers itself, and "SetLabel"
// runs an undoable command on the design that records its block argument
// (so that a recorded script can be replayed through it). It counts its
// references and its name look-ups. With `takesValues`, "Echo" also takes
// the host's values without VARIANTs (IScriptValueCalls) and answers the
// same; `valueCalls` counts those calls.
#include <algorithm>
#include <string>
#include <vector>

#include "com/Automation.h"
#include "com/ScriptValues.h"
#include "desktop/DesignObjects.h"
#include "halvane/Block.h"
#include "halvane/DataExchange.h"
#include "halvane/DeltaState.h"

namespace fake {

enum Member : DISPID { kEcho = 1, kFail, kSelf, kSetLabel };

// The test's reading of a VARIANT array into a block, in the recorder's
// form: "NAME:<block>", then "<key>:=" and a value, a sub-block as its key
// and its list.
inline bool ReadBlock(const VARIANT& v, io::CBlock& block)
{
    // The order of the tests matters: the type is known to be an array before `parray` is
    // followed, and the array to have an element before the first is looked at.
    if (v.vt != (VT_ARRAY | VT_VARIANT) || v.parray->elements.empty() || v.parray->elements[0].vt != VT_BSTR)
        return false;
    const std::vector<VARIANT>& e = v.parray->elements;
    const std::wstring name = WideFromBstr(e[0].bstrVal);
    if (name.rfind(L"NAME:", 0) != 0)
        return false;
    // From here on `block` is being filled, so a later `false` leaves it half read; the callers
    // drop it then.
    block = io::CBlock(AString(name.substr(5)));
    // Keys and values go in pairs from index 1. ["NAME:Label", "Text:=", "second"] has 3 elements
    // and gives one pass; with a key alone at the end the size is even, the loop skips that key,
    // and the last line answers false.
    for (size_t i = 1; i + 1 < e.size(); i += 2) {
        if (e[i].vt != VT_BSTR)
            return false;
        std::wstring key = WideFromBstr(e[i].bstrVal);
        // At least one character must stand before ":=", and testing the size first keeps the
        // subtraction from wrapping on short texts. "Text:=" becomes the key "Text".
        if (key.size() < 3 || key.substr(key.size() - 2) != L":=")
            return false;
        key.resize(key.size() - 2);
        const VARIANT& value = e[i + 1];
        switch (value.vt) {
        case VT_BSTR: block.Add(key, AString(WideFromBstr(value.bstrVal))); break;
        case VT_I4: block.Add(key, int(value.lVal)); break;
        case VT_R8: block.Add(key, value.dblVal); break;
        case VT_BOOL: block.Add(key, value.boolVal != VARIANT_FALSE); break;
        // A nested array must itself start with "NAME:", so a plain list as a value makes the
        // whole block unreadable.
        case VT_ARRAY | VT_VARIANT: {
            io::CBlock sub;
            if (!ReadBlock(value, sub))
                return false;
            block.AddBlock(std::move(sub)).Name(key);
            break;
        }
        default: return false;
        }
    }
    return e.size() % 2 == 1;
}

// The VARIANT of a value of the host's, as the host would have made it.
inline VARIANT VariantOfValue(const IScriptValueSource& source, ScriptValueRef ref)
{
    const ScriptValue v = source.Read(ref);
    switch (v.kind) {
    case ScriptValueKind::kNone: return VARIANT();
    case ScriptValueKind::kBool: return MakeVariantBool(v.truth);
    case ScriptValueKind::kInt: return MakeVariantInt(v.whole);
    case ScriptValueKind::kDouble: return MakeVariantDouble(v.number);
    case ScriptValueKind::kText: {
        std::wstring text(v.text.length, L'\0');
        // The units are read as unsigned numbers, so a one-byte unit 0xE4 becomes U+00E4 and not a
        // negative value. `length` counts units, not bytes.
        for (size_t i = 0; i < v.text.length; ++i)
            text[i] = v.text.width == 1   ? static_cast<const uint8_t*>(v.text.units)[i]
                      : v.text.width == 2 ? static_cast<const uint16_t*>(v.text.units)[i]
                                          : wchar_t(static_cast<const uint32_t*>(v.text.units)[i]);
        return MakeVariantString(text);
    }
    case ScriptValueKind::kList: break;
    }
    std::vector<VARIANT> items;
    for (size_t i = 0; i < v.count; ++i)
        items.push_back(VariantOfValue(source, source.Item(ref, i)));
    VARIANT out = MakeVariantArray(items);
    // The items were made here and are freed here once the array stands. Echo in Invoke clears
    // nothing, as its elements belong to the caller.
    for (VARIANT& item : items)
        VariantClear(&item);
    return out;
}

class Editor;

// The labels the commands set, and undo of one.
struct LabelDelta : TarvexDeltaState {
    std::vector<std::wstring>& labels;
    std::wstring label;
    LabelDelta(std::vector<std::wstring>& l, std::wstring s) : TarvexDeltaState(true), labels(l), label(std::move(s)) {}
    // Takes off the last label without comparing it with `label`, which is right as long as undo
    // runs in the reverse order of the commands.
    void UndoIt() override { labels.pop_back(); }
    void RedoIt() override { labels.push_back(label); }
};

class SetLabelCommand : public TarvexCommand {
public:
    SetLabelCommand(CDesign& design, std::vector<std::wstring>& labels, io::CBlock block)
        : TarvexCommand(design.GetProject(), design.GetMainEditorInstance(), nullptr), m_labels(labels),
          m_block(std::move(block))
    {
    }
    bool DoIt() override
    {
        AString text;
        // A block without a readable "Text" ends the command before `labels` is touched, so a
        // failed SetLabel leaves no trace and needs no undo.
        if (io::DoDataExchange(m_block, true, L"Text", text) != io::kNoError)
            return false;
        m_labels.push_back(text);
        AddDeltaState(std::make_unique<LabelDelta>(m_labels, text));
        return true;
    }
    AString GetScriptCommand() const override { return L"SetLabel"; }
    // The block is handed on whole, so keys that DoIt does not read, such as "Size" or "Where",
    // get into the recorded script too.
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override { arguments.emplace_back(m_block); }

private:
    std::vector<std::wstring>& m_labels;
    io::CBlock m_block;
};

class Editor final : public IDispatch, public IScriptValueCalls {
public:
    explicit Editor(CDesign* design = nullptr) : m_design(design) {}
    int references = 0;
    int lookups = 0;
    int calls = 0;
    bool takesValues = false;
    int valueCalls = 0;
    std::vector<std::wstring> labels;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // Each interface has its own base part within the object, and a void pointer loses the
        // type, so the cast must pick the right part. IUnknown is answered through IDispatch,
        // which gives the object one identity.
        if (iid == IID_IScriptValueCalls)
            *object = static_cast<IScriptValueCalls*>(this);
        else if (iid == IID_IUnknown || iid == IID_IDispatch)
            *object = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    bool TakesScriptValues(DISPID member) override { return takesValues && member == kEcho; }
    HRESULT InvokeWithValues(DISPID member, const IScriptValueSource& source, const ScriptValueRef* arguments,
                             uint32_t count, VARIANT* result, EXCEPINFO*, uint32_t*) override
    {
        if (!TakesScriptValues(member))
            return DISP_E_MEMBERNOTFOUND;
        ++valueCalls;
        std::vector<VARIANT> values;
        // Arguments come in call order here, unlike in Invoke, so nothing is reversed.
        for (uint32_t i = 0; i < count; ++i)
            values.push_back(VariantOfValue(source, arguments[i]));
        *result = MakeVariantArray(values);
        for (VARIANT& v : values)
            VariantClear(&v);
        return S_OK;
    }
    uint32_t AddRef() override { return uint32_t(++references); }
    uint32_t Release() override { return uint32_t(--references); }
    HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, uint32_t count, LCID, DISPID* ids) override
    {
        // Counted before the search, so names that are not found count as well.
        ++lookups;
        static const std::pair<const char*, DISPID> members[] = {
            {"Echo", kEcho}, {"Fail", kFail}, {"Self", kSelf}, {"SetLabel", kSetLabel}};
        for (uint32_t i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (const auto& [name, id] : members)
                if (Utf8FromBstr(names[i]) == name)
                    ids[i] = id;
            if (ids[i] == DISPID_UNKNOWN)
                return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    HRESULT Invoke(DISPID member, REFIID, LCID, uint16_t, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   uint32_t*) override
    {
        ++calls;
        switch (member) {
        case kEcho: {
            // DISPPARAMS holds arguments last first: Echo(1, "two", 3.0) arrives as 3.0, "two", 1,
            // and reversing a copy restores the order.
            std::vector<VARIANT> values(params->rgvarg, params->rgvarg + params->cArgs);
            std::reverse(values.begin(), values.end());
            *result = MakeVariantArray(values);
            return S_OK;
        }
        case kFail: {
            // With the arguments reversed, the code is element 1 and the text element 0. A
            // mismatch is answered without filling `exception`, so the host has to find the words
            // itself.
            if (params->cArgs != 2 || params->rgvarg[1].vt != VT_I4 || params->rgvarg[0].vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            exception->wCode = uint16_t(params->rgvarg[1].lVal);
            // Code 514 is 0x202, which makes the scode 0x80040202.
            exception->scode = HRESULT(0x80040000u) | params->rgvarg[1].lVal;
            exception->bstrDescription = SysAllocString(params->rgvarg[0].bstrVal);
            return HRESULT(0x80020009u);
        }
        case kSelf:
            // The answer carries a reference of its own, which the receiver has to release.
            AddRef();
            result->vt = VT_DISPATCH;
            result->pdispVal = this;
            return S_OK;
        case kSetLabel: {
            io::CBlock block;
            if (params->cArgs != 1 || !ReadBlock(params->rgvarg[0], block)) {
                exception->wCode = 515;
                exception->bstrDescription = BstrFromUtf8("SetLabel takes one block\n");
                return HRESULT(0x80020009u);
            }
            // An Editor made without a design stops at the first test and reports 514, the same as
            // a command that fails; 515 above is kept for arguments of the wrong form.
            if (!m_design || !m_design->ExecuteCommand(new SetLabelCommand(*m_design, labels, std::move(block)))) {
                exception->wCode = 514;
                exception->bstrDescription = BstrFromUtf8("SetLabel failed");
                return HRESULT(0x80020009u);
            }
            return S_OK;
        }
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    CDesign* m_design;
};

} // namespace fake
