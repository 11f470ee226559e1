#include "halvane/Value.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cwctype>

#include "halvane/Expression.h"
#include "halvane/Units.h"
#include "halvane/ValueUnitKind.h"
#include "halvane/Variables.h"

namespace {

// Digits (at most 15, so that they add up exactly, as the expression
// parser reads them) and a unit name right after them, as most values read
// from records and scripts are ("2mm", "0"): the number and the unit the
// parser would give, without building the expression. False for anything
// else, which the parser reads.
bool ReadPlainNumber(const AString& text, double& number, int& explicitUnits)
{
    const size_t size = text.size();
    size_t pos = 0;
    number = 0.0;
    while (pos < size && pos < 16 && text[pos] >= L'0' && text[pos] <= L'9')
        number = number * 10 + (text[pos++] - L'0');
    if (pos == 0 || pos > 15)
        return false;
    explicitUnits = Units::kNoUnits;
    if (pos == size)
        return true;
    for (size_t k = pos; k < size; ++k)
        if (!((text[k] >= L'A' && text[k] <= L'Z') || (text[k] >= L'a' && text[k] <= L'z')))
            return false;
    // "4j" and "4i" are imaginary numbers.
    if (size - pos == 1 && (text[pos] == L'i' || text[pos] == L'j'))
        return false;
    const UnitDefinition* unit = Units::GetUnitDef(text.substr(pos));
    if (!unit)
        return false;
    explicitUnits = unit->GetFullUnitType();
    return true;
}

constexpr const wchar_t* kDefaultNumberFormat = L"%.15g";

AString& NumberFormat()
{
    static AString format = kDefaultNumberFormat;
    return format;
}

// Whether NumberFormat is the default one, kept beside it so that writing
// a number does not compare the texts each time.
bool& IsDefaultNumberFormat()
{
    static bool isDefault = true;
    return isDefault;
}

IValueParser*& ParserHook()
{
    static IValueParser* parser = nullptr;
    return parser;
}

void AppendNumber(AString& out, double number)
{
    if (number == 0.0)
        number = 0.0; // no "-0"
    if (IsDefaultNumberFormat())
        AString::AppendReal(out, number, 15);
    else
        out += AString::Format(NumberFormat().c_str(), number);
}

AString FormatNumber(double number)
{
    AString text;
    AppendNumber(text, number);
    return text;
}

// A number in its unit followed by the unit's text.
void AppendNumberWithUnit(AString& out, double siValue, int units)
{
    const UnitDefinition* unit = Units::GetUnitDef(units);
    AppendNumber(out, unit ? unit->ConvertFromSI(siValue) : siValue);
    if (unit)
        out += unit->GetUnitString();
}

void AppendQuote(AString& out, const AString& text)
{
    out.push_back(L'"');
    for (wchar_t c : text) {
        if (c == L'"' || c == L'\\')
            out.push_back(L'\\');
        out.push_back(c);
    }
    out.push_back(L'"');
}

AString Quote(const AString& text)
{
    AString out;
    AppendQuote(out, text);
    return out;
}

bool CarriesRealUnit(int units)
{
    return units != Units::kNoUnits && units != ExprQuantity::kDerivedUnits;
}

bool IsValidNumberFormat(const AString& f)
{
    size_t i = 0;
    if (f.size() < 2 || f[i++] != L'%')
        return false;
    while (i < f.size() && (f[i] == L'-' || f[i] == L'+' || f[i] == L' ' || f[i] == L'#' || f[i] == L'0'))
        ++i;
    size_t digits = 0;
    while (i < f.size() && iswdigit(f[i]) && digits < 2) {
        ++i;
        ++digits;
    }
    if (i < f.size() && f[i] == L'.') {
        ++i;
        digits = 0;
        while (i < f.size() && iswdigit(f[i]) && digits < 2) {
            ++i;
            ++digits;
        }
    }
    return i + 1 == f.size() && wcschr(L"gGeEf", f[i]) != nullptr;
}

} // namespace

// Every design variable's value is one of these (and the file's values while
// they are read), so the fields are packed: a plain number or an integer is
// 32 bytes with the count of the values that share it; the texts of
// expressions and quoted texts are held apart (most values of a design are
// numbers).
struct Value::Impl {
    enum Kind : uint8_t { kNumber, kInteger, kString, kExpression };
    struct Texts {
        AString text; // the expression text, or a string value's text without quotes
        std::shared_ptr<const Expression> expression; // null for a text with a syntax error
        std::shared_ptr<const AString> parseError;    // why the text does not parse, when it does not
    };
    std::atomic<unsigned> refs{1}; // the values sharing this state (ImplRef)
    Kind kind = kNumber;
    int intValue = 0;
    int units = Units::kNoUnits;
    double si = 0.0;
    std::unique_ptr<Texts> texts; // null for a value without texts

