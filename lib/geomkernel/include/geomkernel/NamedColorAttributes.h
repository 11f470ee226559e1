#pragma once
// The name and display colour of a plane or a point, stored as the block
// "Attributes" with "Name" and "Color"; the colour is packed as 0x00RRGGBB
// and stored as the text "(r g b)".
#include "halvane/AString.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/UndoableObject.h"

class CNamedColorAttributes : public MUndoableObject, public io::CStreamio_block_object {
public:
    const AString& GetName() const { return m_name; }
    void SetName(const AString& name) { m_name = name; }
    // The packed colour.
    int GetPackedColor() const { return m_color; }
    void SetPackedColor(int color) { m_color = color; }
    // The three bytes of the packed colour.
    void GetColor(short& red, short& green, short& blue) const;
    // Each component 0 to 255: colour = red * 65536 + green * 256 + blue.
    void SetColor(int red, int green, int blue);
    // "(r g b)".
    AString GetColorString() const;
    // Splits at "(", " " and ")" and reads the first three pieces as numbers;
    // a missing piece or one that is not a number reports the assertion and
    // counts as 0. False when the text did not hold three numbers.
    bool SetColorFromString(const AString& text);

    AString GetBlockName() const override { return L"Attributes"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

protected:
    CNamedColorAttributes() = default;
    CNamedColorAttributes(const CNamedColorAttributes&) = default;
    CNamedColorAttributes& operator=(const CNamedColorAttributes& other);
    // Copies name and colour when the other is of exactly this class;
    // otherwise reports the assertion `assertText` and copies nothing.
    void CopyFromSameClass(const MUndoableObject& other, const char* assertText);

    AString m_name;
    // Black until the creator sets a colour.
    int m_color = 0;
};

// Splits a colour text "(r g b)" (parentheses and blanks optional) into its
// three components; a missing or non-numeric component is 0 and reports the
// assertion. Components are held to 0 to 255. True when all three read.
bool ParseColorText(const AString& text, int& red, int& green, int& blue);
