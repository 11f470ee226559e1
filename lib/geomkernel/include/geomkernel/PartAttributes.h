#pragma once
// CPartAttributes: the attributes of one part apart from its geometry: name,
// display and model flags, colour, transparency, material, whether the solver
// works inside it, and the part's coordinate system. Stored as the block
// "Attributes".
#include <string_view>
#include <utility>

#include "halvane/AString.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/UndoableObject.h"
#include "halvane/Value.h"

class IBasicGeometryManager;
class ISolidraIDMap;

class CPartAttributes : public MUndoableObject, public io::CStreamio_block_object {
public:
    // Flag bits; stored as their words, each followed by "#".
    enum Flags {
        kNonModel = 1,
        kWireframe = 2,
        kReadOnly = 4,
        kPostprocessingGeometry = 8,
        kInvisible = 16
    };

    // With materialOnly the block holds only the material and the solve-inside flag.
    explicit CPartAttributes(bool materialOnly = false);
    // Copies every field, the manager included.
    CPartAttributes(const CPartAttributes& other);
    // Copies the name and CopyAttributes, not the manager.
    CPartAttributes& operator=(const CPartAttributes& other);
    ~CPartAttributes() override = default;

    CPartAttributes* Clone() const override;
    // The name and CopyAttributes of another CPartAttributes.
    void CopyFrom(const MUndoableObject& other) override;
    // Flags, colour, transparency, material, material-only, solve inside and
    // coordinate system; not the name and not the manager.
    void CopyAttributes(const CPartAttributes& other);

    AString GetBlockName() const override { return L"Attributes"; }
    bool WriteScriptLineBlock(io::CScriptLineWriter& writer) override;
    // The manager must be set first (coordinate-system names of script blocks).
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    // The keys follow only the material-only flag, which no read sets;
    // "MaterialName" is read and never written.
    bool HasFixedScriptKeys() const override { return true; }
    bool WritesScriptKey(const AString& key) override;

    void SetBasicGeometryManager(IBasicGeometryManager* manager) { m_pBasicGeomManager = manager; }
    IBasicGeometryManager* GetBasicGeometryManager() const { return m_pBasicGeomManager; }

    const AString& GetName() const { return m_name; }
    void SetName(const AString& name) { m_name = name; }
    void SetName(AString&& name) { m_name = std::move(name); }
    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { StoreFlags(flags); }
    // How many times, in this process, a change of flags turned the model
    // or the visibility bit (kNonModel, kInvisible) of any attributes: what
    // was worked out from those bits holds while the count stays the same.
    static unsigned long long GetModelFlagChangeCount();
    // The words of the set bits in table order, each followed by "#".
    AString GetFlagsString() const;
    // The bits of the pieces between "#" that are flag words; other pieces are
    // ignored. A text without pieces leaves the flags as they are.
    bool SetFlagsFromString(const AString& text);

    void GetColor(short& red, short& green, short& blue) const;
    bool SetColor(int red, int green, int blue);
    int GetPackedColor() const { return m_color; }
    // "(r g b)".
    AString GetColorString() const;
    // The same text in `buffer`, room enough for any three components.
    static constexpr size_t kColorTextSize = 24;
    std::wstring_view ColorText(wchar_t (&buffer)[kColorTextSize]) const;
    // Reads "(r g b)" (parentheses and blanks optional); a piece that is not a
    // number reports the assertion and counts as 0.
    bool SetColorFromString(const AString& text);

    double GetTransparency() const { return m_transparency; }
    void SetTransparency(double transparency) { m_transparency = transparency; }

    const Value& GetMaterialValue() const { return m_material; }
    void SetMaterialValue(const Value& material) { m_material = material; }
    // The material becomes the quoted text of the name.
    void SetMaterialName(const AString& name);
    // The material's text without its quotes; empty when it has none.
    AString GetMaterialName() const;

    bool IsMaterialOnly() const { return m_materialOnly; }
    bool GetSolveInside() const { return m_solveInside; }
    void SetSolveInside(bool solveInside) { m_solveInside = solveInside; }

    int GetPartCoordinateSystemID() const { return m_partCSID; }
    void SetPartCoordinateSystemID(int csID) { m_partCSID = csID; }
    // A coordinate system is identified by its operation's ID.
    void RemapCoordinateSystemID(const ISolidraIDMap& map);

private:
    void StoreFlags(int flags);

    AString m_name;
    int m_flags = 0;
    int m_color = 0xFF0000;
    double m_transparency = 0;
    Value m_material;
    bool m_materialOnly;
    bool m_solveInside = false;
    int m_partCSID;
    IBasicGeometryManager* m_pBasicGeomManager = nullptr;
};
