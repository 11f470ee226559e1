#pragma once
// CCSDrawing: a coordinate system of the model in the 3D views, shown as
// the view library's coordinate-system symbol at its origin with its axes,
// placed afresh at every draw from the system's evaluated transform.
#include "lumenta/CSSymbol.h"
#include "solidra/ReferenceDrawing3D.h"

class CSolidraManager;
class IDesignInstance;
namespace lumenta {
class GfxProbe;
}

class CCSDrawing : public CReferenceDrawing3D {
public:
    CCSDrawing(int csID, CSolidraManager* hub);
    ~CCSDrawing() override;
    CCSDrawing(const CCSDrawing&) = delete;
    CCSDrawing& operator=(const CCSDrawing&) = delete;

    int GetCSID() const { return m_csID; }
    // The symbol takes the coordinate system's name (when it exists).
    void RefreshName();
    // Places the symbol; false when the transform cannot be had.
    bool UpdateSymbol(IDesignInstance* design);
    const CCSSymbol& GetSymbol() const { return m_symbol; }
    // The origin for picking, as a vertex of part and id the system's id;
    // with a device also the axes as drawn there, as edges of that id.
    void GetPickingData(lumenta::GfxProbe& probe, IDraw3DDevice* device = nullptr) const;

    bool DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque) override;
    bool GetBoundingBox(double[3], double[3]) override { return false; }
    AString GetName() override { return m_symbol.GetName(); }

private:
    int m_csID;
    CCSSymbol m_symbol;
    CSolidraManager* m_hub;
    bool m_placed = false;
};
