#pragma once
// The record of what a command created, edited and deleted, which the
// command framework keeps per command under an integer key and hands to the
// editors after the command, its undo and its redo.
#include <vector>

#include "halvane/Ids.h"

class TarvexCommandInfo {
public:
    TarvexCommandInfo() = default;
    TarvexCommandInfo(const TarvexCommandInfo&) = default;
    TarvexCommandInfo& operator=(const TarvexCommandInfo&) = default;
    virtual ~TarvexCommandInfo() = default;

    // Combines another record of the same command into this one: the info-type
    // and subtype bits are OR-ed, and the other's element IDs are appended to
    // the matching lists unless a list holds them already.
    virtual void MergeInfo(const TarvexCommandInfo& other);
    // Whether the ID is a new list of parts / of faces; the base knows none.
    virtual bool IsNewObjectList(int listID) const { return false; }
    virtual bool IsNewFaceList(int listID) const { return false; }

    // Info type and subtype: bit sets, 0 when nothing was recorded.
    void AddInfoType(int bits) { m_infoType |= bits; }
    void AddInfoSubType(int bits) { m_infoSubType |= bits; }
    int GetInfoType() const { return m_infoType; }
    int GetInfoSubType() const { return m_infoSubType; }
    int GetSubType() const { return m_infoSubType; }
    void SetInfoType(int bits) { m_infoType = bits; }
    void SetInfoSubType(int bits) { m_infoSubType = bits; }

    // Element (part) IDs. Adding appends without checking for duplicates.
    void AddNewElement(id::ID e) { m_newElements.push_back(e); }
    void AddDeletedElement(id::ID e) { m_deletedElements.push_back(e); }
    void AddEditedElement(id::ID e) { m_editedElements.push_back(e); }
    bool IsNewElement(id::ID e) const;
    bool IsDeletedElement(id::ID e) const;
    bool IsEditedElement(id::ID e) const;
    const std::vector<id::ID>& GetNewElements() const { return m_newElements; }
    const std::vector<id::ID>& GetDeletedElements() const { return m_deletedElements; }
    const std::vector<id::ID>& GetEditedElements() const { return m_editedElements; }
    // Removes the first occurrence; false when the list does not hold the ID.
    bool RemoveNewElement(id::ID e);
    bool RemoveDeletedElement(id::ID e);
    bool RemoveEditedElement(id::ID e);
    // True when nothing at all was recorded.
    bool IsEmpty() const;

protected:
    int m_infoType = 0;
    int m_infoSubType = 0;
    // The three element lists, in field order: new, deleted, edited.
    std::vector<id::ID> m_newElements;
    std::vector<id::ID> m_deletedElements;
    std::vector<id::ID> m_editedElements;
};