    Impl() = default;
    Impl(const Impl& other)
        : kind(other.kind), intValue(other.intValue), units(other.units), si(other.si),
          texts(other.texts ? std::make_unique<Texts>(*other.texts) : nullptr)
    {
    }
    // The count stays with the state: only the fields move.
    Impl(Impl&& other) noexcept
        : kind(other.kind), intValue(other.intValue), units(other.units), si(other.si), texts(std::move(other.texts))
    {
    }
    Impl& operator=(Impl&& other) noexcept
    {
        kind = other.kind;
        intValue = other.intValue;
        units = other.units;
        si = other.si;
        texts = std::move(other.texts);
        return *this;
    }
    Impl& operator=(const Impl&) = delete;

    const AString& Text() const
    {
        static const AString none;
        return texts ? texts->text : none;
    }
    const std::shared_ptr<const Expression>& Expr() const
    {
        static const std::shared_ptr<const Expression> none;
        return texts ? texts->expression : none;
    }
    const std::shared_ptr<const AString>& ParseError() const
    {
        static const std::shared_ptr<const AString> none;
        return texts ? texts->parseError : none;
    }
    // The texts to fill (made when the value has none yet).
    Texts& Words()
    {
        if (!texts)
            texts = std::make_unique<Texts>();
        return *texts;
    }

    void SetNumber(double siValue, int u)
    {
        *this = Impl();
        si = siValue;
        units = u;
    }
};

static_assert(sizeof(Value) == sizeof(void*), "a value is one pointer");

Value::ImplRef::ImplRef(const ImplRef& other) noexcept : m_p(other.m_p)
{
    if (m_p)
        m_p->refs.fetch_add(1, std::memory_order_relaxed);
}

Value::ImplRef& Value::ImplRef::operator=(const ImplRef& other) noexcept
{
    ImplRef copy(other);
    std::swap(m_p, copy.m_p);
    return *this;
}

Value::ImplRef::~ImplRef()
{
    if (m_p && m_p->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete m_p;
}

unsigned Value::ImplRef::use_count() const noexcept
{
    return m_p ? m_p->refs.load(std::memory_order_acquire) : 0;
}

template <class... Args>
Value::ImplRef Value::MakeImpl(Args&&... args)
{
    return ImplRef(new Impl(std::forward<Args>(args)...));
}

const Value::ImplRef& Value::EmptyImpl()
{
    // Never freed: its count starts at one for this reference.
    static const ImplRef empty = MakeImpl();
    return empty;
}

Value::Impl& Value::Blank()
{
    if (m_impl.use_count() > 1)
        m_impl = MakeImpl();
    else
        *m_impl = Impl();
    return *m_impl;
}

Value::Impl& Value::Own()
{
    if (m_impl.use_count() > 1)
        m_impl = MakeImpl(*m_impl);
    return *m_impl;
}

Value::Value() : m_impl(EmptyImpl()) {}

Value::Value(int units) : m_impl(MakeImpl())
{
    m_impl->units = units;
}

Value::Value(double siValue, int units) : m_impl(MakeImpl())
{
    m_impl->SetNumber(siValue, units);
}

Value::Value(const AString& text, int units) : Value()
{
    SetValueText(text, units);
}

Value::Value(const Value& other) : m_impl(other.m_impl) {}

Value& Value::operator=(const Value& other)
{
    if (this != &other)
        m_impl = other.m_impl;
    return *this;
}

// A moved-from value is left as an empty value, never without its state.
Value::Value(Value&& other) noexcept : m_impl(EmptyImpl())
{
    std::swap(m_impl, other.m_impl);
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other)
        std::swap(m_impl, other.m_impl);
    return *this;
}

Value::~Value() = default;

Value& Value::operator=(double siValue)
{
    const int units = m_impl->units;
    Blank().SetNumber(siValue, units);
    return *this;
}

Value Value::MakeInteger(int value)
{
    Value v;
    v.SetIntValue(value);
    return v;
}

Value Value::MakeString(const AString& text)
{
    Value v;
    v.SetStringValue(text);
    return v;
}

