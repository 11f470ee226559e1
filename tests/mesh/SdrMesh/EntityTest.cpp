/*
 * Checks the bookkeeping that mesh entities share, such as ids, membership in lists and visit
 * marks, along with a triangle's node order and altitude. Entities are built directly, without a
 * mesh and often with null parents. The id counter and the visit mark outlast a single entity, so
 * the tests read the counter first or start a new mark instead of expecting fixed values.
 */
#include <gtest/gtest.h>

#include <string>

#include "SdrMesh/SdrBase.h"
#include "SdrMesh/SdrEdge.h"
#include "SdrMesh/SdrFacet.h"
#include "SdrMesh/SdrTopology.h"
#include "SdrMesh/SdrTriangle.h"
#include "SdrMesh/SdrVertex.h"

namespace {

TEST(SdrEntity, InvalidIdTakesTheCounterWithoutAdvancing)
{
    int32_t now = SdrNextEntityId(false);
    SdrLoop a(nullptr, id::invalidID);
    SdrLoop b(nullptr, id::invalidID);
    EXPECT_EQ(a.GetId(), now);
    EXPECT_EQ(b.GetId(), now);
    SdrAdvanceEntityId();
    SdrCofacet c(nullptr, nullptr, 0);
    EXPECT_EQ(c.GetId(), now + 1);
    SdrLoop d(nullptr, 77);
    EXPECT_EQ(d.GetId(), 77);
}

TEST(SdrEntity, ListsBySlot)
{
    // An entity can be in one list per slot number: c may join slot0 and slot1 together, but not
    // slot0 and other0. The lists are declared before the entities, so the entities are destroyed
    // first, while their lists still exist.
    SdrEntityList slot0(0), slot1(1), other0(0);
    SdrCoedge c(nullptr, nullptr, 0, 5);
    SdrCoedge d(nullptr, nullptr, 0, 6);
    EXPECT_FALSE(slot0.Add(nullptr));
    EXPECT_FALSE(slot0.Remove(&c)); // never added
    EXPECT_TRUE(slot0.Add(&c));
    EXPECT_TRUE(slot0.Add(&d));
    EXPECT_FALSE(other0.Add(&c)); // slot 0 of c is taken
    EXPECT_FALSE(other0.Remove(&c)); // c is in slot0, not in other0
    EXPECT_TRUE(slot1.Add(&c));
    EXPECT_EQ(slot0.First(), &c);
    EXPECT_EQ(slot0.Next(&c), &d);
    EXPECT_EQ(slot0.Next(&d), nullptr);
    EXPECT_TRUE(slot0.Remove(&c));
    EXPECT_EQ(slot0.Count(), 1);
    EXPECT_TRUE(slot1.Contains(&c)); // still in the other slot's list
    EXPECT_EQ(slot0.First(), &d);
}

TEST(SdrEntity, DestroyedMemberLeavesItsLists)
{
    SdrEntityList list(0);
    auto* c = new SdrCoedge(nullptr, nullptr, 0, 1);
    SdrCoedge keep(nullptr, nullptr, 0, 2);
    list.Add(c);
    list.Add(&keep);
    delete c;
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.First(), &keep);
    // Clearing with deletion deletes what it removes.
    SdrEntityList owning(0);
    // These loops must come from new, because Clear(true) deletes them.
    owning.Add(new SdrLoop(nullptr, 3));
    owning.Add(new SdrLoop(nullptr, 4));
    owning.Clear(true);
    EXPECT_TRUE(owning.IsEmpty());
}

TEST(SdrEntity, VisitMarksAndClassNames)
{
    SdrLoop l(nullptr, 1);
    SdrSetVisited(&l);
    EXPECT_TRUE(SdrIsVisited(&l));
    SdrNewVisitMark();
    EXPECT_FALSE(SdrIsVisited(&l));

    SdrVertex v(0, 0, 0, 1), w(1, 0, 0, 2), u(0, 1, 0, 3);
    SdrEdge e(&v, &w, 4);
    SdrTriangle t(&v, &w, &u, 5);
    SdrFacet f(6);
    SdrFace face(nullptr, 7);
    SdrCofacet cof(nullptr, nullptr, 0);
    SdrCoedge coedge(&l, &e, 0, 8);
    const SdrBase* all[] = {&v, &e, &t, &f, &face, &l, &coedge, &cof};
    // Pairs with the array above by position. The last pair shows that a cofacet reports the base
    // class's name.
    const std::string names[] = {"SdrVertex", "SdrEdge", "SdrTriangle", "SdrFacet",
                                 "SdrFace",   "SdrLoop", "SdrCoedge",   "SdrBase"};
    for (size_t i = 0; i < std::size(all); ++i)
        EXPECT_EQ(all[i]->GetClassName(), names[i]);
    EXPECT_EQ(f.bsm_facet::name, L"unknown");
    EXPECT_EQ(f.object2did, 2);
    EXPECT_EQ(f.type, -1);
}

TEST(SdrEntity, TriangleOrderTests)
{
    SdrVertex p(0, 0, 0, 1), q(1, 0, 0, 2), r(0, 1, 0, 3), s(1, 1, 0, 4);
    SdrTriangle t(&p, &q, &r, 5);
    // The result is 0 for the same cyclic order, 1 for the reverse and 2 when the nodes differ;
    // EdgeOrder answers likewise for a side.
    EXPECT_EQ(t.CompareNodeOrder(&p, &q, &r), 0);
    EXPECT_EQ(t.CompareNodeOrder(&q, &r, &p), 0);
    EXPECT_EQ(t.CompareNodeOrder(&p, &r, &q), 1);
    EXPECT_EQ(t.CompareNodeOrder(&p, &q, &s), 2);
    EXPECT_EQ(t.EdgeOrder(&q, &r), 0);
    EXPECT_EQ(t.EdgeOrder(&r, &q), 1);
    EXPECT_EQ(t.EdgeOrder(&p, &s), 2);
    // A triangle of area 1/2 with longest edge sqrt(2): altitude 1/sqrt(2).
    EXPECT_NEAR(t.ComputeMinAltitude(), 1.0 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(SdrTriangleTwiceMinAltitude(p, q, r), 2.0 / std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(SdrIsZeroAreaTriangle(p, q, bsm_pos(2, 0, 0)));
}

} // namespace
