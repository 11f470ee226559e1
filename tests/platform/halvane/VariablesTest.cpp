#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <unistd.h>

#include "halvane/Expression.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"

namespace {

// A small design: w = 5 (pure number), h = 3mm, a = h*2, with a second set
// of values for a variation.
struct Design {
    Variable w{L"w", Value(L"5", 90)};
    Variable h{L"h", Value(L"3mm", 90)};
    Variable a{L"a", Value(L"h*2", 90)};
    std::vector<Variable*> All() { return {&w, &h, &a}; }
    VariableValues Nominal()
    {
        VariableValues values;
        values.CopyVarValuesFrom(All());
        return values;
    }
};

TEST(VariablesTest, ExpressionsOfVariablesInTheCurrentVariation)
{
    Design d;
    VariableValues values = d.Nominal();
    ASSERT_EQ(values.Size(), 3u);
    {
        VariableValuesContext context(values);
        EXPECT_DOUBLE_EQ(Value(L"(w)*0.001", Units::kMeter).GetValue(), 0.005);
        EXPECT_DOUBLE_EQ(Value(L"a", 90).GetValue(), 0.006);
        EXPECT_DOUBLE_EQ(Value(L"a+w", Units::kMillimeter).GetValue(), 0.011);
        VariableValues other = values;
        EXPECT_TRUE(other.SetValue(L"h", Value(L"1cm", 90)));
        {
            VariableValuesContext inner(other);
            EXPECT_DOUBLE_EQ(Value(L"a", 90).GetValue(), 0.02); // a follows the inner h
        }
        EXPECT_DOUBLE_EQ(Value(L"a", 90).GetValue(), 0.006);
    }
    // Without any context the names are unknown.
    double si = 0;
    AString error;
    EXPECT_FALSE(Value(L"w", 90).Evaluate(si, error));
    EXPECT_NE(error.find(L"Unknown variable 'w'"), AString::npos);
}

TEST(VariablesTest, InnerSetsFallBackToOuterOnes)
{
    Design d;
    VariableValues outer = d.Nominal();
    VariableValues inner;
    inner.SetValue(&d.w, Value(L"7", 90));
    VariableValuesContext c1(outer);
    VariableValuesContext c2(inner);
    EXPECT_EQ(VariableValuesContext::GetCurrent()->Size(), 1u);
    EXPECT_DOUBLE_EQ(Value(L"w+h/1mm", 90).GetValue(), 10.0);
}

// Copying from a list: a variable the set holds keeps its place and takes
// its own value again; new ones follow in the order first listed, each once.
TEST(VariablesTest, CopyingFromAListKeepsPlacesAndTakesEachVariableOnce)
{
    Design d;
    VariableValues values;
    values.SetValue(&d.h, Value(L"9mm", 90));
    values.SetValue(&d.w, Value(L"1", 90));
    values.CopyVarValuesFrom({&d.a, &d.w, nullptr, &d.a, &d.h, &d.a});
    std::vector<std::pair<const Variable*, AString>> got;
    for (const VariableValues::Entry& e : values)
        got.emplace_back(e.variable, e.value.GetValueText());
    const std::vector<std::pair<const Variable*, AString>> expected = {
        {&d.h, L"3mm"}, {&d.w, L"5"}, {&d.a, L"h*2"}};
    EXPECT_EQ(got, expected);
    // A new set the same, with or without repeats in the list.
    for (const std::vector<Variable*>& list : {std::vector<Variable*>{&d.a, &d.h, &d.w},
                                               std::vector<Variable*>{&d.a, &d.h, nullptr, &d.a, &d.w, &d.h}}) {
        VariableValues fresh;
        fresh.CopyVarValuesFrom(list);
        std::vector<const Variable*> order;
        for (const VariableValues::Entry& e : fresh)
            order.push_back(e.variable);
        EXPECT_EQ(order, (std::vector<const Variable*>{&d.a, &d.h, &d.w}));
    }
}

TEST(VariablesTest, CircularDefinitionsAreErrors)
{
    Variable p(L"p", Value(L"q+1", 90));
    Variable q(L"q", Value(L"2*p", 90));
    Variable self(L"s", Value(L"s+1", 90));
    Variable user(L"u", Value(L"p", 90));
    VariableValues values;
    values.CopyVarValuesFrom({&p, &q, &self, &user});
    VariableValuesContext context(values);
    for (const wchar_t* text : {L"p", L"q", L"s", L"u*2"}) {
        double si = 0;
        AString error;
        EXPECT_FALSE(Value(text, 90).Evaluate(si, error)) << AString(text).ToUtf8();
        EXPECT_NE(error.find(L"Circular definition of variable"), AString::npos) << error.ToUtf8();
    }
    // The same variable used twice side by side is no cycle.
    Variable r(L"r", Value(L"2", 90));
    Variable sq(L"sq", Value(L"r*r", 90));
    VariableValues ok;
    ok.CopyVarValuesFrom({&r, &sq});
    VariableValuesContext c2(ok);
    EXPECT_DOUBLE_EQ(Value(L"sq+sq", 90).GetValue(), 8.0);
}

TEST(VariablesTest, LongChainsOfVariablesStopWithAnError)
{
    std::vector<std::unique_ptr<Variable>> chain;
    VariableValues values;
    chain.push_back(std::make_unique<Variable>(L"v0", Value(L"1", 90)));
    for (int i = 1; i < 500; ++i)
        chain.push_back(std::make_unique<Variable>(AString::Format(L"v%d", i), Value(AString::Format(L"v%d+1", i - 1), 90)));
    for (auto& v : chain)
        values.SetValue(v.get(), v->GetValue());
    VariableValuesContext context(values);
    EXPECT_DOUBLE_EQ(Value(L"v20", 90).GetValue(), 21.0);
    double si = 0;
    AString error;
    EXPECT_FALSE(Value(L"v499", 90).Evaluate(si, error));
    EXPECT_NE(error.find(L"nested too deeply"), AString::npos) << error.ToUtf8();
}

TEST(VariablesTest, NameSpacesAndSearchFlags)
{
    Variable design(L"d", Value(L"2mm", 90), Variable::kFirstCategory);
    Variable project(L"$p", Value(L"3", 90), Variable::kSecondCategory);
    VariableNameSpace space(true, true, 0);
    space.AddVariables({&design, &project});
    EXPECT_DOUBLE_EQ(Value(L"d*$p", 90).GetValue(), 0.006);

    space.SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
    EXPECT_EQ(space.FindLocal(L"$p"), nullptr);
    EXPECT_EQ(space.FindLocal(L"d"), &design);
    double si = 0;
    AString error;
    EXPECT_FALSE(Value(L"$p", 90).Evaluate(si, error));
    space.SetVariableSearchFlags(VariableNameSpace::kFirstFlag | VariableNameSpace::kSecondFlag);
    EXPECT_DOUBLE_EQ(Value(L"$p", 90).GetValue(), 3.0);

    // A current value set overrides the name space's own value of a variable.
    VariableValues values;
    values.SetValue(&design, Value(L"4mm", 90));
    VariableValuesContext context(values);
    EXPECT_DOUBLE_EQ(Value(L"d", 90).GetValue(), 0.004);

    {
        // A second name space that is not appended still leaves the first one searchable.
        VariableNameSpace second(false, false, 0);
        second.SetVariableSearchFlags(3);
        EXPECT_EQ(VariableNameSpace::GetCurrent(), &second);
        EXPECT_EQ(VariableNameSpace::GetInForce().size(), 2u);
        EXPECT_DOUBLE_EQ(Value(L"d*$p", 90).GetValue(), 0.012);
    }
    EXPECT_EQ(VariableNameSpace::GetCurrent(), &space);
}

// A source's variables are found as if added where the source was: a later
// variable of a name hides an earlier one, the search flags hold for them
// too, and a variable the source gains later is found.
TEST(VariablesTest, NameSpacesReferToTheVariablesOfASource)
{
    struct Source : VariableNameSpace::ISource {
        std::vector<Variable*> held;
        Variable* FindVariable(const AString& name) const override
        {
            for (Variable* v : held)
                if (v->GetName() == name)
                    return v;
            return nullptr;
        }
        void AppendVariables(std::vector<Variable*>& out) const override
        {
            out.insert(out.end(), held.begin(), held.end());
        }
    };
    Variable before(L"w", Value(L"1mm", 90)), ownW(L"w", Value(L"2mm", 90)), ownH(L"h", Value(L"w*2", 90));
    Variable after(L"h", Value(L"5mm", 90)), project(L"$p", Value(L"3", 90), Variable::kSecondCategory);
    Source source;
    source.held = {&ownW, &ownH};
    VariableNameSpace space(true, true, 0);
    space.AddVariable(&before);
    space.AddSource(&source);
    space.AddVariable(&after);
    EXPECT_EQ(space.FindLocal(L"w"), &ownW);
    EXPECT_EQ(space.FindLocal(L"h"), &after);
    EXPECT_EQ(space.GetVariables(), (std::vector<Variable*>{&before, &ownW, &ownH, &after}));
    source.held.push_back(&project);
    EXPECT_DOUBLE_EQ(Value(L"w*$p", 90).GetValue(), 0.006);
    space.SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
    EXPECT_EQ(space.FindLocal(L"$p"), nullptr);
    EXPECT_EQ(space.FindLocal(L"nothing"), nullptr);
}

// A held name space (a property tab's) is searched only while put in force,
// and its going leaves no stale entry behind.
TEST(VariablesTest, HeldNameSpacesAreInForceOnlyWhenPut)
{
    Variable h(L"h", Value(L"3mm", 90));
    double si = 0;
    AString error;
    {
        VariableNameSpace held(VariableNameSpace::Held{}, true, true, 0);
        held.AddVariable(&h);
        EXPECT_EQ(VariableNameSpace::GetCurrent(), nullptr);
        EXPECT_FALSE(Value(L"h*2", 90).Evaluate(si, error));
        {
            VariableNameSpace outer(true, true, 0);
            VariableNameSpace::InForce inForce(held);
            EXPECT_EQ(VariableNameSpace::GetCurrent(), &held);
            EXPECT_DOUBLE_EQ(Value(L"h*2", 90).GetValue(), 0.006);
        }
        EXPECT_EQ(VariableNameSpace::GetCurrent(), nullptr);
        EXPECT_FALSE(Value(L"h", 90).Evaluate(si, error));
    }
    {
        // Gone while in force: its entry goes with it.
        auto held = std::make_unique<VariableNameSpace>(VariableNameSpace::Held{});
        VariableNameSpace::InForce inForce(*held);
        held.reset();
        EXPECT_TRUE(VariableNameSpace::GetInForce().empty());
    }
}

TEST(VariablesTest, IntrinsicVariables)
{
    Variable* t = Value::GetIntrinsicVariable(val::kIntrinsicT);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetName(), L"_t");
    EXPECT_TRUE(t->IsIntrinsic());
    EXPECT_EQ(Value::GetIntrinsicVariable(L"_T"), t);
    EXPECT_NE(Value::GetIntrinsicVariable(val::kIntrinsicU), nullptr);
    EXPECT_NE(Value::GetIntrinsicVariable(val::kIntrinsicV), t);
    EXPECT_EQ(Value::GetIntrinsicVariable(L"t"), nullptr);
    EXPECT_FALSE(Variable(L"_t").IsIntrinsic());

