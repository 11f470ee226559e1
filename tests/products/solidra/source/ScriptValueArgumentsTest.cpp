// The part-creating commands' arguments given as the host's own values
// (IScriptValueCalls) against the same arguments as VARIANTs: the same
// ScriptArgInfo or the same problem, the same answers (515 and 514 with
// their texts), the same design and script line.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ScriptObjectTest.h"
#include "com/ScriptValues.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"

using namespace scripttest;

namespace {
// A value of a script, given either way. A text is kept as Python keeps
// it: its code points in the narrowest width that holds them.
struct Given {
    ScriptValue plain; // kind, truth, whole or number
    std::u32string text;
    // The address of a Given serves as its ScriptValueRef, so a tree must stay alive and unchanged
    // while a call reads it.
    std::vector<Given> items;
    // At most one of units1 and units2 is filled. When both are empty although text is not, the
    // text needs four bytes a code point and is read from text itself.
    std::string units1;
    std::u16string units2;
};

Given Plain(ScriptValueKind kind, bool truth, int32_t whole, double number)
{
    Given g;
    g.plain.kind = kind;
    g.plain.truth = truth;
    g.plain.whole = whole;
    g.plain.number = number;
    return g;
}
Given N(int32_t v)
{
    return Plain(ScriptValueKind::kInt, false, v, 0);
}
Given R(double v)
{
    return Plain(ScriptValueKind::kDouble, false, 0, v);
}
Given Truth(bool v)
{
    return Plain(ScriptValueKind::kBool, v, 0, 0);
}
Given None()
{
    return Given{};
}
Given T(const std::u32string& text)
{
    Given g = Plain(ScriptValueKind::kText, false, 0, 0);
    g.text = text;
    char32_t widest = 0;
    for (char32_t c : text)
        widest = std::max(widest, c);
    for (char32_t c : text) {
        if (widest < 0x100)
            g.units1.push_back(char(c));
        else if (widest < 0x10000)
            g.units2.push_back(char16_t(c));
    }
    return g;
}
Given L(std::vector<Given> items)
{
    Given g = Plain(ScriptValueKind::kList, false, 0, 0);
    g.items = std::move(items);
    return g;
}

// The same value the other way: a fresh VARIANT, owned by the caller, with lists converted item by
// item through recursion. The Given is left as it was, so one tree can feed both kinds of call.
VARIANT AsVariant(const Given& g)
{
    switch (g.plain.kind) {
    case ScriptValueKind::kNone: return VARIANT();
    case ScriptValueKind::kBool: return B(g.plain.truth);
    case ScriptValueKind::kInt: return I(g.plain.whole);
    case ScriptValueKind::kDouble: return D(g.plain.number);
    case ScriptValueKind::kText: {
        VARIANT v;
        v.vt = VT_BSTR;
        // Copying by iterators keeps the full length, so a text with a zero inside, such as
        // "v\0w", is handed over with all three characters.
        v.bstrVal = BstrFromWide(std::wstring(g.text.begin(), g.text.end()));
        return v;
    }
    case ScriptValueKind::kList: break;
    }
    std::vector<VARIANT> items;
    for (const Given& item : g.items)
        items.push_back(AsVariant(item));
    return A(std::move(items));
}

// Lets the code under test read Given trees through the host's interface. Nothing is copied: Read
// answers views into the Given's own strings, which are valid only as long as that Given is.
class GivenValues final : public IScriptValueSource {
public:
    // The cast is unchecked, so each reference must be the address of a Given.
    static const Given& Of(ScriptValueRef v) { return *static_cast<const Given*>(v); }
    ScriptValue Read(ScriptValueRef ref) const override
    {
        const Given& g = Of(ref);
        ScriptValue v = g.plain;
        v.count = g.items.size();
        // An empty text takes this branch as well, with size 0 and width 1; so do values that are
        // no text. Without that test an empty text would fall through to the four-byte case.
        if (!g.units1.empty() || g.text.empty())
            v.text = {g.units1.data(), g.units1.size(), 1};
        else if (!g.units2.empty())
            v.text = {g.units2.data(), g.units2.size(), 2};
        else
            v.text = {g.text.data(), g.text.size(), 4};
        return v;
    }
    // The index is not checked; it must be below the count that Read gave for this value.
    ScriptValueRef Item(ScriptValueRef v, size_t i) const override { return &Of(v).items[i]; }
};

Given Named(const std::u32string& name, std::vector<Given> rest)
{
    // The name has to be the first element: Named(U"Points", {N(1)}) is the list ["NAME:Points",
    // 1].
    rest.insert(rest.begin(), T(U"NAME:" + name));
    return L(std::move(rest));
}

Given Nested(int depth)
{
    // Nested(2) is Level[Level[Leaf[K:= 1]]], so the depth counts the levels around the leaf, and
    // Nested(32) holds 33 blocks in all.
    return depth == 0 ? Named(U"Leaf", {T(U"K:="), N(1)}) : Named(U"Level", {Nested(depth - 1)});
}

struct ArgumentCase {
    const char* what;
    Given value;
};

// Good and bad arguments, read in this order into one kept argument too.
std::vector<ArgumentCase> ArgumentCases()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The order matters for the kept argument: a long block is followed by a shorter one of the
    // same name, so items left over would show, and a good block comes last, after failed ones.
    // Texts with a zero inside are built with an explicit length, as the literal alone would end
    // at the zero.
    return {
        {"a block of every kind of value",
         Named(U"BoxParameters", {T(U"XPosition:="), T(U"1mm"), T(U"N:="), N(-3), T(U"D:="), R(2.5),
                                  T(U"B:="), Truth(true), T(U"Ints:="), L({N(1), R(2.0), N(3)}),
                                  Named(U"Sub", {T(U"K:="), T(U"v")}), T(U"Named:="),
                                  Named(U"Inner", {T(U"A:="), N(1)}), T(U"Empty:="), L({})})},
        {"the same block with fewer items", Named(U"BoxParameters", {T(U"XPosition:="), T(U"2mm")})},
        {"texts of one, two and four bytes a code point",
         Named(U"B\u00e9", {T(U"\u043a\u043b\u044e\u0447:="), T(U"\u503c\U0001F600"), T(U"x\u00ff:="), T(U"\u00e9")})},
        {"a named list of elements", Named(U"Points", {N(1), R(2.5), T(U"x"), Truth(false)})},
        {"an unnamed list", L({N(1), T(U"a")})},
        {"an empty list", L({})},
        {"a name alone", Named(U"Alone", {})},
        {"a short prefix is no name", L({T(U"NAME"), N(1)})},
        {"a text alone", T(U"abc\u00e9")},
        {"texts end at a zero", Named(U"A", {T(U"Key:="), T(std::u32string(U"v\0w", 3))})},
        {"a key that ends at a zero is none",
         Named(std::u32string(U"A\0B", 3), {T(std::u32string(U"K\0:=", 4)), T(U"v")})},
        {"none", None()},
        {"an integer", N(3)},
        {"a number that is not finite in a block", Named(U"A", {T(U"K:="), R(nan)})},
        {"a number that is not finite in a list", L({N(1), R(std::numeric_limits<double>::infinity())})},
        {"no key", Named(U"A", {N(3), T(U"x")})},
        {"a key without a value", Named(U"A", {T(U"K:=")})},
        {"an integer list with a fraction", Named(U"A", {T(U"K:="), L({N(1), R(2.5)})})},
        {"a value of no type", Named(U"A", {T(U"K:="), None()})},
        {"an element of no type", L({N(1), None()})},
        {"a list in a list", L({L({})})},
        {"blocks nested 33 deep", Nested(33)},
        {"blocks nested 32 deep", Nested(32)},
        {"a block after a failed one", Named(U"Again", {T(U"K:="), T(U"v")})},
    };
}

