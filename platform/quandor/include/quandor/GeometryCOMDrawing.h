#pragma once
// CBaseGeometryCOMDrawing: the display data of one model object as other
// modules take it: its name, object type (0 wire, 1 sheet, 2 solid),
// transparency, colour, the SI value of one model length unit, its box and
// two display lists (faces and wire), packed into one text. The drawing does
// not own the lists it is given; Pack writes them out as they are then.
//
// The packed text is the block "GeometryCOMDrawing" with the items "Name",
// "ObjectType", "Transparency", "Color" (three reals), "UnitFactor", "Min",
// "Max" (three reals each), "Editor" and the lists' texts as "Faces" and
// "Wire" (see vgl_DList::WriteText).
#include <string>

#include "halvane/AString.h"

class vgl_DList;

class CBaseGeometryCOMDrawing {
public:
    explicit CBaseGeometryCOMDrawing(const AString& editorTitle) : m_editor(editorTitle) {}

    void SetDrawingData(const AString& name, int objectType, float transparency, const float color[3],
                        double unitFactor, const double low[3], const double high[3], const vgl_DList* faces,
                        const vgl_DList* wire);
    std::string Pack() const;

    int GetObjectType() const { return m_objectType; }

private:
    AString m_editor;
    AString m_name;
    int m_objectType = 0;
    float m_transparency = 0;
    float m_color[3] = {0, 0, 0};
    double m_unitFactor = 1;
    double m_low[3] = {0, 0, 0};
    double m_high[3] = {0, 0, 0};
    const vgl_DList* m_faces = nullptr;
    const vgl_DList* m_wire = nullptr;
};