bool Value::EvaluateQuantity(ExprQuantity& result, AString& error) const
{
    const Impl& d = *m_impl;
    result = ExprQuantity();
    switch (d.kind) {
    case Impl::kNumber:
        result.value = d.si;
        result.units = d.units;
        result.dimension = QuantityDimension::OfUnits(d.units);
        return true;
    case Impl::kInteger:
        result.value = d.intValue;
        return true;
    case Impl::kString:
        result.isText = true;
        result.text = d.Text();
        return true;
    case Impl::kExpression:
        break;
    }
    if (!d.Expr()) {
        error = d.ParseError() ? *d.ParseError() : AString();
        return false;
    }
    if (!d.Expr()->Evaluate(result, error))
        return false;
    if (!result.isText && result.units == Units::kNoUnits && d.units != Units::kNoUnits) {
        // A pure-number result is read in the value's own unit.
        result.value *= Units::ConvertToSI(1.0, d.units);
        result.units = d.units;
        result.dimension = QuantityDimension::OfUnits(d.units);
        return true;
    }
    // An expression of a length that comes out as an angle or an area ("r"
    // with r = 30deg) is no length: read as SI it would be a wrong size.
    if (Units::GetUnitType(d.units) != Units::kNoUnitType) {
        AString mismatch = UnitKindMismatch(d.Text(), result, d.units);
        if (!mismatch.empty()) {
            error = std::move(mismatch);
            return false;
        }
    }
    return true;
}

bool Value::EvaluateComplex(double& re, double& im, AString& error) const
{
    ExprQuantity q;
    if (!EvaluateQuantity(q, error))
        return false;
    if (q.isText) {
        error = L"The value is a text, not a number";
        return false;
    }
    re = q.value.real();
    im = q.value.imag();
    return true;
}

bool Value::Evaluate(double& siValue, AString& error) const
{
    double im = 0.0;
    return EvaluateComplex(siValue, im, error);
}

double Value::GetValue() const
{
    double v = 0.0;
    AString error;
    return Evaluate(v, error) ? v : 0.0;
}

int Value::GetIntValue() const
{
    if (m_impl->kind == Impl::kInteger)
        return m_impl->intValue;
    double v = std::round(GetValue());
    if (!(v >= INT_MIN))
        return v != v ? 0 : INT_MIN;
    if (v > INT_MAX)
        return INT_MAX;
    return static_cast<int>(v);
}

int Value::GetUnits() const
{
    return m_impl->units;
}

int Value::GetExplicitUnits() const
{
    switch (m_impl->kind) {
    case Impl::kNumber: return m_impl->units;
    case Impl::kExpression: {
        // The unit written for the whole text ("(w+2)mm"), else the unit the
        // expression was given in ("w" entered in millimetres); kNoUnits for neither.
        int written = m_impl->Expr() ? m_impl->Expr()->GetExplicitUnits() : Units::kNoUnits;
        return written != Units::kNoUnits ? written : m_impl->units;
    }
    default: return Units::kNoUnits;
    }
}

int Value::GetUnitType() const
{
    return Units::GetUnitType(m_impl->units);
}

AString Value::GetValueText() const
{
    const Impl& d = *m_impl;
    switch (d.kind) {
    case Impl::kNumber: {
        AString text;
        AppendNumberWithUnit(text, d.si, d.units);
        return text;
    }
    case Impl::kInteger: return AString(std::to_wstring(d.intValue));
    case Impl::kString: return Quote(d.Text());
    case Impl::kExpression: return d.Text();
    }
    return AString();
}

void Value::AppendValueText(AString& out) const
{
    const Impl& d = *m_impl;
    switch (d.kind) {
    case Impl::kNumber: AppendNumberWithUnit(out, d.si, d.units); return;
    case Impl::kString: AppendQuote(out, d.Text()); return;
    default: out += GetValueText();
    }
}

AString Value::GetValueTextWithoutUnits() const
{
    const Impl& d = *m_impl;
    switch (d.kind) {
    case Impl::kNumber: return FormatNumber(Units::ConvertFromSI(d.si, d.units));
    case Impl::kExpression: return d.Expr() ? d.Expr()->GetTextWithoutUnits() : d.Text();
    default: return GetValueText();
    }
}

int Value::GetParameterType() const
{
    switch (m_impl->kind) {
    case Impl::kString: return val::kText;
    case Impl::kInteger: return val::kInteger;
    default: return val::kReal;
    }
}

bool Value::IsNumber() const
{
    return m_impl->kind == Impl::kNumber || m_impl->kind == Impl::kInteger;
}

bool Value::IsInteger() const
{
    return m_impl->kind == Impl::kInteger;
}

bool Value::IsString() const
{
    return m_impl->kind == Impl::kString;
}

AString Value::StringValue() const
{
    return m_impl->kind == Impl::kString ? m_impl->Text() : AString();
}

