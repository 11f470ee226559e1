#include "geomkernel/BodyTopology.h"

#include "geomkernel/KernelAccess.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

CBodyTopology::CBodyTopology() = default;

CBodyTopology::CBodyTopology(int lumps, int shells, int faces, int wires, int loops, int coedges, int edges,
                             int vertices)
    : m_numLumps(lumps), m_numShells(shells), m_numFaces(faces), m_numWires(wires), m_numLoops(loops),
      m_numCoedges(coedges), m_numEdges(edges), m_numVertices(vertices)
{
}

CBodyTopology::CBodyTopology(const CBodyTopology& other) : io::CStreamio_block_object(other)
{
    *this = other;
}

CBodyTopology& CBodyTopology::operator=(const CBodyTopology& other)
{
    m_numLumps = other.m_numLumps;
    m_numShells = other.m_numShells;
    m_numFaces = other.m_numFaces;
    m_numWires = other.m_numWires;
    m_numLoops = other.m_numLoops;
    m_numCoedges = other.m_numCoedges;
    m_numEdges = other.m_numEdges;
    m_numVertices = other.m_numVertices;
    return *this;
}

void CBodyTopology::ReadFromBody(const IBody* body)
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    if (body) {
        body->GetTopologyCounts(m_numLumps, m_numWires, m_numShells, m_numFaces, m_numLoops, m_numEdges,
                                m_numCoedges, m_numVertices);
        return;
    }
#endif
    TAV_ASSERT_TEXT(false, "0");
    *this = CBodyTopology(0, 0, 0, 0, 0, 0, 0, 0);
}

bool CBodyTopology::IsEqual(const CBodyTopology& other) const
{
    auto loose = [](int mine, int theirs) { return mine == 0 || mine == theirs; };
    return loose(m_numLumps, other.m_numLumps) && loose(m_numShells, other.m_numShells) &&
           loose(m_numWires, other.m_numWires) && loose(m_numLoops, other.m_numLoops) &&
           loose(m_numCoedges, other.m_numCoedges) && m_numFaces == other.m_numFaces &&
           m_numEdges == other.m_numEdges && m_numVertices == other.m_numVertices;
}

io::ReadError CBodyTopology::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"NumLumps", m_numLumps);
    status += io::DoDataExchange(block, reading, L"NumShells", m_numShells);
    status += io::DoDataExchange(block, reading, L"NumFaces", m_numFaces);
    status += io::DoDataExchange(block, reading, L"NumWires", m_numWires);
    status += io::DoDataExchange(block, reading, L"NumLoops", m_numLoops);
    status += io::DoDataExchange(block, reading, L"NumCoedges", m_numCoedges);
    status += io::DoDataExchange(block, reading, L"NumEdges", m_numEdges);
    status += io::DoDataExchange(block, reading, L"NumVertices", m_numVertices);
    return status;
}
