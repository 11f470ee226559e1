#pragma once
// Entity IDs: small typed value objects that name one model entity by its
// integer ID (a part, face, edge, vertex, pair of parts, plane, point, entity
// list, or the outer selection). The kind travels with the number as the
// object's class and its type code. They are copied for undo, stored as the
// block "EntityID", turned into script arguments and renumbered through ID maps.
#include <vector>

#include "halvane/AString.h"
#include "halvane/Diagnostics.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/UndoableObject.h"
#include "solidrautils/EntityIDWords.h"
#include "solidrautils/ScriptArgInfo.h"

class ISolidraIDMap;
class CEntityID;

// Double dispatch over the kinds of entity IDs (CEntityID::Accept).
class IEntityIDHandler {
public:
    virtual bool HandleOuterSelection(CEntityID& id) = 0;
    virtual bool HandleBodySurface(CEntityID& id) = 0;
    virtual bool HandleEdge(CEntityID& id) = 0;
    virtual bool HandleObjObj(CEntityID& id) = 0;
    virtual bool HandleFace(CEntityID& id) = 0;
    virtual bool HandleBody(CEntityID& id) = 0;
    virtual bool HandleEntityID(CEntityID& id) = 0;

protected:
    ~IEntityIDHandler() = default;
};

class CEntityID : public MUndoableObject, public io::CStreamio_block_object {
public:
    ~CEntityID() override = default;

    CEntityID* Clone() const override = 0;
    // Takes over the ID or IDs of a source of the same class.
    void CopyFrom(const MUndoableObject& other) override = 0;
    // Calls the handler's operation for this kind and returns its answer.
    virtual bool Accept(IEntityIDHandler& handler);
    // The type code (EntityIDType); kEntityIDError for the base.
    virtual int GetType() const { return kEntityIDError; }
    // Same type code and same ID or IDs.
    virtual bool IsEqual(const CEntityID& other) const = 0;
    // Appends the script form: one argument named by the script word whose
    // elements are the IDs.
    virtual void AddScriptArguments(std::vector<ScriptArgInfo>& args) const = 0;
    // Renumbers after a paste or copy: the map's answer replaces the ID.
    virtual void RemapIDs(const ISolidraIDMap& map) = 0;
    // Renumbers after an operation re-issued the geometry's IDs; with
    // keepUnmapped an ID the map answers id::invalidID for stays as it was.
    // Kinds that do not take part keep their ID.
    virtual void RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped)
    {
        TAV_ASSERT_TEXT(false, "RemapIDsAfterGeometryIDChange for specific enity id needs to be implemented!");
    }

    AString GetBlockName() const override { return kEntityIDBlockName; }
    // "EntityIDType" (the type word; read and not used: the class fixes the
    // kind), then, when that went well, the class's ID items.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // The type word of GetType().
    AString GetTypeName() const;
    // The type code of the first type word equal to `word` (case counts); 0 when none.
    static int EntityIDTypeFromName(const AString& word);

protected:
    CEntityID() = default;
    CEntityID(const CEntityID&) = default;
    CEntityID& operator=(const CEntityID&) = default;
    // The class's ID items; the base has none.
    virtual io::ReadError ExchangeIDs(io::CBlock& block, bool reading) { return io::kNoError; }
};

// An entity ID that names its entity by one ID.
class CSingleEntityID : public CEntityID {
public:
    int GetID() const { return m_id; }

    void CopyFrom(const MUndoableObject& other) override;
    bool IsEqual(const CEntityID& other) const override;
    void AddScriptArguments(std::vector<ScriptArgInfo>& args) const override;

protected:
    explicit CSingleEntityID(int id) : m_id(id) { ReadUndoableFromStorage(); }
    virtual const AString& GetIDKey() const = 0;
    virtual const AString& GetScriptWord() const = 0;
    io::ReadError ExchangeIDs(io::CBlock& block, bool reading) override;
    // The map's answer replaces the ID; with keepUnmapped an invalid answer does not.
    void ApplyMappedID(int mapped, bool keepUnmapped);

    int m_id;
};

class CBodyEntityID : public CSingleEntityID {
public:
    explicit CBodyEntityID(int partID) : CSingleEntityID(partID) {}
    CBodyEntityID* Clone() const override { return new CBodyEntityID(m_id); }
    bool Accept(IEntityIDHandler& handler) override { return handler.HandleBody(*this); }
    int GetType() const override { return kEntityIDBody; }
    void RemapIDs(const ISolidraIDMap& map) override;
    void RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped) override;

protected:
    const AString& GetIDKey() const override { return kBodyIDKey; }
    const AString& GetScriptWord() const override { return kBodyScriptWord; }
};

class CFaceEntityID : public CSingleEntityID {
public:
    explicit CFaceEntityID(int faceID) : CSingleEntityID(faceID) {}
    CFaceEntityID* Clone() const override { return new CFaceEntityID(m_id); }
    bool Accept(IEntityIDHandler& handler) override { return handler.HandleFace(*this); }
    int GetType() const override { return kEntityIDFace; }
    void RemapIDs(const ISolidraIDMap& map) override;
    void RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped) override;

protected:
    const AString& GetIDKey() const override { return kFaceIDKey; }
    const AString& GetScriptWord() const override { return kFaceScriptWord; }
};

