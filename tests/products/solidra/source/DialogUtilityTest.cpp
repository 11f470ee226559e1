// Texts typed into dialog fields read as Values with units, against the
// design's variables (h = 3mm, w = 40mil, n = 4 without unit), in a model
// of millimetres or inches.
#include "ShellTestSupport.h"
#include "halvane/Variables.h"
#include "solidra/DialogUtility.h"
#include "winsys/SystemDialogs.h"

// Feeds short texts to the parse calls of CDialogUtility and checks the returned flag, the unit
// and number of the Value, and the message boxes raised. SetUp routes the boxes to m_answers,
// whose list grows through a test, so checks compare its size before and after a parse. UtilityFor
// has to run before Evaluate, because it builds the design and leaves it in m_lastDesign, where
// Evaluate finds the variables.
class DialogUtilityTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        winsys::SetAnswerProvider(&m_answers);
    }
    CDialogUtility UtilityFor(int modelUnits)
    {
        CDesign* design = NewDesign(modelUnits == Units::kInch ? L"Inch" : L"Millimetre", modelUnits);
        SetLengthVariables(design);
        // n is a plain number and a is an angle, so "2*a" reads as 30 degrees while "n" alone is
        // refused as an angle.
        EXPECT_TRUE(design->SetVariable(L"n", Value(L"4", Units::kNoUnits)));
        EXPECT_TRUE(design->SetVariable(L"a", Value(L"15deg", Units::kDegree)));
        m_lastDesign = design;
        return CDialogUtility(&EditorOf(design));
    }
    // The number of a value read, evaluated with the design's variables.
    double Evaluate(const Value& value)
    {
        // A value's text may name variables such as h, and GetValue takes no name space as an
        // argument, so this one has to be filled and still in scope when the number is asked for.
        VariableNameSpace names(true, true, 0);
        m_lastDesign->FillVariableNameSpace(names, false);
        names.SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
        return value.GetValue();
    }
    CDesign* m_lastDesign = nullptr;
    winsys::CQueuedAnswerProvider m_answers;
};

