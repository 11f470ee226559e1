#pragma once
// Plain point polylines carried between the geometry core and the editor
// (wires, previews, rubber bands). The list owns its polylines; copies are deep.
#include <vector>

#include "halvane/Geometry3D.h"

class CPolyline : public std::vector<CPos3D> {};

class CPolylinelist : public std::vector<CPolyline*> {
public:
    CPolylinelist() = default;
    CPolylinelist(const CPolylinelist&) = delete;
    CPolylinelist& operator=(const CPolylinelist&) = delete;
    virtual ~CPolylinelist() { Clear(); }

    int GetCount() const { return static_cast<int>(size()); }
    // Deletes every polyline and empties the list.
    void Clear()
    {
        for (CPolyline* p : *this)
            delete p;
        clear();
    }
    // Appends copies of the other list's polylines (without clearing first).
    void CopyFrom(const CPolylinelist& other)
    {
        for (const CPolyline* p : other)
            push_back(new CPolyline(p ? *p : CPolyline()));
    }
    void Assign(const CPolylinelist& other)
    {
        if (&other == this)
            return;
        Clear();
        CopyFrom(other);
    }
};
