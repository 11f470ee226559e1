#pragma once
// The property servers and owners of the host's property window, and the
// property list of an editor (its local properties and variables).
//
// IPropServer: one object whose properties the property window can show on
// a tab of its kind. IPropOwner: who fills the property window (its eight
// operations do nothing by default; the last answers false). PropList: named
// values stored as one sub-block (kPropertiesKeyword) of a block.
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "halvane/ReadError.h"
#include "halvane/Value.h"

class IPropEditor;
namespace io {
class CBlock;
}

class IPropServer {
public:
    virtual ~IPropServer() = default;
    virtual AString GetName() const = 0;
    // The tab kind of the property window the server fills.
    virtual int GetTabKind() const = 0;
    // Adds the server's properties to the editor's tab of its kind; true when it added something.
    virtual bool AddPropTabs(IPropEditor* editor) = 0;
};

class IPropOwner {
public:
    virtual ~IPropOwner() = default;
    virtual void OnPropertyWindowShown() {}
    virtual void OnPropertyWindowHidden() {}
    virtual void OnPropertyChanged(const AString& name) {}
    virtual void OnTabChanged(int tab) {}
    virtual void OnOwnerActivated() {}
    virtual void OnOwnerDeactivated() {}
    virtual void OnRefresh() {}
    virtual bool IsReadOnly() const { return false; }
};

class PropList {
public:
    static const wchar_t* const kPropertiesKeyword;

    void Set(const AString& name, const Value& value);
    // The value of the row, or null.
    const Value* Find(const AString& name) const;
    bool Remove(const AString& name);
    size_t size() const { return m_rows.size(); }
    const std::vector<std::pair<AString, Value>>& Rows() const { return m_rows; }

    // Writes the rows as a sub-block named `keyword` of the block.
    void Write(io::CBlock& block, const AString& keyword = kPropertiesKeyword) const;
    // Reads the sub-block named `keyword`; an absent one leaves the list as it
    // is (kKeyNotFound). With `merge` the rows read are added to those kept,
    // otherwise they replace them.
    io::ReadError Read(const io::CBlock& block, bool merge, const AString& keyword = kPropertiesKeyword);

private:
    std::vector<std::pair<AString, Value>> m_rows;
};
