#pragma once
// OperationIdentityTranslationHelper: the base of the records an operation
// identity keeps to carry its face, edge and vertex IDs across a rebuilt body
// or a model stored by an older kernel version. A record is stored as a
// sub-block of its identity's block, named after the record's kind.
//
// Kinds: 0 "GeomTopolBasedOperationIdentityHelper" (topology-based
// identities), 1 "CloneFromOperationIdentityHelper" (the clone identities,
// whose record class does not exist yet, so blocks of that kind are not made),
// 2 "DummyOperationIdentityHelper" (never made).
#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/ReadError.h"

class INativeKernel;
class IBody;

class OperationIdentityTranslationHelper {
public:
    // Kinds of record; the index selects the kind's name (GetTypeName).
    enum Kind { kGeomTopolBased = 0, kCloneFrom = 1, kDummy = 2 };

    virtual ~OperationIdentityTranslationHelper() = default;

    // Reads the record from its own block; the read status (kBadValue or
    // worse means failure).
    virtual io::ReadError Read(const io::CBlock& block) = 0;
    virtual int GetKind() const = 0;
    // Translates this record (of the operation's new identity) from the
    // record read for the same operation from an older model; false when
    // nothing was translated.
    virtual bool Translate(const OperationIdentityTranslationHelper& legacy, IBody* body, INativeKernel* kernel) = 0;
    // Writes the record into its own block; false when it could not.
    virtual bool Write(io::CBlock& block) const = 0;

    // The name of the record's kind, which is also the name of its block.
    void GetTypeName(AString& name) const { name = GetKindName(GetKind()); }
    AString GetTypeName() const { return GetKindName(GetKind()); }
    static AString GetKindName(int kind);

    // A new record of the kind the block's name selects, read from the
    // block; its read status is added to `status`. Null, with status -2
    // added, for a name of no kind that can be made here; null when the
    // record's own read reports a failure.
    static OperationIdentityTranslationHelper* CreateFromBlock(const io::CBlock& block, io::CReadError& status);

protected:
    OperationIdentityTranslationHelper() = default;
    OperationIdentityTranslationHelper(const OperationIdentityTranslationHelper&) = default;
    OperationIdentityTranslationHelper& operator=(const OperationIdentityTranslationHelper&) = default;
};

// The factory under its other name: CreateFromBlock.
OperationIdentityTranslationHelper* CreateOperationIdentityTranslationHelper(const io::CBlock& block,
                                                                            io::CReadError& status);
