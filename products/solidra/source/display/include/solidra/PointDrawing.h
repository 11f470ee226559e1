#pragma once
// CPointDrawing: a point of the model in the 3D views, an 8-pixel dot in
// its colour, recorded afresh into a display list at every draw. It keeps
// the point's id; a point that is gone draws nothing.
#include "solidra/ReferenceDrawing3D.h"

class CSolidraManager;
class IPoint3DDefinition;
class vgl_DList;
namespace lumenta {
class GfxProbe;
}

class CPointDrawing : public CReferenceDrawing3D {
public:
    CPointDrawing(int pointID, CSolidraManager* hub);
    ~CPointDrawing() override;
    CPointDrawing(const CPointDrawing&) = delete;
    CPointDrawing& operator=(const CPointDrawing&) = delete;

    int GetPointID() const { return m_pointID; }
    void OnCreated() {}
    void RebuildList();
    // The point for picking, as a vertex of part and id the point's id.
    void GetPickingData(lumenta::GfxProbe& probe) const;

    bool DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque) override;
    bool GetBoundingBox(double low[3], double high[3]) override;
    AString GetName() override;

private:
    IPoint3DDefinition* FindPoint() const;

    int m_pointID;
    CSolidraManager* m_hub;
    vgl_DList* m_list = nullptr;
};