namespace {
// Whether a name of an expression refers to a variable: "PI" is the
// constant unless a variable of that name is in scope.
bool NamesVariable(const AString& name)
{
    Variable* variable = nullptr;
    return !name.EqualsNoCase(L"PI") || VariableScope::Resolve(name, variable);
}
} // namespace

bool Value::IsConstant() const
{
    if (m_impl->kind != Impl::kExpression || !m_impl->Expr())
        return true;
    const std::vector<AString>& names = m_impl->Expr()->GetLabels();
    return std::none_of(names.begin(), names.end(), NamesVariable);
}

std::shared_ptr<const Expression> Value::GetExpression() const
{
    return m_impl->kind == Impl::kExpression ? m_impl->Expr() : nullptr;
}

namespace {

// Checks that every name of the expression resolves in the scope in force,
// giving the value parser the chance to make missing variables.
bool CheckNames(const Expression& expression, AString& error)
{
    for (const AString& name : expression.GetLabels()) {
        Variable* variable = nullptr;
        Value value;
        if (VariableScope::Resolve(name, variable, value) || name.EqualsNoCase(L"PI"))
            continue;
        IValueParser* parser = ParserHook();
        if (parser && parser->OnUndefinedVariable(name) && VariableScope::Resolve(name, variable, value))
            continue;
        error = AString::Format(L"Undefined variable '%ls'", name.c_str());
        return false;
    }
    return true;
}

} // namespace

bool Value::SetValueText(const AString& text, int units)
{
    AString error;
    return SetValueText(text, units, error);
}

bool Value::SetValueText(const AString& rawText, int units, AString& error)
{
    // The text is read as it stands unless it has spaces to trim or is
    // this value's own (which the reset below clears).
    const bool padded = !rawText.empty() && (std::iswspace(rawText.front()) || std::iswspace(rawText.back()));
    const bool own = &rawText == &m_impl->Text() || &rawText == m_impl->ParseError().get();
    const AString trimmed = padded || own ? rawText.Trimmed() : AString();
    const AString& text = padded || own ? trimmed : rawText;
    Impl& d = Blank();
    d.units = units;
    double number = 0.0;
    int explicitUnits = Units::kNoUnits;
    if (ReadPlainNumber(text, number, explicitUnits)) {
        const int u = explicitUnits != Units::kNoUnits ? explicitUnits : units;
        d.SetNumber(Units::ConvertToSI(number, u), u);
        return true;
    }
    // The empty text literal (a record's empty material, say), as the
    // parser reads it.
    if (text.size() == 2 && text[0] == L'"' && text[1] == L'"') {
        d.kind = Impl::kString;
        return true;
    }
    AString parseError;
    std::shared_ptr<const Expression> expression = Expression::Parse(text, units, parseError);
    if (!expression) {
        d.kind = Impl::kExpression;
        d.Words().text = text;
        d.Words().parseError = std::make_shared<const AString>(parseError);
        error = parseError;
        if (IValueParser* parser = ParserHook())
            parser->OnParseError(parseError);
        return false;
    }
    AString string;
    if (expression->IsText(string)) {
        d.kind = Impl::kString;
        d.Words().text = string;
        return true;
    }
    if (expression->IsPlainNumber(number, explicitUnits)) {
        int u = explicitUnits != Units::kNoUnits ? explicitUnits : units;
        d.SetNumber(Units::ConvertToSI(number, u), u);
        return true;
    }
    d.kind = Impl::kExpression;
    d.Words().text = text;
    d.Words().expression = expression;
    bool ok = true;
    if (VariableScope::IsInForce() && !CheckNames(*expression, error)) {
        ok = false;
        if (IValueParser* parser = ParserHook())
            parser->OnParseError(error);
    }
    if (units == Units::kNoUnits) {
        // Take the unit the result carries in the scope in force ("10mm/2mm"
        // is a pure number); when it cannot be evaluated yet, the unit written
        // at the end of the text.
        int inferred = Units::kNoUnits;
        ExprQuantity q;
        AString ignored;
        if (expression->Evaluate(q, ignored)) {
            if (!q.isText && CarriesRealUnit(q.units))
                inferred = q.units;
        } else {
            inferred = expression->GetTrailingUnits();
        }
        if (inferred != Units::kNoUnits) {
            d.units = inferred;
            AString ignored;
            if (auto reparsed = Expression::Parse(text, inferred, ignored))
                d.Words().expression = reparsed;
        }
    }
    return ok;
}

void Value::SetIntValue(int value)
{
    Impl& d = Blank();
    d.kind = Impl::kInteger;
    d.intValue = value;
}

