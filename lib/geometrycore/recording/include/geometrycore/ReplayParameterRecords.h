#pragma once
// Replay-only parameter records: the calls of the operations manager that
// take no parameter record of their own are recorded with one of these,
// built from the call's arguments for that call alone. They are written
// (and can be read back by a reader of replay files); they are never kept
// in a history, copied or edited: a copy asserts and yields none.
#include <vector>

#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/OperationParameter.h"
#include "geomkernel/SplitParameters.h"
#include "halvane/Ids.h"

namespace GeomCoreReplay {

class COperationParameterReplay : public COperationParameter {
public:
    explicit COperationParameterReplay(IBasicGeometryManager* manager) : COperationParameter(manager) {}
    COperationParameter* CreateCopy() const override;
    bool Validate() const override { return true; }
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    int GetMessageContextCode() const override { return -1; }
};

// RemoveEdge(edge): "Edge".
class CRemoveEdgeParametersReplay : public COperationParameterReplay {
public:
    CRemoveEdgeParametersReplay(IBasicGeometryManager* manager, int edgeID)
        : COperationParameterReplay(manager), m_edgeID(edgeID) {}
    AString GetBlockName() const override { return L"RemoveEdgeParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    int m_edgeID;
};

// RemoveFaces(faces): "Faces".
class CRemoveFacesParametersReplay : public COperationParameterReplay {
public:
    CRemoveFacesParametersReplay(IBasicGeometryManager* manager, const std::vector<int>& faces)
        : COperationParameterReplay(manager), m_faces(faces) {}
    AString GetBlockName() const override { return L"RemoveFacesParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    std::vector<int> m_faces;
};

// AlignFaces(base, snapped, orientations): "BaseFaces", "SnappedFaces", "RelativeOrientations".
class CAlignFacesParametersReplay : public COperationParameterReplay {
public:
    CAlignFacesParametersReplay(IBasicGeometryManager* manager, const std::vector<int>& baseFaces,
                                const std::vector<int>& snappedFaces, const std::vector<bool>& orientations)
        : COperationParameterReplay(manager), m_baseFaces(baseFaces), m_snappedFaces(snappedFaces),
          m_orientations(orientations) {}
    AString GetBlockName() const override { return L"AlignFacesParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    std::vector<int> m_baseFaces;
    std::vector<int> m_snappedFaces;
    std::vector<bool> m_orientations;
};

// ConvertWireToPolyline(part, delete wire, use current CS): "PART",
// "DeleteWireOnSuccess", "UseCurrentCS" (missing when read: false, not an error).
class CConvertWireToPolylineParametersReplay : public COperationParameterReplay {
public:
    explicit CConvertWireToPolylineParametersReplay(IBasicGeometryManager* manager)
        : CConvertWireToPolylineParametersReplay(manager, id::invalidID, true, true) {}
    CConvertWireToPolylineParametersReplay(IBasicGeometryManager* manager, int partID, bool deleteWire,
                                           bool useCurrentCS)
        : COperationParameterReplay(manager), m_partID(partID), m_deleteWireOnSuccess(deleteWire),
          m_useCurrentCS(useCurrentCS) {}
    AString GetBlockName() const override { return L"ConvertWireToPolylineParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    int m_partID;
    bool m_deleteWireOnSuccess;
    bool m_useCurrentCS;
};

// GenerateHistory(part, flag, flag, map): the same items, its own block name.
class CGenerateHistoryParametersReplay : public CConvertWireToPolylineParametersReplay {
public:
    using CConvertWireToPolylineParametersReplay::CConvertWireToPolylineParametersReplay;
    AString GetBlockName() const override { return L"GenerateHistoryParameters"; }
};

// Split(new parts, parts to split, parameters): the split's items, then "Parts".
class CSplitToParametersReplay : public CSplitToParameters {
public:
    CSplitToParametersReplay(IBasicGeometryManager* manager, int partID) : CSplitToParameters(manager, partID) {}
    CSplitToParametersReplay(const CSplitToParameters& parameters, const std::vector<int>& parts);
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    std::vector<int> m_parts;
};

// CoverLines / CoverSurfaces(parameters): the local operation's items under a name of their own.
class CCoverLineParametersReplay : public CLocalOperationParameters {
public:
    CCoverLineParametersReplay(IBasicGeometryManager* manager, int partID) : CLocalOperationParameters(manager, partID) {}
    explicit CCoverLineParametersReplay(const CLocalOperationParameters& parameters);
    AString GetBlockName() const override { return L"CoverLineParameters"; }
};

class CCoverSurfaceParametersReplay : public CLocalOperationParameters {
public:
    CCoverSurfaceParametersReplay(IBasicGeometryManager* manager, int partID)
        : CLocalOperationParameters(manager, partID) {}
    explicit CCoverSurfaceParametersReplay(const CLocalOperationParameters& parameters);
    AString GetBlockName() const override { return L"CoverSurfaceParameters"; }
};

} // namespace GeomCoreReplay