class CEdgeEntityID : public CSingleEntityID {
public:
    explicit CEdgeEntityID(int edgeID) : CSingleEntityID(edgeID) {}
    CEdgeEntityID* Clone() const override { return new CEdgeEntityID(m_id); }
    bool Accept(IEntityIDHandler& handler) override { return handler.HandleEdge(*this); }
    int GetType() const override { return kEntityIDEdge; }
    void RemapIDs(const ISolidraIDMap& map) override;
    void RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped) override;

protected:
    const AString& GetIDKey() const override { return kEdgeIDKey; }
    const AString& GetScriptWord() const override { return kEdgeScriptWord; }
};

class CVertexEntityID : public CSingleEntityID {
public:
    explicit CVertexEntityID(int vertexID) : CSingleEntityID(vertexID) {}
    CVertexEntityID* Clone() const override { return new CVertexEntityID(m_id); }
    int GetType() const override { return kEntityIDVertex; }
    void RemapIDs(const ISolidraIDMap& map) override;
    void RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped) override;

protected:
    const AString& GetIDKey() const override { return kVertexIDKey; }
    const AString& GetScriptWord() const override { return kVertexScriptWord; }
};

// Planes, points and entity lists are not renumbered by ID maps.
class CPlaneEntityID : public CSingleEntityID {
public:
    explicit CPlaneEntityID(int planeID) : CSingleEntityID(planeID) {}
    CPlaneEntityID* Clone() const override { return new CPlaneEntityID(m_id); }
    int GetType() const override { return kEntityIDPlane; }
    void RemapIDs(const ISolidraIDMap& map) override {}

protected:
    const AString& GetIDKey() const override { return kPlaneIDKey; }
    const AString& GetScriptWord() const override { return kPlaneScriptWord; }
};

class CPointEntityID : public CSingleEntityID {
public:
    explicit CPointEntityID(int pointID) : CSingleEntityID(pointID) {}
    CPointEntityID* Clone() const override { return new CPointEntityID(m_id); }
    int GetType() const override { return kEntityIDPoint; }
    void RemapIDs(const ISolidraIDMap& map) override {}

protected:
    const AString& GetIDKey() const override { return kPointIDKey; }
    const AString& GetScriptWord() const override { return kPointScriptWord; }
};

class CEntitylistEntityID : public CSingleEntityID {
public:
    explicit CEntitylistEntityID(int listID) : CSingleEntityID(listID) {}
    CEntitylistEntityID* Clone() const override { return new CEntitylistEntityID(m_id); }
    int GetType() const override { return kEntityIDEntityList; }
    void RemapIDs(const ISolidraIDMap& map) override {}

protected:
    const AString& GetIDKey() const override { return kEntitylistIDKey; }
    const AString& GetScriptWord() const override { return kEntitylistScriptWord; }
};

// A pair of parts; order matters: (a, b) is not (b, a).
class CObjObjEntityID : public CEntityID {
public:
    CObjObjEntityID(int body1ID, int body2ID) : m_body1ID(body1ID), m_body2ID(body2ID) { ReadUndoableFromStorage(); }
    CObjObjEntityID* Clone() const override { return new CObjObjEntityID(m_body1ID, m_body2ID); }
    void CopyFrom(const MUndoableObject& other) override;
    bool Accept(IEntityIDHandler& handler) override { return handler.HandleObjObj(*this); }
    int GetType() const override { return kEntityIDObjObj; }
    bool IsEqual(const CEntityID& other) const override;
    void AddScriptArguments(std::vector<ScriptArgInfo>& args) const override;
    void RemapIDs(const ISolidraIDMap& map) override;
    void RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped) override;

    int GetBody1ID() const { return m_body1ID; }
    int GetBody2ID() const { return m_body2ID; }

protected:
    io::ReadError ExchangeIDs(io::CBlock& block, bool reading) override;

private:
    int m_body1ID;
    int m_body2ID;
};

// A part's surface: a temporary selection object, never scripted, pasted or stored.
class CBodySurfaceEntityID : public CEntityID {
public:
    explicit CBodySurfaceEntityID(int partID) : m_id(partID) { ReadUndoableFromStorage(); }
    CBodySurfaceEntityID* Clone() const override { return new CBodySurfaceEntityID(m_id); }
    void CopyFrom(const MUndoableObject& other) override;
    bool Accept(IEntityIDHandler& handler) override { return handler.HandleBodySurface(*this); }
    int GetType() const override { return kEntityIDBodySurface; }
    bool IsEqual(const CEntityID& other) const override;
    void AddScriptArguments(std::vector<ScriptArgInfo>& args) const override;
    void RemapIDs(const ISolidraIDMap& map) override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetID() const { return m_id; }

private:
    int m_id;
};

// The outer selection: no ID; all outer selections are equal.
class COuterSelectionEntityID : public CEntityID {
public:
    COuterSelectionEntityID() { ReadUndoableFromStorage(); }
    COuterSelectionEntityID* Clone() const override { return new COuterSelectionEntityID(); }
    void CopyFrom(const MUndoableObject& other) override {}
    bool Accept(IEntityIDHandler& handler) override { return handler.HandleOuterSelection(*this); }
    int GetType() const override { return kEntityIDOuter; }
    bool IsEqual(const CEntityID& other) const override { return other.GetType() == kEntityIDOuter; }
    void AddScriptArguments(std::vector<ScriptArgInfo>& args) const override;
    void RemapIDs(const ISolidraIDMap& map) override {}
};
