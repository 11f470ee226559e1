#pragma once
// CDialogUtility: turns the texts typed into dialog fields into Values. A
// text is a number, a number with a unit ("2mm", "90deg"), a design
// variable or an expression over design variables; names resolve against
// the design's variables while the text is read. Each parse insists on the
// kind of unit its field needs (length, angle, none) and, with `report`,
// tells the user what went wrong in a warning box; without it, problems are
// dropped and only the result tells (dialogs test texts silently while the
// user types).
//
// DesktopMessageQueue: the messages pending for the user. Reading a text
// posts its problems (syntax error, unknown variable) here; they are shown
// or discarded by the next CheckMessages.
#include <vector>

#include "halvane/AString.h"
#include "halvane/Value.h"

class ISolidra;

class DesktopMessageQueue {
public:
    void Post(const AString& text) { m_pending.push_back(text); }
    size_t GetCount() const { return m_pending.size(); }
    const std::vector<AString>& GetPending() const { return m_pending; }
    // Shows every pending message in one warning box and empties the queue.
    void ShowQueued();
    void Discard() { m_pending.clear(); }
    // Shows one text at once in a warning box.
    static void ShowText(const AString& text);

private:
    std::vector<AString> m_pending;
};

class CDialogUtility {
public:
    CDialogUtility() = default;
    explicit CDialogUtility(ISolidra* editor) : m_editor(editor) {}
    virtual ~CDialogUtility() = default;

    void SetEditor(ISolidra* editor) { m_editor = editor; }
    ISolidra* GetEditor() const { return m_editor; }

    static const wchar_t* const kInvalidAngleUnits;  // "Invalid units type for angle!"
    static const wchar_t* const kInvalidLengthUnits; // "Invalid units type for length!"
    static const wchar_t* const kInvalidUnits;       // "Invalid units!"

    // True when no message is pending; otherwise shows them (report) or
    // discards them, and answers false.
    bool CheckMessages(bool report);
    void ReportInvalidAngleUnits() const;
    void ReportInvalidLengthUnits() const;
    void ReportInvalidUnits() const;

    // A value of an angle unit; a bare number is in degrees.
    bool ParseAngle(const AString& text, Value& value, bool report);
    // A value of a length unit; a bare number is in the model's length unit.
    bool ParseLength(const AString& text, Value& value, bool report);
    // A value without unit (counts, factors).
    bool ParseUnitlessValue(const AString& text, Value& value, bool report);
    // A value of a length or angle unit, or without unit kind of its own
    // (unit type 15 of the core library).
    bool ParseDimensionValue(const AString& text, Value& value, bool report);
    // An equation text; a unit of another kind is reported (with `report`)
    // but does not fail it: the equation dialogs test the expression further.
    bool ParseEquationExpression(const AString& text, Value& value, bool report);

    // Whether the value, evaluated with the design's variables, is a length
    // the model takes for zero (false without a design).
    bool IsDimensionZero(const Value& value) const;
    // The model's length unit (millimetres without a design).
    int GetModelLengthUnits() const;
    DesktopMessageQueue& GetMessageQueue() { return m_queue; }

private:
    // Reads the text in `units` with the design's variables in scope;
    // problems go to the queue. False when the text did not parse.
    bool ReadText(const AString& text, int units, Value& value, bool intrinsic);
    // Angle and length: a bare number takes `bareUnits`; the unit type must be `unitType`.
    bool ParseWithUnitType(const AString& text, Value& value, bool report, int unitType, int bareUnits);

    ISolidra* m_editor = nullptr;
    DesktopMessageQueue m_queue;
};
