#pragma once
// A copy of a command record as its own class, for the clone of a GUI
// operation that owns one; null when the record is of another class.
#include <memory>

#include "solidra/GeometryData.h"

template <class Data>
std::unique_ptr<Data> CloneRecordAs(const CGeometryData& record)
{
    std::unique_ptr<CGeometryData> clone = record.Clone();
    auto* typed = dynamic_cast<Data*>(clone.get());
    if (!typed)
        return nullptr;
    clone.release();
    return std::unique_ptr<Data>(typed);
}
