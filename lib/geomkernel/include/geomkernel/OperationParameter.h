#pragma once
// COperationParameter: the base of every modelling operation's parameter
// record. A record belongs to one basic geometry manager and remembers the
// version of the kernel its operation was last evaluated with; it can be
// cloned and copied for undo, validated with messages to the host, converted
// on a change of model units, renumbered through an ID map and stored as a
// named block whose first key is "KernelVersion".
#include <initializer_list>
#include <vector>

#include "halvane/AString.h"
#include "halvane/DataExchange.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/UndoableObject.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

class IBasicGeometryManager;
class IMessageManager;
class ISolidraIDMap;

// The unit of new angle Values.
inline constexpr int kAngleUnitsCode = Units::kDegree;

// The severity of every validation message of a record (catalog
// kGeometryMessageCatalog).
inline constexpr int kRecordMessageSeverity = 1;

// The unit-change rule for one Value. fromUnits and toUnits are the old and
// new model units, rescale the user's choice whether to rescale the model,
// factor the number of old units in one new unit (1000 from mm to m).
// An expression's explicit unit is the unit written for all of it ("(w+2)mm"),
// else the unit it was entered in (Value::GetExplicitUnits).
// Rescaling makes every length written in the design factor times as long
// and leaves design variables as they are; a change without rescaling keeps
// every size. Either way the size a value gives depends only on its first
// text and the product of the factors of the rescaling changes, not on the
// path of changes that led there.
//   rescale, plain number: the number times the factor, in toUnits when the
//     value was in fromUnits, else in its own unit;
//   rescale, expression in fromUnits whose lengths are all written in
//     fromUnits: the text in toUnits, every number written in fromUnits now
//     written in toUnits ("2mm+3mm" becomes "2in+3in");
//   rescale, expression without unit: "(text)*factor", its number scales;
//   rescale, any other expression ("h+1in" in mm, "(h)mm" in inches):
//     "rescaled(text, factor)" in the value's own unit, a rescaled() already
//     there taken into one and dropped when its factor comes back to 1;
//   no rescale, plain number in fromUnits: the same SI number in toUnits;
//   no rescale, expression in fromUnits: the text read as a value in
//     fromUnits, "(text)mm", in toUnits, so that no size changes in SI,
//     whatever the expression refers to (a length variable, "h+1", "h/1mm");
//   anything else is left unchanged.
void ScaleValueForUnitChange(int fromUnits, int toUnits, bool rescale, Value& value, double factor);

class COperationParameter : public MUndoableObject, public io::CStreamio_block_object {
public:
    // The kernel version is the manager's current one, or -1 without a manager.
    explicit COperationParameter(IBasicGeometryManager* manager);
    ~COperationParameter() override;

    // ---- the record's virtual operations ----
    // A new record equal to this one; the caller owns it. The base returns CreateCopy().
    COperationParameter* Clone() const override;
    // Copies the other record's values into this one. The base copies the
    // kernel version; each record extends it with its own fields.
    void CopyFrom(const MUndoableObject& other) override;
    // A new record of the same class (same manager, Units::kNoUnits), assigned
    // from this one; the caller owns it.
    virtual COperationParameter* CreateCopy() const = 0;
    // Checks the values, posts messages to the host, returns true when usable.
    virtual bool Validate() const = 0;
    // Whether a change of model units must touch the record.
    virtual bool HasLengthValues() const = 0;
    virtual void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) = 0;
    // Renumbers the IDs the record holds; the base holds none.
    virtual void RemapIDs(const ISolidraIDMap& map);
    // Appends a pointer to each of the record's Values; the base has none.
    virtual void GetValueList(std::vector<Value*>& values);
    // The context code of the record's messages.
    virtual int GetMessageContextCode() const = 0;
    // A kernel version of 0 or less becomes 1.
    virtual void AdjustKernelVersion();

    // ---- block ----
    // Exchanges "KernelVersion" (not in script-argument blocks), adjusts the
    // kernel version and records the status.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // ---- non-virtual ----
    // Copies manager and kernel version, then CopyFrom(other).
    COperationParameter& AssignFrom(const COperationParameter& other);
    COperationParameter& operator=(const COperationParameter& other) { return AssignFrom(other); }

    IBasicGeometryManager* GetBasicGeometryManager() const { return m_pBasicGeomManager; }
    int GetKernelVersion() const { return m_kernelVersion; }
    void SetKernelVersion(int version) { m_kernelVersion = version; }
    // True when the kernel version equals the manager's current one.
    bool IsKernelVersionCurrent() const;
    // Takes the manager's current kernel version when it differs; true when it changed.
    bool UpdateKernelVersion();

    // Axis words: 0 "X", 1 "Y", 2 "Z", anything else an empty text.
    static AString AxisToString(int axis);
    // "X", "Y", "Z" (any case) give 0, 1, 2. Any other text leaves the axis
    // unchanged, posts kMsgUnknownAxisWord (block name, the text) and answers -2.
    io::ReadError AxisFromString(const AString& text, int& axis) const;
    // Plane words: 0 "XY", 1 "YZ", 2 "ZX", anything else "Dummy".
    static AString PlaneToString(int plane);
    // "XY", "YZ", "ZX" (any case) give 0, 1, 2. Any other text leaves the
    // plane unchanged, posts kMsgInvalidPlane (context -1) and answers -2.
    io::ReadError PlaneFromString(const AString& text, int& plane) const;

    // Posts one validation message (severity 1, kGeometryMessageCatalog) with the given
    // context and arguments through the manager; a null manager drops it.
    static void PostRecordMessage(IMessageManager* messageManager, int messageID, int context,
                                  std::initializer_list<AString> args = {});
    // The same with the record's own context code.
    void PostMessage(IMessageManager* messageManager, int messageID, std::initializer_list<AString> args = {}) const;

    // True when every one of the values is a real number (parameter type 1).
    static bool AreAllReal(std::initializer_list<const Value*> values);

protected:
    // Copies manager and kernel version (used by the records' copy constructors).
    COperationParameter(const COperationParameter& other);

    // Exchanges "KernelVersion" and adjusts the kernel version, without
    // recording the status; the records' exchanges add it to their own total.
    io::ReadError ExchangeBaseItems(io::CBlock& block, bool reading);

    // True, after the assertion "ibgm", when the record has no manager.
    bool MissingManager() const;
    // The manager's zero test of a dimension; the record must have a manager.
    bool IsDimensionZero(const Value& value) const;

    IBasicGeometryManager* m_pBasicGeomManager = nullptr;
    int m_kernelVersion = -1;
};

// Exchanges a part ID stored as a long integer under the key; when reading,
// the ID changes only when the item was read.
io::ReadError ExchangePartID(io::CBlock& block, bool reading, const AString& key, int& partID);

// Exchanges an axis (0 X, 1 Y, 2 Z) as its word under the key. Reading parses
// the word with AxisFromString; on an unknown word *isValid (when given) is
// cleared. Answers the combined status.
io::ReadError ExchangeAxisWord(const COperationParameter& record, io::CBlock& block, bool reading, const AString& key,
                               int& axis, bool* isValid = nullptr);
