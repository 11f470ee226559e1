#include "solidra/DialogUtility.h"

#include "geometrycore/GeometryManager.h"

#include <optional>

#include "desktop/IDesign.h"
#include "halvane/Variables.h"
#include "mfc/Afx.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraManager.h"

const wchar_t* const CDialogUtility::kInvalidAngleUnits = L"Invalid units type for angle!";
const wchar_t* const CDialogUtility::kInvalidLengthUnits = L"Invalid units type for length!";
const wchar_t* const CDialogUtility::kInvalidUnits = L"Invalid units!";

void DesktopMessageQueue::ShowQueued()
{
    if (m_pending.empty())
        return;
    AString text;
    for (const AString& line : m_pending) {
        if (!text.empty())
            text += L"\n";
        text += line;
    }
    m_pending.clear();
    ShowText(text);
}

void DesktopMessageQueue::ShowText(const AString& text)
{
    AfxMessageBox(CString(text), MB_OK | MB_ICONWARNING);
}

namespace {

// Sends the problems found while a text is read to the queue, for the
// duration of one read; the previous parser comes back after it.
class QueueingValueParser : public IValueParser {
public:
    explicit QueueingValueParser(DesktopMessageQueue& queue) : m_queue(queue), m_previous(Value::SetValueParser(this))
    {
    }
    ~QueueingValueParser() override { Value::SetValueParser(m_previous); }
    QueueingValueParser(const QueueingValueParser&) = delete;
    QueueingValueParser& operator=(const QueueingValueParser&) = delete;

    bool OnUndefinedVariable(const AString&) override { return false; }
    void OnParseError(const AString& message) override
    {
        m_queue.Post(message);
        m_posted = true;
    }
    bool HasPosted() const { return m_posted; }

private:
    DesktopMessageQueue& m_queue;
    IValueParser* m_previous;
    bool m_posted = false;
};

} // namespace

bool CDialogUtility::CheckMessages(bool report)
{
    if (m_queue.GetCount() == 0)
        return true;
    if (report)
        m_queue.ShowQueued();
    else
        m_queue.Discard();
    return false;
}

void CDialogUtility::ReportInvalidAngleUnits() const
{
    DesktopMessageQueue::ShowText(kInvalidAngleUnits);
}

void CDialogUtility::ReportInvalidLengthUnits() const
{
    DesktopMessageQueue::ShowText(kInvalidLengthUnits);
}

void CDialogUtility::ReportInvalidUnits() const
{
    DesktopMessageQueue::ShowText(kInvalidUnits);
}

int CDialogUtility::GetModelLengthUnits() const
{
    CSolidraManager* hub = m_editor ? m_editor->GetManager() : nullptr;
    return hub ? hub->GetModelLengthUnits() : int(Units::kMillimeter);
}

bool CDialogUtility::IsDimensionZero(const Value& value) const
{
    CSolidraManager* hub = m_editor ? m_editor->GetManager() : nullptr;
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    if (!geometry)
        return false;
    VariableNameSpace names(false, true, 0);
    if (IDesign* design = hub->GetDesign())
        design->FillVariableNameSpace(names, false);
    names.SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
    return geometry->IsDimensionZero(value);
}

bool CDialogUtility::ReadText(const AString& text, int units, Value& value, bool intrinsic)
{
    // The design's variables are in scope for the read, and only they: a
    // name that is none of them is an error, not a variable made up.
    VariableNameSpace names(intrinsic, true, 0);
    CSolidraManager* hub = m_editor ? m_editor->GetManager() : nullptr;
    if (IDesign* design = hub ? hub->GetDesign() : nullptr)
        design->FillVariableNameSpace(names, false);
    names.SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
    QueueingValueParser parser(m_queue);
    Value read;
    AString error;
    const bool ok = read.SetValueText(text, units, error);
    if (!ok && !parser.HasPosted())
        m_queue.Post(error.empty() ? AString(L"Invalid value: ") + text : error);
    if (!ok)
        return false;
    value = read;
    return true;
}

bool CDialogUtility::ParseWithUnitType(const AString& text, Value& value, bool report, int unitType, int bareUnits)
{
    Value read;
    const bool ok = ReadText(text, Units::kNoUnits, read, true);
    if (!CheckMessages(report) || !ok)
        return false;
    if (read.GetUnits() == Units::kNoUnits) {
        if (!read.IsNumber())
            read = Value(); // an expression without unit is no length or angle
        else
            read = Value(Units::ConvertToSI(read.GetValue(), bareUnits), bareUnits);
    }
    if (read.GetUnits() != Units::kNoUnits && read.GetUnitType() == unitType) {
        value = read;
        return true;
    }
    if (report)
        unitType == Units::kAngle ? ReportInvalidAngleUnits() : ReportInvalidLengthUnits();
    return false;
}

bool CDialogUtility::ParseAngle(const AString& text, Value& value, bool report)
{
    return ParseWithUnitType(text, value, report, Units::kAngle, Units::kDegree);
}

bool CDialogUtility::ParseLength(const AString& text, Value& value, bool report)
{
    return ParseWithUnitType(text, value, report, Units::kLength, GetModelLengthUnits());
}

bool CDialogUtility::ParseUnitlessValue(const AString& text, Value& value, bool report)
{
    Value read;
    const bool ok = ReadText(text, Units::kNoUnits, read, true);
    if (!CheckMessages(report) || !ok)
        return false;
    if (read.GetUnits() == Units::kNoUnits) {
        value = read;
        return true;
    }
    if (report)
        ReportInvalidUnits();
    return false;
}

bool CDialogUtility::ParseDimensionValue(const AString& text, Value& value, bool report)
{
    Value read;
    const bool ok = ReadText(text, Units::kNoUnits, read, true);
    if (!CheckMessages(report) || !ok)
        return false;
    const int type = read.GetUnits() == Units::kNoUnits ? int(Units::kNoUnitType) : read.GetUnitType();
    if (type == Units::kLength || type == Units::kAngle || type == Units::kNoUnitType) {
        value = read;
        return true;
    }
    if (report)
        ReportInvalidUnits();
    return false;
}

bool CDialogUtility::ParseEquationExpression(const AString& text, Value& value, bool report)
{
    Value read;
    const bool ok = ReadText(text, Units::kNoUnits, read, true);
    const bool clean = CheckMessages(report);
    if (!ok || !clean)
        return false;
    const int type = read.GetUnits() == Units::kNoUnits ? int(Units::kNoUnitType) : read.GetUnitType();
    if (type != Units::kLength && type != Units::kAngle && type != Units::kNoUnitType && report)
        ReportInvalidUnits();
    value = read;
    return true;
}
