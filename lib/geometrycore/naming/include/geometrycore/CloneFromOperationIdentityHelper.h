#pragma once
// CloneFromOperationIdentityHelper: the translation record of the clone
// identities: for faces, edges and vertices, the map from the ID an entity of
// the source body carries to the ID its copy carries. Stored as the sub-block
// "CloneFromOperationIdentityHelper" of its identity's block with the
// function items "CloneFaces", "CloneEdges" and "CloneVertices": one named
// argument per entry, in ascending source ID, whose name is the source ID
// and whose value the clone ID, both in decimal. The older form, one
// sub-block "OriginalFacesToCloneFacesMap" (and its edge and vertex twins)
// of entries "OldID", "NewID", is still read.
#include <map>

#include "geometrycore/OperationIdentityTranslationHelper.h"

class CloneFromOperationIdentityHelper : public OperationIdentityTranslationHelper {
public:
    using IDMap = std::map<int, int>;

    CloneFromOperationIdentityHelper() = default;
    CloneFromOperationIdentityHelper(const CloneFromOperationIdentityHelper&) = default;
    CloneFromOperationIdentityHelper& operator=(const CloneFromOperationIdentityHelper&) = default;
    ~CloneFromOperationIdentityHelper() override = default;

    // The map of faces (0), edges (1) or vertices (2).
    IDMap& Map(int kind);
    const IDMap& Map(int kind) const;

    // ---- OperationIdentityTranslationHelper ----
    // Each list is read from its current or older form; an entry whose
    // source or clone ID is not a decimal number is skipped (assertion,
    // status 1); a kind stored in neither form stays empty (assertion,
    // status 2).
    io::ReadError Read(const io::CBlock& block) override;
    int GetKind() const override { return kCloneFrom; }
    // Takes the other record's maps when each is as large as this record's
    // map of its kind: true when that changed a map, false when nothing
    // changed or the sizes differ (or the other is not a clone record).
    bool Translate(const OperationIdentityTranslationHelper& legacy, IBody* body, INativeKernel* kernel) override;
    bool Write(io::CBlock& block) const override;

private:
    IDMap m_originalToCloneFaceIDsMap;
    IDMap m_originalToCloneEdgeIDsMap;
    IDMap m_originalToCloneVertexIDsMap;
};