const char* Road(bool kept)
{
    return kept ? "read into the kept argument" : "read afresh";
}
} // namespace

TEST(ScriptValueArgumentsTest, EachArgumentReadsAsItsVariantReads)
{
    const GivenValues values;
    // These two live through all the cases and take the same series of reads, one from VARIANTs
    // and one from values. The fresh ones below start empty each time.
    ScriptArgInfo keptFromVariant, keptFromValue;
    for (const ArgumentCase& c : ArgumentCases()) {
        SCOPED_TRACE(c.what);
        VARIANT variant = AsVariant(c.value);
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(Road(kept));
            ScriptArgInfo freshFromVariant, freshFromValue;
            ScriptArgInfo& fromVariant = kept ? keptFromVariant : freshFromVariant;
            ScriptArgInfo& fromValue = kept ? keptFromValue : freshFromValue;
            std::wstring variantProblem, valueProblem;
            const bool variantOk = ScriptArgFrom(ScriptArgument(variant), fromVariant, variantProblem);
            const bool valueOk = ScriptArgFrom(ScriptArgument(values, &c.value), fromValue, valueProblem);
            EXPECT_EQ(valueOk, variantOk);
            EXPECT_EQ(AString(valueProblem).ToUtf8(), AString(variantProblem).ToUtf8());
            // Compared after failed reads too: whatever a problem leaves behind in the argument
            // must also be the same both ways.
            EXPECT_TRUE(fromValue == fromVariant);
            EXPECT_EQ(fromValue.GetName(), fromVariant.GetName());
        }
        // Both passes read this VARIANT, so it is cleared only after the inner loop.
        VariantClear(&variant);
    }
}

