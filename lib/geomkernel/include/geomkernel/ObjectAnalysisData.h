#pragma once
// The results of analysing or healing one part's body: bad entities and why,
// general problems, detected features and the lines of the kernel's analysis
// log; and the figures of one body for the object properties page.
#include <map>
#include <vector>

#include "geomkernel/HealingOptions.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class IGeometryManagerInstance;

class EntityErrorData {
public:
    virtual ~EntityErrorData() = default;
    // Joins each text onto its field (" + " for names, ". " for
    // descriptions) unless the field already contains it.
    void AddTexts(const AString& name, const AString& description);

    AString name;
    AString description;
    std::vector<int> ids[3];
};

class ObjectAnalysisData {
public:
    enum ErrorMap { kFirstMap = 0, kEdgeMap = 1, kFaceMap = 2 };

    virtual ~ObjectAnalysisData() = default;
    void AddErrorTexts(int map, int id, const AString& name, const AString& description);
    // Appends `value` to the ID list `list` (0 to 2) of the entry for `id`.
    void AddErrorID(int map, int id, int list, int value);
    void AddGeneralError(const AString& name, const AString& description);
    bool ReadLogFile(const AString& fileName);
    void GetLogFileLines(std::vector<AString>& lines) const;
    // Drops the edge and face entries and the feature faces that the
    // instance no longer finds; false for a null instance.
    bool RemoveStaleEntities(IGeometryManagerInstance* instance);

    std::map<int, EntityErrorData>& GetMap(int map) { return m_maps[map < 0 || map > 2 ? 0 : map]; }

    int resultCode = 0;
    bool hasErrors = false;
    bool hasFaceOrEdgeErrors = false;
    std::vector<EntityErrorData> generalErrors;
    FeatureRemoveData detectedFeatures;
    std::vector<AString> logFileLines;

private:
    std::map<int, EntityErrorData> m_maps[3];
};

class ObjectProperties {
public:
    void AddFace(double area, int faceID) { m_facesByArea.emplace(area, faceID); }
    void AddEdge(double length, int edgeID) { m_edgesByLength.emplace(length, edgeID); }
    // The first `count` entries in ascending (or descending) order.
    void ListFaces(int count, std::vector<std::pair<double, int>>& out, bool descending = false) const;
    void ListEdges(int count, std::vector<std::pair<double, int>>& out, bool descending = false) const;

    int numFaces = 0;
    int numEdges = 0;
    int numVertices = 0;
    double surfaceArea = 0;
    double volume = 0;
    CPos3D low;
    CPos3D high;

private:
    std::multimap<double, int> m_facesByArea;
    std::multimap<double, int> m_edgesByLength;
};
