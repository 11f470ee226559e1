#pragma once
// The rows of the host's property window and the clients behind some of
// them.
//
// PropFlag: the 24 flag bits a row carries (3 read-only, 8 an ordinary
// editable row, 11 added on single-value dimension rows, 15 set by the
// window on a row the user changed; 21 and 22 mark changes the servers
// leave alone). A bit of 24 or more is refused.
//
// Property: one named row. Its kinds are text, value (a Value with units or
// an expression), point (three Values), menu (choices and a selected one),
// check box, number and button (a client that opens a dialog and holds the
// row's value). A row writes its value into a script block and reads it back
// from one, so that a recorded property change replays: text, value and menu
// rows as "Value" (a text), a point as "X", "Y", "Z", a check box and a
// number as "Value", a button as its client's named elements.
//
// Reading a value row's text checks it as the window does: it must parse in
// the variable name spaces in force, name only variables they hold, and be
// of the row's unit kind (a bare number takes the row's unit).
#include <bitset>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/Value.h"

class ScriptArgInfo;

class PropFlag {
public:
    static constexpr int kReadOnly = 3;
    static constexpr int kEditable = 8;
    static constexpr int kDimension = 11;
    static constexpr int kChanged = 15;
    static constexpr int kSkipA = 21;
    static constexpr int kSkipB = 22;
    static constexpr int kBitCount = 24;

    PropFlag() = default;
    PropFlag(std::initializer_list<int> bits);
    // False (nothing set) for a bit outside 0..23.
    bool Set(int bit);
    void Clear(int bit);
    bool Has(int bit) const { return bit >= 0 && bit < kBitCount && m_bits.test(size_t(bit)); }
    bool IsEmpty() const { return m_bits.none(); }
    bool operator==(const PropFlag& other) const { return m_bits == other.m_bits; }
    bool operator!=(const PropFlag& other) const { return !(*this == other); }

private:
    std::bitset<kBitCount> m_bits;
};

class IEditPropClient {
public:
    virtual ~IEditPropClient() = default;
    virtual std::unique_ptr<IEditPropClient> Clone() const = 0;
    // The choices the row offers beside typing; their count.
    virtual int GetChoices(std::vector<AString>& choices) { return 0; }
};

class IEditTextPropClient : public IEditPropClient {
public:
    // Opens the client's chooser on the text; true (text changed) when accepted.
    virtual bool EditText(AString& text) = 0;
};

class IButtonPropClient {
public:
    virtual ~IButtonPropClient() = default;
    // Opens the client's dialog; the client itself when accepted, null when cancelled.
    virtual IButtonPropClient* EditValue(void* window) = 0;
    virtual IButtonPropClient* DoButtonAction(void* window, bool flag) { return EditValue(window); }
    virtual void GetButtonText(AString& text) const = 0;
    virtual bool HasOwnValue() const { return false; }
    virtual std::unique_ptr<IButtonPropClient> Clone() const { return nullptr; }
    virtual void CopyFrom(const IButtonPropClient& other) {}
    // Adds the client's value as named elements.
    virtual void GetScriptArgs(io::CBlock& arguments) const {}
    // Reads the named elements present; true.
    virtual bool SetFromScriptArgs(const io::CBlock& arguments) { return true; }
};

class Property {
public:
    enum class Kind { kText, kValue, kPoint, kMenu, kCheckbox, kNumber, kButton };

    Property(const AString& name, const PropFlag& flags) : m_name(name), m_flags(flags) {}
    virtual ~Property() = default;
    virtual Kind GetKind() const = 0;
    virtual std::unique_ptr<Property> Clone() const = 0;
    // The row's value into a script block / from one; false with the reason.
    virtual void WriteScript(io::CBlock& block) const = 0;
    virtual bool ReadScript(const io::CBlock& block, AString& error) = 0;

    const AString& PropertyName() const { return m_name; }
    const PropFlag& GetFlags() const { return m_flags; }
    PropFlag& GetFlags() { return m_flags; }
    bool IsReadOnly() const { return m_flags.Has(PropFlag::kReadOnly); }
    const AString& GetDescription() const { return m_description; }
    void SetDescription(const AString& text) { m_description = text; }

private:
    AString m_name;
    PropFlag m_flags;
    AString m_description;
};

class TextProp : public Property {
public:
    TextProp(const AString& name, const AString& text, const PropFlag& flags,
             std::unique_ptr<IEditPropClient> client = nullptr);
    TextProp(const TextProp& other);
    Kind GetKind() const override { return Kind::kText; }
    std::unique_ptr<Property> Clone() const override { return std::make_unique<TextProp>(*this); }
    void WriteScript(io::CBlock& block) const override;
    bool ReadScript(const io::CBlock& block, AString& error) override;
    const AString& GetText() const { return m_text; }
    void SetText(const AString& text) { m_text = text; }
    IEditPropClient* GetClient() const { return m_client.get(); }

private:
    AString m_text;
    std::unique_ptr<IEditPropClient> m_client;
};

