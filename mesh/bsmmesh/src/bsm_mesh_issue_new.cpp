// bsm_mesh: issuing a triangle the caller knows to be new.
#include "bsmmesh/bsm_mesh.h"

bsm_triangle* bsm_mesh::IssueNewTriangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_facet* facet)
{
    if (!p || !q || !r || p == q || q == r || r == p)
        return IssueTriangle(p, q, r, facet); // which reports the bad nodes
    bsm_triangle* t = NewTriangle(p, q, r);
    bsm_point* nodes[3] = {p, q, r};
    InsertElement(t, facet, nodes, 3);
    OnIssueElement(t);
    Post(triangle_issued, t);
    return t;
}