    // Set by an explicit call, or by a current value set.
    ASSERT_TRUE(Value::SetIntrinsicValue(L"_t", 0.5));
    EXPECT_DOUBLE_EQ(Value(L"2*_t", 90).GetValue(), 1.0);
    VariableValues values;
    values.SetValue(t, Value(0.25, 90));
    {
        VariableValuesContext context(values);
        EXPECT_DOUBLE_EQ(Value(L"2*_t", 90).GetValue(), 0.5);
    }
    // A name space that does not search intrinsic variables hides them.
    {
        VariableNameSpace space(false, true, 0);
        double si = 0;
        AString error;
        EXPECT_FALSE(Value(L"_t", 90).Evaluate(si, error));
    }
    Value curve(L"sin(_t)*PI+_u", 90);
    std::vector<Variable*> referenced;
    curve.GetReferencedVariables(referenced);
    ASSERT_EQ(referenced.size(), 2u);
    EXPECT_EQ(referenced[0], t);
    EXPECT_EQ(referenced[1], Value::GetIntrinsicVariable(val::kIntrinsicU));
    EXPECT_TRUE(Value::SetIntrinsicValue(L"_t", 0.0));
    EXPECT_FALSE(Value::SetIntrinsicValue(L"w", 0.0));
}

TEST(VariablesTest, CompareVariableValuesWithRelativeTolerance)
{
    Design d;
    VariableValues a = d.Nominal();
    VariableValues b = d.Nominal();
    EXPECT_EQ(VariableValues::CompareVariableValues(a, b), 0);

    b.SetValue(&d.w, Value(5.0 * (1 + 1e-15), 90));
    EXPECT_EQ(VariableValues::CompareVariableValues(a, b), 0);
    b.SetValue(&d.w, Value(5.0 * (1 + 1e-12), 90));
    EXPECT_LT(VariableValues::CompareVariableValues(a, b), 0);
    EXPECT_GT(VariableValues::CompareVariableValues(b, a), 0);
    EXPECT_EQ(VariableValues::CompareVariableValues(a, b, 1e-9), 0);

    // The same values written differently are the same variation.
    VariableValues c = d.Nominal();
    c.SetValue(&d.h, Value(L"0.3cm", 90));
    EXPECT_EQ(VariableValues::CompareVariableValues(a, c), 0);
    // Complex values compare both parts.
    VariableValues e1 = d.Nominal(), e2 = d.Nominal();
    e1.SetValue(&d.w, Value(L"5+1j", 90));
    e2.SetValue(&d.w, Value(L"5+2j", 90));
    EXPECT_LT(VariableValues::CompareVariableValues(e1, e2), 0);

    // As map keys.
    std::map<VariableValues, int, VariableValuesLess> instances;
    instances[a] = 1;
    instances[c] = 2; // same key
    instances[b] = 3;
    EXPECT_EQ(instances.size(), 2u);
    EXPECT_EQ(instances[a], 2);

    VariableValues fewer;
    fewer.SetValue(&d.w, Value(L"5", 90));
    EXPECT_NE(VariableValues::CompareVariableValues(a, fewer), 0);
}

