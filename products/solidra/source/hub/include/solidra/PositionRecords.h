#pragma once
// The records in which a script passes a point to the modeller's position
// queries: the "Parameters" block of a part name and a position
// (CNamePositionData, for the face or edge of a part at a point) and of a
// position alone (CPositionData, for the bodies that hold a point). The
// scripting object makes one on the stack, reads the script argument into
// it and hands it to the hub's look-up; neither runs a command.
#include "halvane/AString.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/Value.h"

class IDesignInstance;

class CPositionData : public io::CStreamio_block_object {
public:
    // The three positions start as plain numbers 0.
    CPositionData();

    AString GetBlockName() const override { return L"Parameters"; }
    // "XPosition", "YPosition", "ZPosition"; a missing value leaves its field
    // as it was. The read errors are summed, recorded on the record and answered.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const Value& GetXPosition() const { return m_xPosition; }
    const Value& GetYPosition() const { return m_yPosition; }
    const Value& GetZPosition() const { return m_zPosition; }
    void SetPosition(const Value& x, const Value& y, const Value& z);

private:
    Value m_xPosition;
    Value m_yPosition;
    Value m_zPosition;
};

class CNamePositionData : public io::CStreamio_block_object {
public:
    // The look-up examines the part's body for the instance's variable
    // values (null: the main instance); the name starts empty.
    explicit CNamePositionData(IDesignInstance* designInstance);

    AString GetBlockName() const override { return L"Parameters"; }
    // "BodyName", then the three positions as CPositionData exchanges them.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    IDesignInstance* GetDesignInstance() const { return m_designInstance; }
    const AString& GetBodyName() const { return m_bodyName; }
    void SetBodyName(const AString& name) { m_bodyName = name; }
    const CPositionData& GetPosition() const { return m_position; }
    CPositionData& GetPosition() { return m_position; }

private:
    IDesignInstance* m_designInstance;
    AString m_bodyName;
    CPositionData m_position;
};
