#pragma once
// CBodyTopology: the fingerprint of a body's topology, eight entity counts
// read from the kernel's body, stored as the block "BodyTopology". Used to
// recognise a re-evaluated body as topologically the same as before.
#include "halvane/StreamioBlockObject.h"

class IBody;

class CBodyTopology : public io::CStreamio_block_object {
public:
    // Every count -1 (nothing read yet).
    CBodyTopology();
    CBodyTopology(int lumps, int shells, int faces, int wires, int loops, int coedges, int edges, int vertices);
    CBodyTopology(const CBodyTopology& other);
    CBodyTopology& operator=(const CBodyTopology& other);

    // Fills the counts from the body's topology query; a null body gives all zeros.
    void ReadFromBody(const IBody* body);

    // This fingerprint is the reference: lumps, shells, wires, loops and
    // coedges of 0 here match any count of the other; faces, edges and
    // vertices must always be equal. Not symmetric.
    bool IsEqual(const CBodyTopology& other) const;
    bool operator==(const CBodyTopology& other) const { return IsEqual(other); }
    bool operator!=(const CBodyTopology& other) const { return !IsEqual(other); }

    AString GetBlockName() const override { return L"BodyTopology"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetNumLumps() const { return m_numLumps; }
    int GetNumShells() const { return m_numShells; }
    int GetNumFaces() const { return m_numFaces; }
    int GetNumWires() const { return m_numWires; }
    int GetNumLoops() const { return m_numLoops; }
    int GetNumCoedges() const { return m_numCoedges; }
    int GetNumEdges() const { return m_numEdges; }
    int GetNumVertices() const { return m_numVertices; }

private:
    int m_numLumps = -1;
    int m_numShells = -1;
    int m_numFaces = -1;
    int m_numWires = -1;
    int m_numLoops = -1;
    int m_numCoedges = -1;
    int m_numEdges = -1;
    int m_numVertices = -1;
};