namespace {
// Adds the interface for calls with values to the design and object of the base fixture. m_calls
// is a reference of its own, separate from m_object: it outlives Close, and after another Open it
// still belongs to the old object until FindCalls is run again.
class ScriptValueCallsTest : public ScriptObjectTest {
protected:
    void SetUp() override
    {
        // The base goes first because FindCalls asks the m_object that it creates.
        ScriptObjectTest::SetUp();
        FindCalls();
    }
    void TearDown() override
    {
        if (m_calls)
            m_calls->Release();
        ScriptObjectTest::TearDown();
    }
    void FindCalls()
    {
        // Drops the reference to the earlier object, if there is one, before the new object is
        // asked.
        if (m_calls)
            m_calls->Release();
        void* found = nullptr;
        ASSERT_EQ(m_object->QueryInterface(IID_IScriptValueCalls, &found), S_OK);
        m_calls = static_cast<IScriptValueCalls*>(found);
    }
    DISPID Member(const std::wstring& name)
    {
        // Each character becomes one UTF-16 unit, which is enough for the ASCII member names used
        // here. The copy also gives the writable buffer that LPOLESTR asks for.
        std::u16string units(name.begin(), name.end());
        LPOLESTR names[] = {units.data()};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(m_object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        return id;
    }
    // The call with the values; answers as Call does.
    CallResult CallWithValues(const std::wstring& method, const std::vector<Given>& arguments)
    {
        return CallWithValues(Member(method), arguments);
    }
    // Takes an ID found earlier, for calls after Close: m_object is null by then, so Member could
    // not look the name up.
    CallResult CallWithValues(DISPID member, const std::vector<Given>& arguments)
    {
        // The references stay in call order, not reversed as Call does for IDispatch. They point
        // into arguments, which outlives the call.
        std::vector<ScriptValueRef> refs;
        for (const Given& g : arguments)
            refs.push_back(&g);
        CallResult r;
        EXCEPINFO exception;
        uint32_t argumentError = 0;
        // The temporary GivenValues lives until the end of this statement, so for the whole call.
        r.hr = m_calls->InvokeWithValues(member, GivenValues(), refs.data(), uint32_t(refs.size()), &r.value,
                                         &exception, &argumentError);
        // Code and text are taken whatever hr says, while Call takes them only after
        // DISP_E_EXCEPTION. One set alongside another result would therefore show up as a
        // difference.
        r.code = exception.wCode;
        r.description = exception.bstrDescription ? WideFromBstr(exception.bstrDescription) : std::wstring();
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        return r;
    }
    CallResult CallWithVariants(const std::wstring& method, const std::vector<Given>& arguments)
    {
        std::vector<VARIANT> variants;
        for (const Given& g : arguments)
            variants.push_back(AsVariant(g));
        return Call(m_object, method, std::move(variants));
    }

    IScriptValueCalls* m_calls = nullptr;
};

// The height is the variable h, which Open sets to 3mm, so a good box also exercises a variable.
// Only the x size varies: "1mm" makes a box, while "0mm" and the undefined "q" are refused.
Given BoxOf(const std::u32string& xSize)
{
    return Named(U"BoxParameters", {T(U"XPosition:="), T(U"0mm"), T(U"YPosition:="), T(U"0mm"), T(U"ZPosition:="),
                                    T(U"0mm"), T(U"XSize:="), T(xSize), T(U"YSize:="), T(U"2mm"), T(U"ZSize:="),
                                    T(U"h")});
}

// The same items in the same order as NewPartAttributes with its default material, written as
// Given values.
Given AttributesOf(const std::u32string& name)
{
    return Named(U"Attributes", {T(U"Name:="), T(name), T(U"Flags:="), T(U""), T(U"Color:="), T(U"(132 132 193)"),
                                 T(U"Transparency:="), N(0), T(U"PartCoordinateSystem:="), T(U"Global"),
                                 T(U"MaterialValue:="), T(U"\"\""), T(U"SolveInside:="), Truth(false)});
}

void ExpectSameAnswer(const CallResult& values, const CallResult& variants)
{
    EXPECT_EQ(values.hr, variants.hr);
    EXPECT_EQ(values.code, variants.code);
    EXPECT_EQ(AString(values.description).ToUtf8(), AString(variants.description).ToUtf8());
    // Only the type of the result is compared here; a test that needs its content compares that
    // itself.
    EXPECT_EQ(values.value.vt, variants.value.vt);
}
} // namespace

TEST_F(ScriptValueCallsTest, OnlyThePartCreatingCommandsTakeValues)
{
    EXPECT_TRUE(m_calls->TakesScriptValues(Member(L"CreateBox")));
    EXPECT_TRUE(m_calls->TakesScriptValues(Member(L"CreateCylinder")));
    EXPECT_FALSE(m_calls->TakesScriptValues(Member(L"GetNumObjects")));
    EXPECT_FALSE(m_calls->TakesScriptValues(0));
    // The name does resolve to a member ID, as Member expects, but a member that takes no values
    // is refused on this way in.
    EXPECT_EQ(CallWithValues(L"GetNumObjects", {}).hr, DISP_E_MEMBERNOTFOUND) << "nothing is run";
}

TEST_F(ScriptValueCallsTest, ACommandGivenValuesAnswersAndRecordsAsGivenVariants)
{
    CallResult variants = CallWithVariants(L"CreateBox", {BoxOf(U"1mm"), AttributesOf(U"Plate")});
    ASSERT_EQ(variants.hr, S_OK) << AString(variants.description).ToUtf8();
    // The stored design and the script line are copied before Close, since they come from the
    // design that is about to be closed.
    const std::string made = Stored();
    const AString line = Executor().GetScriptLines().back();
    // The same call on a fresh design.
    Close();
    Open();
    // Without this, m_calls would still speak for the closed design instead of the fresh one.
    FindCalls();
    CallResult values = CallWithValues(L"CreateBox", {BoxOf(U"1mm"), AttributesOf(U"Plate")});
    ExpectSameAnswer(values, variants);
    EXPECT_EQ(values.Text(), variants.Text());
    EXPECT_TRUE(Stored() == made) << "the same design";
    EXPECT_EQ(Executor().GetScriptLines().back(), line) << "the same script line";

    // Taken after the good call, so the checks after the loop show that no refused call changed
    // the design or added an undo step.
    const std::string before = Stored();
    const size_t steps = Executor().GetUndoCount();
    struct Bad {
        const char* what;
        std::vector<Given> arguments;
    };
    // Two of the cases have something odd in both arguments, so the two ways must also agree on
    // which problem is told.
    const Bad cases[] = {
        {"a zero size", {BoxOf(U"0mm"), AttributesOf(U"")}},
        {"an undefined variable", {BoxOf(U"q"), AttributesOf(U"")}},
        {"no list", {N(3), AttributesOf(U"")}},
        {"a key without a value, then a block of another name",
         {Named(U"BoxParameters", {T(U"XSize:=")}), Named(U"Other", {})}},
        {"a number that is not finite", {Named(U"BoxParameters", {T(U"XSize:="), R(std::nan(""))}), None()}},
        {"one argument too few", {BoxOf(U"1mm")}},
        {"three arguments", {BoxOf(U"1mm"), AttributesOf(U""), N(1)}},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        const CallResult fromVariants = CallWithVariants(L"CreateBox", c.arguments);
        // The code is pinned for the VARIANT call first; otherwise two answers that are wrong in
        // the same way would pass as equal.
        EXPECT_EQ(fromVariants.code, kScriptBadArguments);
        ExpectSameAnswer(CallWithValues(L"CreateBox", c.arguments), fromVariants);
    }
    EXPECT_TRUE(Stored() == before);
    EXPECT_EQ(Executor().GetUndoCount(), steps);

    // The ID is looked up before Close, which sets m_object to null. The reference in m_calls
    // keeps the scripting object alive, so the call below still reaches it and gets the
    // closed-design answer.
    const DISPID box = Member(L"CreateBox");
    Close();
    const CallResult closed = CallWithValues(box, {BoxOf(U"1mm"), AttributesOf(U"")});
    EXPECT_EQ(closed.code, kScriptCommandFailed);
    EXPECT_EQ(closed.description, L"the design of this scripting object is closed");
}
