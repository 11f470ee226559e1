#pragma once
// The name of an entity list, stored as the block "Attributes" with "Name".
#include "halvane/AString.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/UndoableObject.h"

class CGeometryEntityListAttributes : public MUndoableObject, public io::CStreamio_block_object {
public:
    CGeometryEntityListAttributes() { ReadUndoableFromStorage(); }
    CGeometryEntityListAttributes(const CGeometryEntityListAttributes& other) = default;
    CGeometryEntityListAttributes& operator=(const CGeometryEntityListAttributes& other);

    CGeometryEntityListAttributes* Clone() const override { return new CGeometryEntityListAttributes(*this); }
    // Copies the name when the other is an entity-list attributes record.
    void CopyFrom(const MUndoableObject& other) override;

    AString GetBlockName() const override { return L"Attributes"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const AString& GetName() const { return m_name; }
    void SetName(const AString& name) { m_name = name; }

private:
    AString m_name;
};