void Value::SetStringValue(const AString& text)
{
    AString kept = text; // the text may be this value's own
    Impl& d = Blank();
    d.kind = Impl::kString;
    d.Words().text = std::move(kept);
}

void Value::SetValue(double siValue, int units)
{
    Blank().SetNumber(siValue, units);
}

void Value::SetUnits(int units)
{
    Impl& d = Own();
    d.units = units;
    if (d.kind == Impl::kExpression && d.Expr()) {
        AString ignored;
        if (auto reparsed = Expression::Parse(d.Text(), units, ignored))
            d.Words().expression = reparsed;
    }
}

std::vector<AString> Value::GetReferencedVariables() const
{
    std::vector<AString> names;
    if (m_impl->kind != Impl::kExpression || !m_impl->Expr())
        return names;
    for (const AString& name : m_impl->Expr()->GetLabels())
        if (NamesVariable(name))
            names.push_back(name);
    return names;
}

void Value::GetReferencedVariables(std::vector<Variable*>& variables) const
{
    if (m_impl->kind != Impl::kExpression || !m_impl->Expr())
        return;
    for (const AString& name : m_impl->Expr()->GetLabels()) {
        Variable* variable = nullptr;
        if (VariableScope::Resolve(name, variable) && variable)
            variables.push_back(variable);
    }
}

bool Value::operator==(const Value& other) const
{
    const Impl& a = *m_impl;
    const Impl& b = *other.m_impl;
    if (a.kind != b.kind || a.units != b.units)
        return false;
    switch (a.kind) {
    case Impl::kNumber: return a.si == b.si;
    case Impl::kInteger: return a.intValue == b.intValue;
    default: return a.Text() == b.Text();
    }
}

ValueStorage Value::GetStorage() const
{
    const Impl& d = *m_impl;
    ValueStorage s;
    s.units = d.units;
    switch (d.kind) {
    case Impl::kNumber:
        s.isNumber = true;
        s.siValue = d.si;
        break;
    case Impl::kInteger:
        s.isNumber = true;
        s.isInteger = true;
        s.siValue = d.intValue;
        break;
    case Impl::kString:
        s.isNumber = false;
        s.text = Quote(d.Text());
        break;
    case Impl::kExpression:
        s.isNumber = false;
        s.text = d.Text();
        break;
    }
    return s;
}

Value Value::FromStorage(const ValueStorage& storage)
{
    Value v;
    Impl& d = v.Own();
    if (storage.isNumber) {
        if (storage.isInteger && storage.siValue >= INT_MIN && storage.siValue <= INT_MAX) {
            v.SetIntValue(static_cast<int>(storage.siValue));
            d.units = storage.units;
        } else {
            d.SetNumber(storage.siValue, storage.units);
        }
        return v;
    }
    // An expression is restored as stored: its unit is not inferred again and
    // its names are not checked against the scope in force.
    AString text = storage.text.Trimmed();
    d.units = storage.units;
    AString error;
    std::shared_ptr<const Expression> expression = Expression::Parse(text, storage.units, error);
    AString string;
    double number = 0.0;
    int explicitUnits = Units::kNoUnits;
    if (expression && expression->IsText(string)) {
        v.SetStringValue(string);
        d.units = storage.units;
    } else if (expression && expression->IsPlainNumber(number, explicitUnits)) {
        int u = explicitUnits != Units::kNoUnits ? explicitUnits : storage.units;
        d.SetNumber(Units::ConvertToSI(number, u), u);
    } else {
        d.kind = Impl::kExpression;
        d.Words().text = text;
        d.Words().expression = expression;
        if (!expression)
            d.Words().parseError = std::make_shared<const AString>(error);
    }
    return v;
}

AString Value::GetValueTextOf(const ValueStorage& storage)
{
    // As FromStorage makes it: a number that is no integer in range.
    const bool asInteger = storage.isInteger && storage.siValue >= INT_MIN && storage.siValue <= INT_MAX;
    if (storage.isNumber && !asInteger) {
        AString text;
        AppendNumberWithUnit(text, storage.siValue, storage.units);
        return text;
    }
    return FromStorage(storage).GetValueText();
}

bool Value::SetNumberFormat(const AString& format)
{
    if (!IsValidNumberFormat(format))
        return false;
    NumberFormat() = format;
    IsDefaultNumberFormat() = format == kDefaultNumberFormat;
    return true;
}

AString Value::GetNumberFormat()
{
    return NumberFormat();
}

IValueParser* Value::SetValueParser(IValueParser* parser)
{
    IValueParser* previous = ParserHook();
    ParserHook() = parser;
    return previous;
}

IValueParser* Value::GetValueParser()
{
    return ParserHook();
}