TEST(VariablesTest, ConvertToConstantValues)
{
    Design d;
    Variable bad(L"bad", Value(L"nothing+1", 90));
    Variable text(L"mat", Value(L"\"copper\"", 90));
    VariableValues values = d.Nominal();
    values.SetValue(&text, text.GetValue());
    EXPECT_TRUE(values.ConvertToConstantValues());
    const Value* a = values.GetValue(&d.a);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsNumber());
    EXPECT_EQ(a->GetValueText(), L"6mm");
    EXPECT_TRUE(values.GetValue(&text)->IsString());

    values.SetValue(&bad, bad.GetValue());
    EXPECT_FALSE(values.ConvertToConstantValues());
    EXPECT_EQ(values.GetValue(&bad)->GetValueText(), L"nothing+1");
}

TEST(VariablesTest, VariationKeys)
{
    Design d;
    VariableValues values = d.Nominal();
    AString key = values.GetVariationKey();
    EXPECT_EQ(key, L"w='5' h='3mm' a='h*2'");

    VariableValues resolved;
    ASSERT_TRUE(resolved.ResolveVariationKey(L"h='4mm'  w=6", d.All()));
    ASSERT_EQ(resolved.Size(), 2u);
    EXPECT_DOUBLE_EQ(resolved.GetValue(&d.h)->GetValue(), 0.004);
    EXPECT_DOUBLE_EQ(resolved.GetValue(&d.w)->GetValue(), 6.0);

    VariableValues back;
    ASSERT_TRUE(back.ResolveVariationKey(key, d.All()));
    EXPECT_EQ(VariableValues::CompareVariableValues(back, values), 0);

    for (const wchar_t* bad : {L"zz='1'", L"w", L"w='1", L"='1'", L"w=''"}) {
        VariableValues unchanged = d.Nominal();
        EXPECT_FALSE(unchanged.ResolveVariationKey(bad, d.All())) << AString(bad).ToUtf8();
        EXPECT_EQ(VariableValues::CompareVariableValues(unchanged, d.Nominal()), 0);
    }
    EXPECT_TRUE(back.ResolveVariationKey(L""));

    // Names of the name spaces in force.
    VariableNameSpace space;
    space.AddVariables(d.All());
    VariableValues fromSpace;
    EXPECT_TRUE(fromSpace.ResolveVariationKey(L"a='2mm'"));
    EXPECT_EQ(fromSpace.FindVariable(L"a"), &d.a);
}

