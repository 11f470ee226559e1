#pragma once
// Test doubles of the records' neighbours: a geometry manager with settable
// kernel versions, model units and tolerance, and a fixture that installs a
// recording message manager as the desktop's.
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "BasicGeometryManagerDouble.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Block.h"
#include "halvane/Ids.h"
#include "halvane/Message.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

inline constexpr int kMM = Units::kMillimeter;
inline constexpr int kMeters = Units::kMeter;

class TestGeometryManager : public BasicGeometryManagerDouble<IBasicGeometryManager> {
public:
    int kernelVersion = 7;
    int storedKernelVersion = -1;
    std::map<int, AString> coordinateSystems;

    int GetNativeKernelVersionID() override { return kernelVersion; }
    int GetStoredNativeKernelVersionID() override { return storedKernelVersion; }
    AString GetCoordinateSystemName(int id) override
    {
        auto it = coordinateSystems.find(id);
        return it != coordinateSystems.end() ? it->second : AString();
    }
    int GetCoordinateSystemIDByName(const AString& name) override
    {
        for (const auto& [id, csName] : coordinateSystems) {
            if (csName.CompareNoCase(name) == 0)
                return id;
        }
        return id::invalidID;
    }
};

// Installs a recording message manager as the desktop's for each test.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = SetDesktopMessageManager(&messages); }
    void TearDown() override { SetDesktopMessageManager(m_previous); }

    // Ids of the recorded messages in posting order.
    std::vector<int> MessageIDs() const
    {
        std::vector<int> ids;
        for (const TarvexMessage& m : messages.Messages())
            ids.push_back(m.GetMessageID());
        return ids;
    }
    const TarvexMessage& Message(size_t i) const { return messages.Messages().at(i); }

    CRecordingMessageManager messages;
    TestGeometryManager manager;

private:
    IMessageManager* m_previous = nullptr;
};

// A length in millimetres.
inline Value MM(double mm)
{
    return Value(mm * 1e-3, kMM);
}
// A number without unit.
inline Value Num(double n)
{
    return Value(n, 90);
}

// Names of the items of a block, in order.
inline std::vector<AString> ItemNames(const io::CBlock& block)
{
    std::vector<AString> names;
    for (const io::CBlock_item& item : block)
        names.push_back(item.Name());
    return names;
}

// Writes the object as a sub-block of a new parent and returns the sub-block.
template <class T>
io::CBlock WriteBlock(T& object)
{
    io::CBlock parent(L"Parent");
    object.Write(parent);
    return parent[0].GetIfBlock() ? *parent[0].GetIfBlock() : io::CBlock();
}

// Writes the object as a script-argument block.
template <class T>
io::CBlock WriteScriptBlock(T& object)
{
    io::CBlock block;
    object.WriteToScriptBlock(block);
    return block;
}