TEST_F(DialogUtilityTest, EachParseTakesItsKindOfUnitOrSaysWhatIsWrong)
{
    enum Parse { kAngle, kLength, kUnitless, kDimension };
    struct Case {
        Parse parse;
        const wchar_t* text;
        int modelUnits;
        bool ok;
        int units;           // of the value read
        double si;           // its number in SI
        const wchar_t* box;  // the message shown, "" for a parse problem, null for none
    };
    const double degree = Units::ConvertToSI(1, Units::kDegree);
    // A bare number takes the degree as an angle and the model's unit as a length: "2" is 0.002 m
    // in a millimetre model and 0.0508 m in an inch one, while "2in" keeps its inches in either.
    // "h+w" adds 3mm and 40mil to 0.004016 m and reports millimetres.
    const Case cases[] = {
        {kAngle, L"30", Units::kMillimeter, true, Units::kDegree, 30 * degree, nullptr},
        {kAngle, L"30deg", Units::kMillimeter, true, Units::kDegree, 30 * degree, nullptr},
        {kAngle, L"2*a", Units::kMillimeter, true, Units::kDegree, 30 * degree, nullptr},
        {kAngle, L"30mm", Units::kMillimeter, false, 0, 0, CDialogUtility::kInvalidAngleUnits},
        {kAngle, L"n", Units::kMillimeter, false, 0, 0, CDialogUtility::kInvalidAngleUnits},
        {kLength, L"2", Units::kMillimeter, true, Units::kMillimeter, 0.002, nullptr},
        {kLength, L"2", Units::kInch, true, Units::kInch, 2 * 0.0254, nullptr},
        {kLength, L"2in", Units::kMillimeter, true, Units::kInch, 2 * 0.0254, nullptr},
        {kLength, L"h+w", Units::kMillimeter, true, Units::kMillimeter, 0.003 + 0.001016, nullptr},
        {kLength, L"90deg", Units::kMillimeter, false, 0, 0, CDialogUtility::kInvalidLengthUnits},
        {kLength, L"h*", Units::kMillimeter, false, 0, 0, L""},
        {kLength, L"nosuch", Units::kMillimeter, false, 0, 0, L""},
        {kLength, L"", Units::kMillimeter, false, 0, 0, L""},
        {kUnitless, L"3", Units::kMillimeter, true, Units::kNoUnits, 3, nullptr},
        {kUnitless, L"n+1", Units::kMillimeter, true, Units::kNoUnits, 5, nullptr},
        {kUnitless, L"3mm", Units::kMillimeter, false, 0, 0, CDialogUtility::kInvalidUnits},
        {kDimension, L"h", Units::kMillimeter, true, Units::kMillimeter, 0.003, nullptr},
        {kDimension, L"45deg", Units::kMillimeter, true, Units::kDegree, 45 * degree, nullptr},
        {kDimension, L"n", Units::kMillimeter, true, Units::kNoUnits, 4, nullptr},
        {kDimension, L"3V", Units::kMillimeter, false, 0, 0, CDialogUtility::kInvalidUnits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AString(c.text).ToUtf8() + (c.modelUnits == Units::kInch ? " in inches" : ""));
        CDialogUtility utility = UtilityFor(c.modelUnits);
        // Each text is read twice, silently and then with reporting; the result has to be the
        // same, and only the second run may show a box.
        for (bool report : {false, true}) {
            const size_t boxes = m_answers.GetMessageBoxesShown().size();
            // No accepted case expects metres, so a unit that is still the metre after a refusal
            // shows that the value was not written.
            Value value(Units::kMeter);
            bool ok = false;
            switch (c.parse) {
            case kAngle: ok = utility.ParseAngle(c.text, value, report); break;
            case kLength: ok = utility.ParseLength(c.text, value, report); break;
            case kUnitless: ok = utility.ParseUnitlessValue(c.text, value, report); break;
            case kDimension: ok = utility.ParseDimensionValue(c.text, value, report); break;
            }
            ASSERT_EQ(ok, c.ok);
            EXPECT_EQ(utility.GetMessageQueue().GetCount(), 0u) << "nothing is left pending";
            const auto& shown = m_answers.GetMessageBoxesShown();
            if (!report || !c.box) {
                EXPECT_EQ(shown.size(), boxes) << "nothing shown";
            } else {
                ASSERT_EQ(shown.size(), boxes + 1);
                // The wording of a parse problem is not fixed by the table, so an empty entry asks
                // only for a box with some text in it.
                if (*c.box) {
                    EXPECT_EQ(shown.back().text, c.box);
                } else {
                    EXPECT_FALSE(shown.back().text.empty());
                }
            }
            if (c.ok) {
                EXPECT_EQ(value.GetUnits(), c.units);
                EXPECT_NEAR(Evaluate(value), c.si, 1e-12);
            } else {
                EXPECT_EQ(value.GetUnits(), Units::kMeter) << "a refused text leaves the value alone";
            }
        }
    }
}

TEST_F(DialogUtilityTest, AnEquationWithAnotherKindOfUnitIsReportedButTaken)
{
    CDialogUtility utility = UtilityFor(Units::kMillimeter);
    Value value;
    EXPECT_TRUE(utility.ParseEquationExpression(L"h*cos(_t)", value, true));
    EXPECT_TRUE(m_answers.GetMessageBoxesShown().empty());
    // ParseDimensionValue refuses the same "3V" in the table above; here the box appears and the
    // call still succeeds.
    EXPECT_TRUE(utility.ParseEquationExpression(L"3V", value, true));
    ASSERT_EQ(m_answers.GetMessageBoxesShown().size(), 1u);
    EXPECT_EQ(m_answers.GetMessageBoxesShown()[0].text, CDialogUtility::kInvalidUnits);
    // Unfinished text does fail, and with reporting off the count of boxes stays at the one from
    // "3V".
    EXPECT_FALSE(utility.ParseEquationExpression(L"cos(", value, false));
    EXPECT_EQ(m_answers.GetMessageBoxesShown().size(), 1u);
}
