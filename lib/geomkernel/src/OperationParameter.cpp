/*
 * Adapts Values to a change of unit and supplies the common ground of parameter records: a
 * geometry manager, a kernel version, their exchange with a block, axis and plane words, and
 * messages. A unit change enters at ScaleValueForUnitChange, which sends plain numbers and
 * expressions down separate paths and leaves strings alone. A record takes its version from the
 * manager when built, may read another from a block, and can be brought up to date later. Derived
 * records reuse ExchangeBaseItems before exchanging their own items, and call MissingManager
 * before they use the manager.
 */
#include "geomkernel/OperationParameter.h"

#include <cmath>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"
#include "halvane/Expression.h"
#include "halvane/Units.h"
#include "halvane/Message.h"

namespace {
const AString kKernelVersionKey = L"KernelVersion";
}

namespace {

// A rescaled factor this close to 1 is taken as 1: the text is given back
// as it was before a rescale and its inverse.
constexpr double kUnitFactorTolerance = 1e-12;

// Fourteen significant digits round a factor by at most about 5e-14 of its size, well inside
// kUnitFactorTolerance. 1/25.4 is written as 0.039370078740157, and that times 25.4 still counts
// as 1, so the inverse rescale is recognised.
AString FormatFactor(double factor)
{
    return AString::Format(L"%.14g", factor);
}

// The value's text with every length written in it `factor` times as long
// and its variables as they are: rescaled(text, factor) in the value's own
// unit, a former rescaled() taken into one, and none left for a factor of 1.
// Kept on purpose in place of rescaling each number of the text: that would
// turn variables into numbers, and a change there and back would not give
// the text it started from.
void WrapRescaled(Value& value, const Expression& expression, double factor)
{
    // IsRescaled receives the text and the factor by reference: for a wrapped text it hands back
    // what was wrapped and the factor used. "a+5mm" rescaled by 2 and then by 3 thus ends as one
    // call with factor 6, not as two nested calls.
    AString inner = value.GetValueText();
    double before = 1.0;
    if (expression.IsRescaled(inner, before))
        factor *= before;
    // The unit is read before the text is set and passed back with it, so that wrapping changes
    // the text alone.
    const int units = value.GetUnits();
    if (std::fabs(factor - 1.0) <= kUnitFactorTolerance)
        value.SetValueText(inner, units);
    else
        value.SetValueText(AString(kRescaledFunctionName) + L"(" + inner + L", " + FormatFactor(factor) + L")", units);
}

// A number in the old unit is multiplied and moves to the new unit; a number in another unit is
// multiplied only.
void RescaleNumber(int fromUnits, int toUnits, Value& value, double factor)
{
    if (value.GetUnits() == fromUnits)
        value.SetValue(value.GetValue() * factor, toUnits);
    else
        value = value.GetValue() * factor;
}

// Picks the least intrusive rewrite of the text that scales it: swap the unit, swap the units
// written inside it, or wrap the whole in a rescaled call. The wrap is the last resort because it
// makes the text longer.
void RescaleExpression(int fromUnits, int toUnits, Value& value, double factor)
{
    const int explicitUnits = value.GetExplicitUnits();
    const std::shared_ptr<const Expression> expression = value.GetExpression();
    // The brackets make the factor apply to the whole text: "1+x" with factor 2 becomes "(1+x)*2",
    // whereas "1+x*2" would scale x alone. The unit swap needs no factor in the text.
    if (explicitUnits == Units::kNoUnits || !expression) {
        // No unit to scale with (a direction component): the number scales.
        if (explicitUnits == fromUnits)
            value.SetValueText(value.GetValueTextWithoutUnits(), toUnits);
        else
            value.SetValueText(L"(" + value.GetValueTextWithoutUnits() + L")*" + FormatFactor(factor), explicitUnits);
    } else if (explicitUnits == fromUnits && expression->WritesLengthsOnlyIn(fromUnits)) {
        // Every length written is in the old unit: writing the new one scales them.
        value.SetValueText(expression->GetTextWithoutUnitsReplacing(fromUnits, toUnits), toUnits);
    } else {
        WrapRescaled(value, *expression, factor);
    }
}

// Keeps the size of an expression while its unit changes, by fixing the old unit in the text:
// "a+b" in mm becomes "(a+b)mm", held in the new unit. Values in a unit other than the old one, or
// in none, stay as they are.
void ConvertExpression(int fromUnits, int toUnits, Value& value)
{
    const int explicitUnits = value.GetExplicitUnits();
    if (explicitUnits != fromUnits || explicitUnits == Units::kNoUnits)
        return;
    const std::shared_ptr<const Expression> expression = value.GetExpression();
    if (expression && expression->GetExplicitUnits() == fromUnits) {
        value.SetUnits(toUnits); // "(text)mm" already reads as a value in mm
        return;
    }
    const AString unitText = Units::GetUnitString(fromUnits);
    if (unitText.empty())
        return; // no unit to write: the value keeps its unit and its size
    value.SetValueText(L"(" + value.GetValueText() + L")" + unitText, toUnits);
}

} // namespace

