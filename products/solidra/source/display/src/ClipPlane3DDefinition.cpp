/*
 * Holds a clip plane as root and normal, together with an original pair that a reset returns to,
 * and reads and writes both through a block. Moving or flipping the plane changes the current
 * pair; the original follows only when a setter is told so or a block is read. The flipped flag
 * records whether the current normal has been turned round by Flip, so the two have to change
 * together. Stored planes are checked before they replace the ones held.
 */
#include "solidra/ClipPlane3DDefinition.h"

#include <cmath>

#include "geomkernel/KeyWords.h"
#include "halvane/Block.h"
#include "solidra/PlaneHelpers.h"

CClipPlane3DDefinition::CClipPlane3DDefinition(const CPos3D& root, const CVec3D& normal)
    : m_root(root), m_normal(normal), m_originalRoot(root), m_originalNormal(normal)
{
}

void CClipPlane3DDefinition::SetRoot(const CPos3D& root, bool alsoOriginal)
{
    m_root = root;
    if (alsoOriginal)
        m_originalRoot = root;
}

void CClipPlane3DDefinition::SetNormal(const CVec3D& normal, bool alsoOriginal)
{
    m_normal = normal;
    if (alsoOriginal)
        m_originalNormal = normal;
}

void CClipPlane3DDefinition::SetPlane(double rx, double ry, double rz, double nx, double ny, double nz,
                                      bool alsoOriginal)
{
    SetRoot(CPos3D(rx, ry, rz), alsoOriginal);
    SetNormal(CVec3D(nx, ny, nz), alsoOriginal);
}

// The leading :: picks the free function; the plain name would find this method, which hides it.
void CClipPlane3DDefinition::GetPlaneCoefficients(double& a, double& b, double& c, double& d) const
{
    ::GetPlaneCoefficients(m_root, m_normal, a, b, c, d);
}

// The flag is cleared as well, because the original normal replaces whatever Flip has made of the
// current one.
void CClipPlane3DDefinition::ResetToOriginal()
{
    m_root = m_originalRoot;
    m_normal = m_originalNormal;
    m_flipped = false;
}

// Turns the current normal only: (0, 0, 1) becomes (0, 0, -1) with the flag set, and a second call
// brings both back. The root and the original pair stay.
void CClipPlane3DDefinition::Flip()
{
    m_flipped = !m_flipped;
    m_normal = CVec3D(-m_normal.x(), -m_normal.y(), -m_normal.z());
}

void CClipPlane3DDefinition::GetRootAndNormal(double values[6]) const
{
    values[0] = m_root.x(), values[1] = m_root.y(), values[2] = m_root.z();
    values[3] = m_normal.x(), values[4] = m_normal.y(), values[5] = m_normal.z();
}

void CClipPlane3DDefinition::GetOriginalValues(double values[6]) const
{
    values[0] = m_originalRoot.x(), values[1] = m_originalRoot.y(), values[2] = m_originalRoot.z();
    values[3] = m_originalNormal.x(), values[4] = m_originalNormal.y(), values[5] = m_originalNormal.z();
}

namespace {

// The order, root x, y, z and then normal x, y, z, has to match the arrays filled by
// GetRootAndNormal and GetOriginalValues, since keys and values are paired by index.
const AString* const kClipCurrentKeys[6] = {&kClipRootX, &kClipRootY, &kClipRootZ,
                                            &kClipNormalX, &kClipNormalY, &kClipNormalZ};
const AString* const kClipOriginalKeys[6] = {&kClipOriginalRootX, &kClipOriginalRootY, &kClipOriginalRootZ,
                                             &kClipOriginalNormalX, &kClipOriginalNormalY, &kClipOriginalNormalZ};

// The six values of a stored plane over `values` (which hold the plane as it
// is): a missing or unreadable item keeps its value; a plane that would come
// out with a value that is not finite or a normal of zero length is kept
// whole as it was.
void ReadClipPlaneValues(const io::CBlock& block, const AString* const keys[6], double values[6])
{
    double read[6];
    // Starting from the present values lets an item that isn't read keep its old number, so a
    // block holding only a root still gives a complete plane.
    std::copy(values, values + 6, read);
    for (int i = 0; i < 6; ++i)
        block.Query(*keys[i], read[i]);
    for (double v : read)
        if (!std::isfinite(v))
            return;
    // Tested after merging: a block that stores only a zero x for the normal is accepted if the y
    // or z already held is not zero.
    if (read[3] == 0 && read[4] == 0 && read[5] == 0)
        return;
    std::copy(read, read + 6, values);
}

} // namespace

void CClipPlane3DDefinition::ReadBlock(const io::CBlock& block)
{
    block.Query(kClipPlaneID, m_planeID);
    block.Query(kClipPlaneName, m_name);
    block.Query(kClipEnabled, m_enabled);
    block.Query(kClipShowCap, m_showCap);
    block.Query(kClipShowHandle, m_showHandle);
    // The flag is read as it stands and Flip is not called: the stored normal is already the
    // turned one, and turning it again would undo it.
    block.Query(kClipFlipped, m_flipped);
    double current[6];
    GetRootAndNormal(current);
    ReadClipPlaneValues(block, kClipCurrentKeys, current);
    SetPlane(current[0], current[1], current[2], current[3], current[4], current[5], false);
    double original[6];
    GetOriginalValues(original);
    ReadClipPlaneValues(block, kClipOriginalKeys, original);
    // Assigned directly, because SetPlane with alsoOriginal would overwrite the current plane that
    // was just read.
    m_originalRoot = CPos3D(original[0], original[1], original[2]);
    m_originalNormal = CVec3D(original[3], original[4], original[5]);
}

void CClipPlane3DDefinition::WriteBlock(io::CBlock& block) const
{
    block.Add(kClipPlaneID, m_planeID);
    block.Add(kClipPlaneName, m_name);
    block.Add(kClipEnabled, m_enabled);
    block.Add(kClipShowCap, m_showCap);
    block.Add(kClipShowHandle, m_showHandle);
    block.Add(kClipFlipped, m_flipped);
    double current[6];
    GetRootAndNormal(current);
    double original[6];
    GetOriginalValues(original);
    // Written with the same key tables that ReadBlock uses, so both directions agree on the order.
    for (int i = 0; i < 6; ++i)
        block.Add(*kClipCurrentKeys[i], current[i]);
    for (int i = 0; i < 6; ++i)
        block.Add(*kClipOriginalKeys[i], original[i]);
}
