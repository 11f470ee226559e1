#include "quandor/GeometryCOMDrawing.h"

#include <algorithm>

#include "drellix/vgl_DList.h"
#include "halvane/Block.h"
#include "halvane/TokenStream.h"

void CBaseGeometryCOMDrawing::SetDrawingData(const AString& name, int objectType, float transparency,
                                             const float color[3], double unitFactor, const double low[3],
                                             const double high[3], const vgl_DList* faces, const vgl_DList* wire)
{
    m_name = name;
    m_objectType = objectType;
    m_transparency = transparency;
    std::copy(color, color + 3, m_color);
    m_unitFactor = unitFactor;
    std::copy(low, low + 3, m_low);
    std::copy(high, high + 3, m_high);
    m_faces = faces;
    m_wire = wire;
}

std::string CBaseGeometryCOMDrawing::Pack() const
{
    io::CBlock block(L"GeometryCOMDrawing");
    block.Add(L"Editor", m_editor);
    block.Add(L"Name", m_name);
    block.Add(L"ObjectType", m_objectType);
    block.Add(L"Transparency", double(m_transparency));
    auto triple = [&](const wchar_t* key, auto values) {
        io::CBlock_vec& vec = block.AddVector(key);
        for (int i = 0; i < 3; ++i)
            vec.AddReal(double(values[i]));
    };
    triple(L"Color", m_color);
    block.Add(L"UnitFactor", m_unitFactor);
    triple(L"Min", m_low);
    triple(L"Max", m_high);
    block.Add(L"Faces", AString::FromUtf8(m_faces ? m_faces->WriteText() : std::string()));
    block.Add(L"Wire", AString::FromUtf8(m_wire ? m_wire->WriteText() : std::string()));
    io::CToken_ostream out;
    out.WriteBlock(block);
    return out.Text();
}