class CreatingParser : public IValueParser {
public:
    bool OnUndefinedVariable(const AString& name) override
    {
        asked.push_back(name);
        if (name != L"newvar")
            return false;
        created = std::make_unique<Variable>(name, Value(L"2", 90));
        VariableNameSpace::GetCurrent()->AddVariable(created.get());
        return true;
    }
    void OnParseError(const AString& message) override { errors.push_back(message); }
    std::vector<AString> asked;
    std::vector<AString> errors;
    std::unique_ptr<Variable> created;
};

TEST(VariablesTest, SettingTextsChecksNamesInTheScope)
{
    Design d;
    // Without a scope names are not checked.
    Value v;
    EXPECT_TRUE(v.SetValueText(L"nobody+1", 90));

    VariableNameSpace space;
    space.AddVariables(d.All());
    AString error;
    EXPECT_TRUE(v.SetValueText(L"w+h", 90, error));
    EXPECT_FALSE(v.SetValueText(L"w+nobody", 90, error));
    EXPECT_NE(error.find(L"Undefined variable 'nobody'"), AString::npos);
    EXPECT_EQ(v.GetValueText(), L"w+nobody"); // kept anyway
    EXPECT_FALSE(v.SetValueText(L"w+", 90, error));
    EXPECT_NE(error.find(L"Syntax error"), AString::npos);

    CreatingParser parser;
    IValueParser* previous = Value::SetValueParser(&parser);
    EXPECT_EQ(previous, nullptr);
    EXPECT_TRUE(v.SetValueText(L"newvar*w", 36, error));
    EXPECT_DOUBLE_EQ(v.GetValue(), 0.01);
    EXPECT_FALSE(v.SetValueText(L"other", 90));
    EXPECT_EQ(parser.asked, (std::vector<AString>{L"newvar", L"other"}));
    EXPECT_EQ(parser.errors.size(), 1u);
    EXPECT_EQ(Value::SetValueParser(previous), &parser);
}

} // namespace

// When the program ends, the thread's own objects go before its static ones:
// a static name space or value set then outlives the stacks of scopes in
// force. It ends without touching freed memory, and nothing is found in
// force any more.
TEST(VariablesDeathTest, StaticScopesEndAfterTheThreadsStacks)
{
    // A fresh process: a forked copy would end the parent's process-wide
    // state too (its private temporary folder is removed at exit).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct Probe {
                ~Probe()
                {
                    // Runs after the thread's stacks are gone, before `space` and `context` end.
                    if (VariableNameSpace::GetCurrent() || VariableValuesContext::GetCurrent() ||
                        VariableScope::IsInForce() || !VariableNameSpace::GetInForce().empty())
                        _exit(3);
                    double si = 0;
                    AString error;
                    if (Value(L"w+1", 90).Evaluate(si, error))
                        _exit(4);
                }
            };
            static Variable w(L"w", Value(L"2", 90));
            static VariableNameSpace space;
            space.AddVariable(&w);
            static VariableValues values;
            values.SetValue(&w, Value(L"5", 90));
            static VariableValuesContext context(values);
            static Probe probe;
            if (Value(L"w+1", 90).GetValue() != 6)
                _exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
