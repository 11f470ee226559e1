#pragma once
// CRepairCommandBuilder: the menu, dialog and analysis-page entries of the
// extraction, rework and healing commands. Each builder turns the data
// manager's selection (or the IDs it is given) into the command's record,
// validates it with its messages where the command has part checks, and
// runs one command through the design; a command the design refuses is
// reported once (message 24552).
//   ThickenSheet: of the selected parts with a body (the region left out)
//     the sheets; the others are named in message 220 (group 120089); with
//     no sheet, message 221 follows and nothing runs.
//   Face and edge commands: the parts that own the selected faces (edges),
//     each once in the order of first occurrence, each face (edge) added
//     with its part.
//   SeparateBody, WrapSheet: the selected parts with a body; a wrap is
//     imprinted when the preference "ImprintWrappedSheet" says so.
//   HealObjects, RemoveBadFaces/Edges/Vertices, AlignFaces, Defeature: the
//     parts or entities given (IDs of no part are left out).
#include <vector>

#include "geomkernel/HealingOptions.h"
#include "halvane/Value.h"

class CSolidraManager;
class DefeatureParameters;

class CRepairCommandBuilder {
public:
    explicit CRepairCommandBuilder(CSolidraManager& hub) : m_hub(hub) {}

    void ExecuteThickenSheet(const Value& thickness, bool bothSides);
    void ExecuteSweepFacesAlongNormal(const Value& length);
    void ExecuteDetachFaces();
    void ExecuteDetachEdges();
    void ExecuteCreateObjectFromFaces();
    void ExecuteCreateObjectFromEdges();
    void ExecuteSeparateBody();
    void ExecuteWrapSheet();

    void HealObjects(const std::vector<int>& partIDs, const MendOptions& options);
    void RemoveBadFaces(const std::vector<int>& faceIDs);
    void RemoveBadEdges(const std::vector<int>& edgeIDs);
    void RemoveBadVertices(const std::vector<int>& vertexIDs);
    // Each snap face onto the base face of the same place.
    void AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snapFaceIDs);
    // The part of the record with its options and tolerances.
    void Defeature(const DefeatureParameters& record);

private:
    template <class Command, class Data>
    void Run(Data& data, bool validate);
    // The record of a face (edge) command from the selected faces (edges).
    template <class Data, class Command>
    void FromSelectedEntities(bool faces);

    CSolidraManager& m_hub;
};