// With rescale, factor is applied to numbers and expressions. Without it, factor is not used: a
// number in the old unit is passed on unchanged under the new unit, and an expression goes to
// ConvertExpression.
void ScaleValueForUnitChange(int fromUnits, int toUnits, bool rescale, Value& value, double factor)
{
    if (value.IsNumber()) {
        if (rescale)
            RescaleNumber(fromUnits, toUnits, value, factor);
        else if (value.GetUnits() == fromUnits)
            value.SetValue(value.GetValue(), toUnits);
    } else if (!value.IsString()) {
        if (rescale)
            RescaleExpression(fromUnits, toUnits, value, factor);
        else
            ConvertExpression(fromUnits, toUnits, value);
    }
}

// Without a manager the version is -1, which AdjustKernelVersion raises to 1 at the next exchange.
COperationParameter::COperationParameter(IBasicGeometryManager* manager)
    : m_pBasicGeomManager(manager), m_kernelVersion(manager ? manager->GetNativeKernelVersionID() : -1)
{
}

// The copy shares the manager of the source and keeps its version, even if the manager has a newer
// one by now.
COperationParameter::COperationParameter(const COperationParameter& other)
    : MUndoableObject(other),
      io::CStreamio_block_object(other),
      m_pBasicGeomManager(other.m_pBasicGeomManager),
      m_kernelVersion(other.m_kernelVersion)
{
}

COperationParameter::~COperationParameter() = default;

COperationParameter* COperationParameter::Clone() const
{
    return CreateCopy();
}

// Takes over the version only. The manager is not copied but expected to be the same on both
// sides, so a record with another manager has to go through AssignFrom. An object of another type
// leaves this one unchanged.
void COperationParameter::CopyFrom(const MUndoableObject& other)
{
    const auto* params = dynamic_cast<const COperationParameter*>(&other);
    TAV_ASSERT_TEXT(params, "params");
    if (!params)
        return;
    TAV_ASSERT(m_pBasicGeomManager == params->m_pBasicGeomManager);
    m_kernelVersion = params->m_kernelVersion;
}

void COperationParameter::RemapIDs(const ISolidraIDMap& map) {}

// The base has no Value of its own to offer; a derived record such as CPlaneParameters appends its
// members.
void COperationParameter::GetValueList(std::vector<Value*>& values) {}

// Keeps the version at 1 or more after an exchange, whether it came from the block, the manager or
// the constructor's -1.
void COperationParameter::AdjustKernelVersion()
{
    if (m_kernelVersion <= 0)
        m_kernelVersion = 1;
}

// The version is exchanged outside scripting only. When a block being read lacks the key, that is
// no error: the manager's stored version is used, or 0 without a manager, which the adjustment
// below turns into 1.
io::ReadError COperationParameter::ExchangeBaseItems(io::CBlock& block, bool reading)
{
    io::CReadError status;
    if (!IsInScripting()) {
        io::ReadError s = io::DoDataExchange(block, reading, kKernelVersionKey, m_kernelVersion);
        if (reading && s == io::kKeyNotFound)
            m_kernelVersion = m_pBasicGeomManager ? m_pBasicGeomManager->GetStoredNativeKernelVersionID() : 0;
        else
            status += s;
    }
    AdjustKernelVersion();
    return status;
}

// Derived records call ExchangeBaseItems from their own exchange instead of this method, so that
// the error is recorded once, for the complete status.
io::ReadError COperationParameter::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = ExchangeBaseItems(block, reading);
    RecordError(status);
    return status;
}

COperationParameter& COperationParameter::AssignFrom(const COperationParameter& other)
{
    // The manager has to be set before CopyFrom, which asserts that both records have the same
    // one. CopyFrom then runs as overridden by the derived record and brings its members along;
    // CPlaneParameters::CreateCopy depends on that.
    m_pBasicGeomManager = other.m_pBasicGeomManager;
    m_kernelVersion = other.m_kernelVersion;
    CopyFrom(other);
    return *this;
}

// Without a manager there is nothing to compare with, and the version counts as not current.
bool COperationParameter::IsKernelVersionCurrent() const
{
    if (MissingManager())
        return false;
    return m_kernelVersion == m_pBasicGeomManager->GetNativeKernelVersionID();
}

