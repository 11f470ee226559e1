#pragma once
// SOLIDRA_IDENTITY_CLASS: an identity that numbers its operation's body
// exactly as its base does (the plain scheme of COperationIdentity or the
// serial numbering of GeomTopolBasedOperationIdentity) under a class of its
// own, so that a clone, an undo copy or a stored identity keeps the
// operation kind it was made for. `primitive` says whether the identity also
// keeps and stamps an ID for the body itself (its operation heads a new part).
// Clones are made by copy construction: the same ID server, counts, start
// IDs, name maps, topology and record.
#define SOLIDRA_IDENTITY_CLASS(ClassName, BaseClass, primitive)                                                    \
    class ClassName : public BaseClass {                                                                            \
    public:                                                                                                         \
        using BaseClass::BaseClass;                                                                                 \
        ClassName(const ClassName& other) = default;                                                                \
        ClassName* Clone() const override { return new ClassName(*this); }                                         \
        bool IsPrimitiveIdentity() const override { return primitive; }                                            \
    }