class ValueProp : public Property {
public:
    ValueProp(const AString& name, const Value& value, const PropFlag& flags,
              std::unique_ptr<IEditPropClient> client = nullptr);
    ValueProp(const ValueProp& other);
    Kind GetKind() const override { return Kind::kValue; }
    std::unique_ptr<Property> Clone() const override { return std::make_unique<ValueProp>(*this); }
    void WriteScript(io::CBlock& block) const override;
    bool ReadScript(const io::CBlock& block, AString& error) override;
    // The row's value; absent when the window sent the row without one.
    const Value* GetValueBase() const { return m_value ? &*m_value : nullptr; }
    void SetValueBase(const Value& value) { m_value = value; }
    void ClearValue() { m_value.reset(); }
    IEditPropClient* GetClient() const { return m_client.get(); }
    // The text as the window reads it for a row of this unit (the unit kind
    // of `units` is required; a bare number takes `units`); false with the reason.
    static bool ParseValueText(const AString& text, int units, Value& value, AString& error);

private:
    std::optional<Value> m_value;
    std::unique_ptr<IEditPropClient> m_client;
};

class V3DPointProp : public Property {
public:
    V3DPointProp(const AString& name, const Value& x, const Value& y, const Value& z, const PropFlag& flags)
        : Property(name, flags), m_x(x), m_y(y), m_z(z)
    {
    }
    Kind GetKind() const override { return Kind::kPoint; }
    std::unique_ptr<Property> Clone() const override { return std::make_unique<V3DPointProp>(*this); }
    void WriteScript(io::CBlock& block) const override;
    bool ReadScript(const io::CBlock& block, AString& error) override;
    const Value& GetX() const { return m_x; }
    const Value& GetY() const { return m_y; }
    const Value& GetZ() const { return m_z; }
    void SetPoint(const Value& x, const Value& y, const Value& z);

private:
    Value m_x;
    Value m_y;
    Value m_z;
};

class MenuProp : public Property {
public:
    // Selected by text (none when it is no choice) or by index (none outside the choices).
    MenuProp(const AString& name, std::vector<AString> choices, const AString& selected, const PropFlag& flags);
    MenuProp(const AString& name, std::vector<AString> choices, int selected, const PropFlag& flags);
    Kind GetKind() const override { return Kind::kMenu; }
    std::unique_ptr<Property> Clone() const override { return std::make_unique<MenuProp>(*this); }
    void WriteScript(io::CBlock& block) const override;
    // "Value" must be one of the choices.
    bool ReadScript(const io::CBlock& block, AString& error) override;
    const std::vector<AString>& GetChoices() const { return m_choices; }
    // The selected choice's index, -1 when none.
    int GetMenuValue() const { return m_selected; }
    // The selected choice's text, empty when none.
    AString GetSelectedText() const;
    // False (selection unchanged) for a text that is no choice.
    bool SelectText(const AString& text);
    void SelectIndex(int index) { m_selected = index >= 0 && size_t(index) < m_choices.size() ? index : -1; }

private:
    std::vector<AString> m_choices;
    int m_selected = -1;
};

class CheckboxProp : public Property {
public:
    CheckboxProp(const AString& name, bool value, const PropFlag& flags) : Property(name, flags), m_value(value) {}
    Kind GetKind() const override { return Kind::kCheckbox; }
    std::unique_ptr<Property> Clone() const override { return std::make_unique<CheckboxProp>(*this); }
    void WriteScript(io::CBlock& block) const override;
    bool ReadScript(const io::CBlock& block, AString& error) override;
    bool GetCheckboxValue() const { return m_value; }
    void SetCheckboxValue(bool value) { m_value = value; }

private:
    bool m_value;
};

class NumberProp : public Property {
public:
    NumberProp(const AString& name, double number, bool isInteger, int units, const PropFlag& flags)
        : Property(name, flags), m_number(number), m_isInteger(isInteger), m_units(units)
    {
    }
    Kind GetKind() const override { return Kind::kNumber; }
    std::unique_ptr<Property> Clone() const override { return std::make_unique<NumberProp>(*this); }
    void WriteScript(io::CBlock& block) const override;
    bool ReadScript(const io::CBlock& block, AString& error) override;
    double GetNumber() const { return m_number; }
    void SetNumber(double number) { m_number = number; }
    bool IsInteger() const { return m_isInteger; }
    int GetUnits() const { return m_units; }

private:
    double m_number;
    bool m_isInteger;
    int m_units;
};

class ButtonProp : public Property {
public:
    ButtonProp(const AString& name, std::unique_ptr<IButtonPropClient> client, const AString& text,
               const PropFlag& flags);
    ButtonProp(const ButtonProp& other);
    Kind GetKind() const override { return Kind::kButton; }
    std::unique_ptr<Property> Clone() const override { return std::make_unique<ButtonProp>(*this); }
    void WriteScript(io::CBlock& block) const override;
    bool ReadScript(const io::CBlock& block, AString& error) override;
    IButtonPropClient* GetIButtonPropClient() const { return m_client.get(); }
    void SetIButtonPropClient(std::unique_ptr<IButtonPropClient> client) { m_client = std::move(client); }
    // The client's text when it has one, else the row's own text.
    AString GetButtonText() const;

private:
    std::unique_ptr<IButtonPropClient> m_client;
    AString m_text;
};

// A named row handed to or from a script: the block "<row name>" with the row's value.
io::CBlock WritePropertyScript(const Property& property);

// Sets the row from the texts typed into its fields (three for a point, one
// otherwise; a check box takes "1" or "true"), each value read as above;
// false with the reason, and the row unchanged, when one does not read.
bool SetPropertyFromTexts(Property& row, const std::vector<AString>& texts, AString& error);