// Returns true only if the version changed. False means that it was current already or that there
// is no manager.
bool COperationParameter::UpdateKernelVersion()
{
    if (MissingManager())
        return false;
    const int current = m_pBasicGeomManager->GetNativeKernelVersionID();
    if (m_kernelVersion == current)
        return false;
    m_kernelVersion = current;
    return true;
}

// A number outside 0 to 2 gives an empty text, which AxisFromString does not accept.
AString COperationParameter::AxisToString(int axis)
{
    switch (axis) {
    case 0: return L"X";
    case 1: return L"Y";
    case 2: return L"Z";
    default: return AString();
    }
}

// Upper and lower case are equal here: "y" gives 1. An unknown word posts a message and leaves
// axis untouched.
io::ReadError COperationParameter::AxisFromString(const AString& text, int& axis) const
{
    static const wchar_t* const words[] = {L"X", L"Y", L"Z"};
    for (int i = 0; i < 3; ++i) {
        if (text.CompareNoCase(words[i]) == 0) {
            axis = i;
            return io::kNoError;
        }
    }
    PostMessage(GetDesktopMessageManager(), kMsgUnknownAxisWord, {GetBlockName(), text});
    return io::kUnknownWord;
}

// The number is not that of the axis normal to the plane: 0 is XY, whose normal is Z, which is
// axis 2. An unknown number gives "Dummy", which PlaneFromString refuses.
AString COperationParameter::PlaneToString(int plane)
{
    switch (plane) {
    case 0: return L"XY";
    case 1: return L"YZ";
    case 2: return L"ZX";
    default: return L"Dummy";
    }
}

// Matches like AxisFromString, but its message goes out with context -1 rather than the record's
// own context code and block name.
io::ReadError COperationParameter::PlaneFromString(const AString& text, int& plane) const
{
    static const wchar_t* const words[] = {L"XY", L"YZ", L"ZX"};
    for (int i = 0; i < 3; ++i) {
        if (text.CompareNoCase(words[i]) == 0) {
            plane = i;
            return io::kNoError;
        }
    }
    PostRecordMessage(GetDesktopMessageManager(), kMsgInvalidPlane, -1);
    return io::kUnknownWord;
}

// Without a message manager the message is dropped silently, so callers need not test for one. The
// arguments are numbered from 0 in list order, and that order has to suit the message text.
void COperationParameter::PostRecordMessage(IMessageManager* messageManager, int messageID, int context,
                                            std::initializer_list<AString> args)
{
    if (!messageManager)
        return;
    TarvexMessage message(kRecordMessageSeverity, kGeometryMessageCatalog, messageID, context, 6,
                          MessageManagerStrings::kNullStr, MessageManagerStrings::kNullStr, false);
    int index = 0;
    for (const AString& arg : args)
        message.AddArg(arg, index++);
    messageManager->AddMessage(message);
}

void COperationParameter::PostMessage(IMessageManager* messageManager, int messageID,
                                      std::initializer_list<AString> args) const
{
    PostRecordMessage(messageManager, messageID, GetMessageContextCode(), args);
}

// An empty list counts as all real. The pointers must not be null.
bool COperationParameter::AreAllReal(std::initializer_list<const Value*> values)
{
    for (const Value* v : values) {
        if (v->GetParameterType() != val::kReal)
            return false;
    }
    return true;
}

// Asserts as well as returning the answer, so a missing manager is reported while the caller can
// still leave in an orderly way.
bool COperationParameter::MissingManager() const
{
    TAV_ASSERT_TEXT(m_pBasicGeomManager, "ibgm");
    return m_pBasicGeomManager == nullptr;
}

// Needs a manager: callers check MissingManager first.
bool COperationParameter::IsDimensionZero(const Value& value) const
{
    return m_pBasicGeomManager->IsDimensionZero(value);
}

// Exchanges an axis number as its word. isValid is only ever set to false, so a caller sets it to
// true beforehand and can pass one flag through several exchanges. An unknown word also adds its
// error to the status.
io::ReadError ExchangeAxisWord(const COperationParameter& record, io::CBlock& block, bool reading, const AString& key,
                               int& axis, bool* isValid)
{
    io::CReadError status;
    AString word = COperationParameter::AxisToString(axis);
    status += io::DoDataExchange(block, reading, key, word);
    if (reading) {
        io::ReadError parsed = record.AxisFromString(word, axis);
        if (parsed != io::kNoError) {
            if (isValid)
                *isValid = false;
            status += parsed;
        }
    }
    return status;
}

io::ReadError ExchangePartID(io::CBlock& block, bool reading, const AString& key, int& partID)
{
    // The ID travels as a long, and partID is replaced only after a successful read, so a failed
    // one keeps the former ID.
    long value = partID;
    io::ReadError status = io::DoDataExchangeID(block, reading, key, value);
    if (reading && status == io::kNoError)
        partID = static_cast<int>(value);
    return status;
}
