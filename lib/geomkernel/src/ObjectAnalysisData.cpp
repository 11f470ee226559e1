#include "geomkernel/ObjectAnalysisData.h"

#include <fstream>

#include "geomkernel/IGeometryManager.h"
#include "geomkernel/KernelAccess.h"
#include "halvane/Diagnostics.h"

namespace {

void Join(AString& field, const AString& text, const wchar_t* separator)
{
    if (text.empty())
        return;
    if (field.empty())
        field = text;
    else if (field.find(text) == AString::npos)
        field += separator + text;
}

template <class Map>
void List(const Map& map, int count, std::vector<std::pair<double, int>>& out, bool descending)
{
    out.clear();
    if (descending) {
        for (auto it = map.rbegin(); it != map.rend() && static_cast<int>(out.size()) < count; ++it)
            out.emplace_back(it->first, it->second);
    } else {
        for (auto it = map.begin(); it != map.end() && static_cast<int>(out.size()) < count; ++it)
            out.emplace_back(it->first, it->second);
    }
}

} // namespace

void EntityErrorData::AddTexts(const AString& newName, const AString& newDescription)
{
    Join(name, newName, L" + ");
    Join(description, newDescription, L". ");
}

void ObjectAnalysisData::AddErrorTexts(int map, int id, const AString& name, const AString& description)
{
    GetMap(map)[id].AddTexts(name, description);
}

void ObjectAnalysisData::AddErrorID(int map, int id, int list, int value)
{
    if (list < 0 || list > 2)
        return;
    GetMap(map)[id].ids[list].push_back(value);
}

void ObjectAnalysisData::AddGeneralError(const AString& name, const AString& description)
{
    EntityErrorData error;
    error.name = name;
    error.description = description;
    generalErrors.push_back(error);
}

bool ObjectAnalysisData::ReadLogFile(const AString& fileName)
{
    TAV_ASSERT(logFileLines.empty() == true);
    logFileLines.clear();
    std::ifstream in(fileName.ToUtf8());
    if (!in.is_open())
        return false;
    std::string line;
    while (std::getline(in, line))
        logFileLines.push_back(AString(line));
    return !in.bad();
}

void ObjectAnalysisData::GetLogFileLines(std::vector<AString>& lines) const
{
    TAV_ASSERT(lines.empty() == true);
    lines = logFileLines;
}

bool ObjectAnalysisData::RemoveStaleEntities(IGeometryManagerInstance* instance)
{
    if (!instance)
        return false;
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    auto hasEdge = [instance](int id) {
        IEditableEdge* e = instance->FindEdge(id);
        if (e)
            e->Release();
        return e != nullptr;
    };
    auto hasFace = [instance](int id) {
        IEditableFace* f = instance->FindFace(id);
        if (f)
            f->Release();
        return f != nullptr;
    };
    for (auto it = m_maps[kEdgeMap].begin(); it != m_maps[kEdgeMap].end();)
        it = hasEdge(it->first) ? std::next(it) : m_maps[kEdgeMap].erase(it);
    for (auto it = m_maps[kFaceMap].begin(); it != m_maps[kFaceMap].end();)
        it = hasFace(it->first) ? std::next(it) : m_maps[kFaceMap].erase(it);
    if (m_maps[kEdgeMap].empty() && m_maps[kFaceMap].empty()) {
        hasFaceOrEdgeErrors = false;
        if (m_maps[kFirstMap].empty() && generalErrors.empty())
            hasErrors = false;
    }
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<FeatureRemoveData::Group> kept;
        for (const auto& group : detectedFeatures.GetGroups(kind)) {
            FeatureRemoveData::Group filtered;
            for (int faceID : group)
                if (hasFace(faceID))
                    filtered.push_back(faceID);
            if (!filtered.empty())
                kept.push_back(filtered);
        }
        detectedFeatures.GetGroups(kind) = kept;
    }
#endif
    return true;
}

void ObjectProperties::ListFaces(int count, std::vector<std::pair<double, int>>& out, bool descending) const
{
    List(m_facesByArea, count, out, descending);
}

void ObjectProperties::ListEdges(int count, std::vector<std::pair<double, int>>& out, bool descending) const
{
    List(m_edgesByLength, count, out, descending);
}
