// The history tree of a design on the real kernel: its items after every
// command against a walk of the model, expansion kept across updates,
// grouping by material, the selection in both directions, the reference
// folders and the images.
#include <functional>
#include <sstream>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "drellix/Rasterizer.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/OperationCommandTable.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Part.h"
#include "halvane/NameServer.h"
#include "solidra/HistoryTreeImages.h"
#include "solidra/HistoryTreeView.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraResources.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraViews.h"

namespace {

// One item as text: label, image and children.
struct Node {
    // Shown next to the label in a mismatch, so a wrong label and a wrong icon can both be read
    // off the same line.
    std::wstring text;
    int image = 0;
    // Nested by value, so a list of nodes is a full snapshot that no longer depends on the tree
    // and stays valid while commands rebuild the items.
    std::vector<Node> children;
    bool operator==(const Node&) const = default;
};

// Gives one line per item, indented two spaces per level, with the image number in brackets. A
// solid part reads "Solids [4]", then "  Box1 [4]", then its operations four spaces in. Comparing
// these texts instead of the nodes makes a failed assertion print both trees in readable form.
std::string Describe(const std::vector<Node>& nodes, int depth = 0)
{
    std::ostringstream out;
    for (const Node& n : nodes) {
        out << std::string(depth * 2, ' ') << AString(n.text).ToUtf8() << " [" << n.image << "]\n";
        out << Describe(n.children, depth + 1);
    }
    return out.str();
}

// Copies the items below a parent, or the roots when the parent is null, in sibling order and with
// all their descendants. It reads what the control holds at that moment and expands nothing, so
// children that the view adds on expansion are absent until then.
std::vector<Node> Items(const CMultiSelectableTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<Node> nodes;
    for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
         item = tree.GetNextSiblingItem(item)) {
        int image = 0, selected = 0;
        tree.GetItemImage(item, image, selected);
        // An item must keep its icon when it is selected. This is EXPECT and not ASSERT because a
        // fatal assertion needs a function that returns void.
        EXPECT_EQ(image, selected);
        nodes.push_back({tree.GetItemText(item), image, Items(tree, item)});
    }
    return nodes;
}

// The part folders as the model says they should be: parts by body kind,
// in name order, each with the script names of its history.
std::vector<Node> PartFoldersOfModel(CSolidraManager& hub)
{
    // The index is the body kind: 0 unclassified, 1 lines, 2 sheets, 3 solids. The image array
    // runs parallel to it, so kind 3 gives the label "Solids" and image 4.
    const wchar_t* const labels[4] = {L"Unclassified", L"Lines", L"Sheets", L"Solids"};
    const int images[4] = {5, 7, 6, 4};
    std::vector<IPart*> parts;
    hub.GetAllParts(parts, false);
    std::vector<IHistoryPart*> byClass[4];
    for (IPart* p : parts) {
        IBody* body = p->GetCurrentBody();
        // A part without a body counts as kind 0 and so belongs under "Unclassified". The kind is
        // used directly as an index into the four lists, so it has to lie between 0 and 3.
        const int kind = body ? body->GetKind() : 0;
        // The later steps use the pointers without a null check, so every part of the design has
        // to provide the history interface.
        byClass[kind].push_back(dynamic_cast<IHistoryPart*>(p));
    }
    std::vector<Node> folders;
    // The folder order expected in the tree: Unclassified, Solids, Sheets, Lines. It differs from
    // the numeric order of the kinds, which is why the indices are written out.
    for (int c : {0, 3, 2, 1}) {
        // A kind without parts has no folder at all, not an empty one.
        if (byClass[c].empty())
            continue;
        // Names are ordered by the name server's own comparison and not by plain string order, so
        // names such as "Box2" and "Box10" fall here as that class ranks them.
        std::sort(byClass[c].begin(), byClass[c].end(), [](IHistoryPart* a, IHistoryPart* b) {
            return TarvexNameServerCompare()(a->GetName(), b->GetName());
        });
        // Parts carry the same image as their folder, so the folder's image is used again for each
        // part below.
        Node folder{labels[c], images[c], {}};
        for (IHistoryPart* part : byClass[c]) {
            Node item{part->GetName(), images[c], {}};
            // Operations stay in the order of the part's history; they are not sorted by name.
            for (CGeometryDependencyObject* o : part->GetOperationList()) {
                const int kind = o->GetOperationType();
                // The command table is flat, so row "kind" starts at kind times the column count,
                // and its first column holds the script name. The image is 23 plus the kind: kind
                // 2 would give image 25. Operations get no children here, which matches a tree
                // where nothing has been expanded.
                item.children.push_back({kOperationCommandTable[kind * kOperationCommandTableColumns], 23 + kind, {}});
            }
            folder.children.push_back(item);
        }
        folders.push_back(folder);
    }
    return folders;
}

// The tree's part folders (roots before "Coordinate Systems").
std::vector<Node> PartFoldersOfTree(CHistoryTreeView& view)
{
    // Part folders are picked by label and not by position, so other roots drop out while the
    // order of the part folders among themselves is kept and takes part in the comparison.
    std::vector<Node> roots = Items(view.GetTree(), nullptr);
    std::vector<Node> parts;
    for (const Node& r : roots)
        if (r.text == L"Unclassified" || r.text == L"Solids" || r.text == L"Sheets" || r.text == L"Lines")
            parts.push_back(r);
    return parts;
}

// Returns the labels directly below the root of the given name. The result is empty both when that
// root is missing and when it has no children. On a grouped folder the labels are those of the
// groups, not of the parts.
std::vector<std::wstring> ChildTexts(CHistoryTreeView& view, const std::wstring& rootText)
{
    std::vector<std::wstring> texts;
    for (const Node& r : Items(view.GetTree(), nullptr))
        if (r.text == rootText)
            for (const Node& c : r.children)
                texts.push_back(c.text);
    return texts;
}

} // namespace

class HistoryTreeTest : public ShellTest {
protected:
    // The views are destroyed first, while the shared image list and the documents they were added
    // to still exist. Left to the fixture's destructor, the member would outlive the base class
    // teardown, because TearDown runs before any destructor.
    void TearDown() override
    {
        m_trees.clear();
        CHistoryTreeImageList::ResetForTests();
        ShellTest::TearDown();
    }

    // A history tree pane of the design's document, filled by its first update.
    CHistoryTreeView& OpenTree(CDesign* design, IHistoryTreeSelection* selection = nullptr)
    {
        CSolidraDoc* doc = EditorOf(design).GetSolidraDoc();
        auto view = std::make_unique<CHistoryTreeView>();
        // Must come before the first update, since that update already sorts the parts into
        // folders with the help of these services.
        view->SetSelectionServices(selection);
        doc->AddView(view.get());
        view->OnInitialUpdate();
        // The fixture keeps ownership. The vector stores pointers, so references returned earlier
        // stay valid when more trees are opened.
        m_trees.push_back(std::move(view));
        return *m_trees.back();
    }

    // The position in x is the one thing that varies; both callers pass 2.5, which lies inside the
    // x range of the box that the cylinder is later subtracted from.
    static IPart* MakeCylinder(CDesign* design, const AString& name, double x)
    {
        return MakeShape(design, name, [x](CGeometryManager& m, int u) {
            CCylinderParameters p(&m, u);
            p.SetValues(Mm(x), Mm(0.5), Mm(-1), Mm(0.3), Mm(3), 2);
            return m.GetGeomOperationsManager()->CreateCylinder(p);
        });
    }
    // Runs one boolean with a single tool part as a command of its own, so one undo takes it back.
    // The blank keeps its ID and name and gains the operation at the end of its history; the tool
    // then appears as an operand below that operation.
    static bool Boolean(CDesign* design, bool unite, int blank, int tool)
    {
        return RunModelCommand(design, unite ? L"Unite" : L"Subtract", [&](CSolidraManager& hub) {
            CGeometryManager* m = hub.GetGeometryManager();
            if (unite) {
                CUniteParameters p(m, m->GetModelUnits(), false, blank);
                p.AddToolPart(tool);
                return m->GetGeomOperationsManager()->Unite(p);
            }
            CSubtractParameters p(m, m->GetModelUnits(), false, blank);
            p.AddToolPart(tool);
            return m->GetGeomOperationsManager()->Subtract(p);
        });
    }
    // Also a single command, so each deleted part is one undo step.
    static bool Delete(CDesign* design, int partID)
    {
        return RunModelCommand(design, L"Delete", [&](CSolidraManager& hub) {
            return hub.GetGeometryManager()->GetGeomOperationsManager()->DeletePart(partID);
        });
    }
    // The name has to belong to an existing part, because the result of the lookup is used without
    // a check.
    static int IDOf(CDesign* design, const AString& name) { return HubOf(design).FindPartByName(name)->GetID(); }

    // In the order of opening, so the first element is the tree a test opened first. A test may
    // remove elements early to destroy a view at a chosen moment.
    std::vector<std::unique_ptr<CHistoryTreeView>> m_trees;
};

// Runs a chain of commands, undos and redos, and after each one compares both trees with a list
// built afresh from the model. The trees are updated in steps while the expected list is not, so
// any item that an update forgets, doubles or misplaces shows up at the command that caused it.
TEST_F(HistoryTreeTest, ItemsEqualAWalkOfTheModelAfterEveryCommand)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    CSolidraManager& hub = HubOf(design);
    // The expected list has the parts directly below their folders. With grouping on, a level of
    // material groups would come between them.
    hub.GetGUIManager()->SetGroupObjectsByMaterial(false);
    CHistoryTreeView& tree = OpenTree(design);
    // A second pane on the same document checks that a command updates every view and not just the
    // first.
    CHistoryTreeView& second = OpenTree(design);
    int step = 0;
    const auto check = [&](const char* what) {
        // Counted before the early return, so the number matches the sequence of calls: the empty
        // design is step 1, the boxes are 2 to 21 and the cylinder is 22.
        ++step;
        // A fatal assertion inside the lambda leaves the lambda and not the test. Without this
        // check, one wrong item would be reported again at each later step.
        if (HasFailure())
            return;
        for (CHistoryTreeView* t : {&tree, &second})
            ASSERT_EQ(Describe(PartFoldersOfTree(*t)), Describe(PartFoldersOfModel(hub)))
                << "after step " << step << ": " << what;
    };
    check("empty design");
    // The boxes start at x = 2, 4, up to 40 and are 1 wide, so they do not touch. Twenty of them
    // give names with one and two digits, which puts the name order to the test.
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(MakeBox(design, AString::Format(L"Box%d", i), Mm(2 * i), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
        check("box");
    }
    ASSERT_TRUE(MakeCylinder(design, L"Pin", 2.5));
    check("cylinder");
    ASSERT_TRUE(MakeShape(design, L"Ball", [](CGeometryManager& m, int u) {
        CSphereParameters p(&m, u);
        p.SetValues(Mm(0), Mm(5), Mm(0), Mm(1));
        return m.GetGeomOperationsManager()->CreateSphere(p);
    }));
    check("sphere");
    ASSERT_TRUE(MakeShape(design, L"Plate", [](CGeometryManager& m, int u) {
        CRectangleParameters p(&m, u);
        p.SetValues(Mm(0), Mm(10), Mm(0), Mm(3), Mm(2), 2);
        return m.GetGeomOperationsManager()->CreateRectangle(p);
    }));
    check("sheet");
    ASSERT_TRUE(MakeShape(design, L"Trace", [](CGeometryManager& m, int u) {
        CPolylineParameters p(&m, u);
        CPolylineParameters::CreateFromPoints(p, u, {CPos3D(0, 20, 0), CPos3D(4, 20, 0), CPos3D(4, 23, 0)},
                                              {{0, 0}, {0, 1}});
        return m.GetGeomOperationsManager()->CreatePolyline(p);
    }));
    check("line");
    ASSERT_TRUE(Boolean(design, false, IDOf(design, L"Box1"), IDOf(design, L"Pin")));
    check("subtract");
    ASSERT_TRUE(Boolean(design, true, IDOf(design, L"Box2"), IDOf(design, L"Box3")));
    check("unite");
    // The operation removed is the last one of Box1, its Subtract, although the Unite of Box2 was
    // made later in the design.
    ASSERT_TRUE(RunModelCommand(design, L"DeleteLastOperation", [&](CSolidraManager& h) {
        return h.GetGeometryManager()->GetGeomOperationsManager()->DeleteLastOperation({IDOf(design, L"Box1")});
    }));
    check("the last operation of a part deleted");
    ASSERT_TRUE(design->Undo());
    check("that deletion undone");
    ASSERT_TRUE(Delete(design, IDOf(design, L"Box10")));
    check("delete");
    ASSERT_TRUE(Delete(design, IDOf(design, L"Plate")));
    check("delete the only sheet");
    // With its last part gone the folder has to disappear as well.
    EXPECT_TRUE(ChildTexts(tree, L"Sheets").empty());
    // These take back, in turn, the deletions of Plate and Box10, the Unite and the Subtract. The
    // deletion of the last operation was already undone before those two deletions and is no
    // longer in the sequence.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(design->Undo());
        check("undo");
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(design->Redo());
        check("redo");
    }
    // Brings Plate back and leaves one command that could be redone, so the next box is made from
    // the middle of the undo history.
    ASSERT_TRUE(design->Undo());
    ASSERT_TRUE(MakeBox(design, L"Box0", Mm(0), Mm(9), Mm(0), Mm(1), Mm(1), Mm(1)));
    check("a new command after an undo");
    // "Ball" sorts before all the "Box" names, including the new Box0.
    EXPECT_EQ(ChildTexts(tree, L"Solids").front(), L"Ball");
}

// Follows the item handles through updates: an untouched part keeps its handle, a changed part
// gets a new one and has to be looked up again, and in both cases the expansion must survive.
TEST_F(HistoryTreeTest, ExpandedItemsStayExpandedAndOperandsFillOnExpansion)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(MakeBox(design, L"Block", Mm(0), Mm(0), Mm(0), Mm(5), Mm(5), Mm(5)));
    ASSERT_TRUE(MakeCylinder(design, L"Hole", 2.5));
    ASSERT_TRUE(Boolean(design, false, IDOf(design, L"Block"), IDOf(design, L"Hole")));
    CHistoryTreeView& view = OpenTree(design);
    CHistoryTreeControl& tree = view.GetTree();
    HTREEITEM block = view.GetItemMap().FindItem(kTreePart, IDOf(design, L"Block"));
    ASSERT_TRUE(block);
    // The children of a part follow its history, so the item after CreateBox is the Subtract.
    HTREEITEM subtract = tree.GetNextSiblingItem(tree.GetChildItem(block));
    ASSERT_EQ(tree.GetItemText(subtract), L"Subtract");
    EXPECT_FALSE(tree.ItemHasChildren(subtract)) << "operands come with the expansion";
    // Expanding the part also fills in the operands one level further down, below its operations.
    // The Subtract therefore has its child before it is expanded itself.
    tree.Expand(block, TVE_EXPAND);
    ASSERT_TRUE(tree.ItemHasChildren(subtract));
    HTREEITEM hole = tree.GetChildItem(subtract);
    EXPECT_EQ(tree.GetItemText(hole), L"Hole");
    int image = 0, selected = 0;
    tree.GetItemImage(hole, image, selected);
    EXPECT_EQ(image, HistoryTreeImage::kSolid);
    // An operand has an item kind of its own, which sets it apart from the same sort of part
    // listed directly in a folder.
    EXPECT_EQ(view.GetItemMap().GetItemData(hole)->m_kind, kTreeOperandPart);
    ASSERT_TRUE(tree.ItemHasChildren(hole)) << "the operand's history";
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(hole)), L"CreateCylinder");

    // Another part: the block's items stay as they are.
    ASSERT_TRUE(MakeBox(design, L"Another", Mm(9), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    // The same handle as before shows that the update left the item alone and did not rebuild the
    // folder.
    EXPECT_EQ(view.GetItemMap().FindItem(kTreePart, IDOf(design, L"Block")), block);
    EXPECT_TRUE(tree.GetItemState(block, TVIS_EXPANDED));

    // A change of the block takes its item out and puts it in again, expanded.
    ASSERT_TRUE(Boolean(design, true, IDOf(design, L"Block"), IDOf(design, L"Another")));
    // The old handle belongs to an item that was removed, so it must not be used any more.
    block = view.GetItemMap().FindItem(kTreePart, IDOf(design, L"Block"));
    ASSERT_TRUE(block);
    EXPECT_TRUE(tree.GetItemState(block, TVIS_EXPANDED));
    // The third child, after CreateBox and Subtract.
    HTREEITEM unite = tree.GetNextSiblingItem(tree.GetNextSiblingItem(tree.GetChildItem(block)));
    ASSERT_EQ(tree.GetItemText(unite), L"Unite");
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(unite)), L"Another");

    // Expand All builds every level at once.
    ASSERT_TRUE(design->Undo());
    ASSERT_TRUE(design->Undo()); // the box "Another"
    block = view.GetItemMap().FindItem(kTreePart, IDOf(design, L"Block"));
    tree.DeselectAll();
    // Collapse All and Expand All work from the selected item, so the block has to be selected
    // first.
    tree.AddSelectItem(block, true);
    view.OnCollapseAll();
    subtract = tree.GetNextSiblingItem(tree.GetChildItem(block));
    EXPECT_FALSE(tree.GetItemState(subtract, TVIS_EXPANDED));
    EXPECT_TRUE(tree.GetItemState(block, TVIS_EXPANDED)) << "Collapse All leaves the chosen item open";
    view.OnExpandAll();
    // Fetched after Expand All, when the operand item is certain to have been built.
    hole = tree.GetChildItem(subtract);
    EXPECT_TRUE(tree.GetItemState(subtract, TVIS_EXPANDED));
    EXPECT_TRUE(tree.GetItemState(hole, TVIS_EXPANDED));
}

// Goes through grouping in three ways: a full regroup, updates of a grouped tree after commands,
// and changes between flat and grouped. The result after single updates must equal that of a full
// regroup.
TEST_F(HistoryTreeTest, GroupsSolidsByMaterialAndKeepsTheGroupsAfterCommands)
{
    CDesign* design = NewDesign(L"Design1");
    // The names are given in an order that is not the sorted one, so correct sorting cannot come
    // about by chance. All the boxes lie in the same place, because only names and materials
    // matter here.
    for (const wchar_t* n : {L"Bare", L"Air", L"CopperB", L"CopperA", L"Steel1"})
        ASSERT_TRUE(MakeBox(design, n, Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    CSolidraManager& hub = HubOf(design);
    CSolidraEditor& editor = EditorOf(design);
    editor.SetPartMaterialWithoutUndo(IDOf(design, L"CopperB"), L"copper");
    editor.SetPartMaterialWithoutUndo(IDOf(design, L"CopperA"), L"copper");
    editor.SetPartMaterialWithoutUndo(IDOf(design, L"Steel1"), L"steel");
    ASSERT_TRUE(RunModelCommand(design, L"SetNonModel", [](CSolidraManager& h) {
        h.GetPartForEdit(h.FindPartByName(L"Air")->GetID())->SetFlags(1);
        return true;
    }));
    // The switch in the GUI manager decides how later updates place new parts, and the call on the
    // view below regroups the items already there. Both are needed for a grouped tree that stays
    // grouped.
    hub.GetGUIManager()->SetGroupObjectsByMaterial(true);
    CHistoryTreeView& view = OpenTree(design);
    view.GroupObjectsByMaterial(true);
    // Writes each child of "Solids" as one line, such as "copper: CopperA CopperB". On a flat tree
    // the children are the parts themselves, so there is one line per part, followed by its
    // operations.
    const auto groups = [&] {
        std::vector<std::wstring> texts;
        for (const Node& r : Items(view.GetTree(), nullptr))
            if (r.text == L"Solids")
                for (const Node& g : r.children) {
                    std::wstring line = g.text + L":";
                    for (const Node& p : g.children)
                        line += L" " + p.text;
                    texts.push_back(line);
                }
        return texts;
    };
    // The two special groups come first, then the materials by name, and the parts by name within
    // each group.
    EXPECT_EQ(groups(), (std::vector<std::wstring>{L"Not Assigned: Bare", L"Non Model: Air",
                                                   L"copper: CopperA CopperB", L"steel: Steel1"}));
    HTREEITEM notAssigned = view.GetTree().GetChildItem(view.FindFolder(kFolderSolids));
    // Marks a group that does not stand for a real material.
    EXPECT_FALSE(view.GetItemMap().GetItemData(notAssigned)->m_isRegular);

    // New parts: one of a material that sorts first (its group comes after
    // "Non Model"), one of a group that exists.
    const auto makeWithMaterial = [&](const AString& name, const AString& material) {
        // The name and the material are set inside the command that creates the box, so the update
        // that follows it already finds the part with its final material.
        return RunModelCommand(design, L"CreateBox", [&](CSolidraManager& h) {
            CGeometryManager* m = h.GetGeometryManager();
            CBoxParameters box(m, m->GetModelUnits());
            box.SetValues(Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1));
            auto* part = dynamic_cast<CPart*>(m->GetGeomOperationsManager()->CreateBox(box));
            part->SetName(name);
            part->SetMaterialName(material);
            return true;
        });
    };
    ASSERT_TRUE(makeWithMaterial(L"Alu", L"aluminium"));
    ASSERT_TRUE(makeWithMaterial(L"CopperAB", L"copper"));
    const std::vector<std::wstring> incremental = groups();
    // Index 2 is the first place after "Not Assigned" and "Non Model".
    EXPECT_EQ(incremental[2], L"aluminium: Alu");
    EXPECT_EQ(incremental[3], L"copper: CopperA CopperAB CopperB");
    view.GroupObjectsByMaterial(true);
    EXPECT_EQ(groups(), incremental) << "the same groups as a full regroup";

    // The last part of a group goes with its group.
    ASSERT_TRUE(Delete(design, IDOf(design, L"Steel1")));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the line begins with "copper".
    EXPECT_EQ(groups().back().rfind(L"copper", 0), 0u);
    view.UngroupObjects();
    // Five boxes and two added later, less the deleted Steel1, make six.
    EXPECT_EQ(groups().size(), 6u) << "flat again: one item per part";

    // Flat: the parts made while grouped among the others in name order,
    // and parts made now in their places; grouped again without a full
    // regroup, the next part goes into its group in its place.
    const auto solids = [&] {
        std::vector<std::wstring> names;
        for (const Node& r : Items(view.GetTree(), nullptr))
            if (r.text == L"Solids")
                for (const Node& p : r.children)
                    names.push_back(p.text);
        return names;
    };
    EXPECT_EQ(solids(), (std::vector<std::wstring>{L"Air", L"Alu", L"Bare", L"CopperA", L"CopperAB", L"CopperB"}));
    // With the switch off, the next two parts have to be put directly among the others, whatever
    // their material.
    hub.GetGUIManager()->SetGroupObjectsByMaterial(false);
    ASSERT_TRUE(makeWithMaterial(L"Brass", L"copper"));
    // A part with an empty material name belongs to "Not Assigned" once the tree is grouped again.
    ASSERT_TRUE(makeWithMaterial(L"A2", L""));
    EXPECT_EQ(solids(), (std::vector<std::wstring>{L"A2", L"Air", L"Alu", L"Bare", L"Brass", L"CopperA", L"CopperAB",
                                                   L"CopperB"}));
    hub.GetGUIManager()->SetGroupObjectsByMaterial(true);
    view.GroupObjectsByMaterial(false);
    ASSERT_TRUE(makeWithMaterial(L"CopperAA", L"copper"));
    EXPECT_EQ(groups(), (std::vector<std::wstring>{L"Not Assigned: A2 Bare", L"Non Model: Air", L"aluminium: Alu",
                                                   L"copper: Brass CopperA CopperAA CopperAB CopperB"}));
}

// Checks the selection from tree to design, from design to tree after a command, and from the
// document to the trees. Two trees are open so that the active one, where the click happens, can
// be told apart from one that merely follows.
TEST_F(HistoryTreeTest, TheSelectionGoesBothWays)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(MakeBox(design, L"A", Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    ASSERT_TRUE(MakeBox(design, L"B", Mm(3), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    CSolidraManager& hub = HubOf(design);
    CSolidraDataManager& data = *hub.GetDataManager();
    CHistoryTreeView& view = OpenTree(design);
    CHistoryTreeView& other = OpenTree(design);
    CSolidraDoc* doc = EditorOf(design).GetSolidraDoc();
    doc->SetActiveHistoryTree(&view);
    const int a = IDOf(design, L"A"), b = IDOf(design, L"B");

    // A click in the tree selects the part in the design and in the other tree.
    view.GetTree().OnLButtonDown(view.GetItemMap().FindItem(kTreePart, b), false);
    EXPECT_EQ(data.m_SelectedParts, std::vector<int>{b});
    // The flag is down again once the click has been passed on to the design, so the same change
    // is not handed over a second time.
    EXPECT_FALSE(view.GetTree().GetSelectionChangedFlag());
    HTREEITEM otherB = other.GetItemMap().FindItem(kTreePart, b);
    EXPECT_TRUE(other.GetTree().GetItemState(otherB, TVIS_SELECTED));
    // Control-click adds A; a click on an operation selects the operation.
    view.GetTree().OnLButtonDown(view.GetItemMap().FindItem(kTreePart, a), true);
    EXPECT_EQ(data.m_SelectedParts.size(), 2u);
    HTREEITEM createA = view.GetTree().GetChildItem(view.GetItemMap().FindItem(kTreePart, a));
    view.GetTree().OnLButtonDown(createA, false);
    // A plain click replaces the selection, so choosing an operation drops both parts.
    EXPECT_TRUE(data.m_SelectedParts.empty());
    const int createAID = HubOf(design).GetPart(a)->GetOperationList().front()->GetID();
    EXPECT_EQ(data.m_SelectedOperations, std::vector<int>{createAID});

    // The design's selection comes back into the tree after a command.
    CEntityIDList list;
    list.AddBody(a);
    // Changes the selection in the data manager directly, without telling the trees. They learn of
    // it through the update after the next command, which is why a box is made below.
    data.AddEntitiesToSelection(list, true);
    data.m_SelectedOperations.clear();
    ASSERT_TRUE(MakeBox(design, L"C", Mm(6), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    for (CHistoryTreeView* t : {&view, &other}) {
        const auto& selected = t->GetTree().GetSelectedItems();
        // The new part C is not selected by being created; A alone remains, and it also gets the
        // focus.
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(t->GetItemMap().GetItemData(selected.front())->m_id, a);
        EXPECT_EQ(t->GetTree().GetFocusItem(), selected.front());
    }

    // A selection by the document reaches every tree but the active one.
    CEntityIDList bOnly;
    bOnly.AddBody(b);
    doc->SelectFromList(bOnly, true);
    EXPECT_EQ(data.m_SelectedParts, std::vector<int>{b});
    EXPECT_TRUE(other.GetTree().GetItemState(other.GetItemMap().FindItem(kTreePart, b), TVIS_SELECTED));
    EXPECT_FALSE(other.GetTree().GetItemState(other.GetItemMap().FindItem(kTreePart, a), TVIS_SELECTED));
    doc->DeselectAll(true);
    // Clearing does reach the active tree.
    EXPECT_TRUE(view.GetTree().GetSelectedItems().empty());

    // The document's tree closes while another view stays: the document forgets it.
    ASSERT_EQ(doc->GetActiveHistoryTree(), &view);
    // Destroys the tree opened first, so the reference "view" must not be used from here on.
    m_trees.erase(m_trees.begin());
    EXPECT_EQ(doc->GetActiveHistoryTree(), nullptr);
    doc->SelectFromList(bOnly, true);
    EXPECT_TRUE(other.GetTree().GetItemState(other.GetItemMap().FindItem(kTreePart, b), TVIS_SELECTED));
}

// Uses replaced selection services to get a part into the "Unclassified" folder, then checks that
// this folder is searched like the others when parts are selected.
TEST_F(HistoryTreeTest, PartsOfTheUnclassifiedFolderAreSelectedToo)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(MakeBox(design, L"Solid", Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    ASSERT_TRUE(MakeBox(design, L"Odd", Mm(3), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    CSolidraManager& hub = HubOf(design);
    const int odd = IDOf(design, L"Odd");
    // A data manager that cannot tell the body kind of one part.
    struct Selection : CHistoryTreeSelectionStandIn {
        using CHistoryTreeSelectionStandIn::CHistoryTreeSelectionStandIn;
        bool GetPartBodyType(int partID, IDesignInstance* instance, int& kind) const override
        {
            // Returning false means the kind is unknown, and "kind" is left untouched. The other
            // parts go on to the normal answer. The name "odd" here is the member below, because a
            // local class cannot use the test's local variable.
            return partID != odd && CHistoryTreeSelectionStandIn::GetPartBodyType(partID, instance, kind);
        }
        int odd = 0;
    } selection(&hub);
    // Set before the tree is opened, since the first update already asks for the body kinds.
    selection.odd = odd;
    CHistoryTreeView& view = OpenTree(design, &selection);
    HTREEITEM item = view.GetItemMap().FindItem(kTreePart, odd);
    ASSERT_TRUE(item);
    ASSERT_EQ(view.GetTree().GetParentItem(item), view.FindFolder(kFolderUnclassified));
    EXPECT_EQ(view.GetTree().GetRootItem(), view.FindFolder(kFolderUnclassified)) << "the first root";
    EXPECT_EQ(view.GetFirstPartFolder(), view.FindFolder(kFolderUnclassified));
    CEntityIDList list;
    list.AddBody(odd);
    view.SelectParts(list, true, true);
    EXPECT_TRUE(view.GetTree().GetItemState(item, TVIS_SELECTED));
    // The last argument makes the call exclusive: exactly the listed parts are selected
    // afterwards, two here and one in the next call.
    view.SelectPartsByIds({odd, hub.FindPartByName(L"Solid")->GetID()}, true);
    EXPECT_EQ(view.GetTree().GetSelectedItems().size(), 2u);
    view.SelectPartsByIds({hub.FindPartByName(L"Solid")->GetID()}, true);
    EXPECT_FALSE(view.GetTree().GetItemState(item, TVIS_SELECTED)) << "exclusive";
    // The view refers to the local services object, which ends with this function. Waiting for
    // TearDown would destroy the views after it.
    m_trees.clear();
}

// The icon tells whether a coordinate system is the working one, so each change of the working
// system has to alter two items: the one that gains the role and the one that loses it.
TEST_F(HistoryTreeTest, CoordinateSystemsShowTheWorkingOne)
{
    CDesign* design = NewDesign(L"Design1");
    CSolidraManager& hub = HubOf(design);
    CHistoryTreeView& view = OpenTree(design);
    const auto imageOf = [&](int id) {
        int image = -1, selected = -1;
        view.GetTree().GetItemImage(view.GetItemMap().FindItem(kTreeCoordinateSystem, id), image, selected);
        return image;
    };
    const int global = hub.GetWorkingCS();
    EXPECT_EQ(ChildTexts(view, L"Coordinate Systems"), std::vector<std::wstring>{L"Global"});
    EXPECT_EQ(imageOf(global), HistoryTreeImage::kGlobalCSWorking);
    int relative = id::invalidID;
    ASSERT_TRUE(RunModelCommand(design, L"CreateRelativeCS", [&](CSolidraManager& h) {
        CGeometryManager* m = h.GetGeometryManager();
        const int u = m->GetModelUnits();
        CRelativeCSParameters p(m, u);
        const Value one(1.0, Units::kNoUnits), zero(0.0, Units::kNoUnits);
        // Three lengths for the origin (1, 2, 0), then six numbers without units for the two axis
        // directions (1, 0, 0) and (0, 1, 0).
        const Value v[9] = {Mm(1), Mm(2), Mm(0), one, zero, zero, zero, one, zero};
        p.SetValues(v);
        ICoordinateSystem* cs = m->GetGeomOperationsManager()->CreateRelativeCS(p);
        // If the creation fails, the ID stays invalid and the command reports failure.
        relative = cs ? cs->GetID() : id::invalidID;
        return cs != nullptr;
    }));
    ASSERT_EQ(ChildTexts(view, L"Coordinate Systems").size(), 2u);
    // A new system does not become the working one by being created. It shows the image of its
    // creating operation, 23 plus kind 56, which is 79.
    EXPECT_EQ(imageOf(relative), 23 + 56);
    // Choosing the system alone in the tree makes it the working one.
    view.GetTree().OnLButtonDown(view.GetItemMap().FindItem(kTreeCoordinateSystem, relative), false);
    EXPECT_EQ(hub.GetWorkingCS(), relative);
    EXPECT_EQ(imageOf(relative), HistoryTreeImage::kRelativeCSWorking);
    EXPECT_EQ(imageOf(global), 23 + 58);
    // With a part as well it does not.
    ASSERT_TRUE(MakeBox(design, L"A", Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    // The three clicks build a mixed selection step by step: the global system, then the part
    // alone, then the relative system added to it.
    view.GetTree().OnLButtonDown(view.GetItemMap().FindItem(kTreeCoordinateSystem, global), false);
    EXPECT_EQ(hub.GetWorkingCS(), global);
    view.GetTree().OnLButtonDown(view.GetItemMap().FindItem(kTreePart, IDOf(design, L"A")), false);
    view.GetTree().OnLButtonDown(view.GetItemMap().FindItem(kTreeCoordinateSystem, relative), true);
    EXPECT_EQ(hub.GetWorkingCS(), global);
    // Undoing the creation takes the item away.
    ASSERT_TRUE(design->Undo());
    ASSERT_TRUE(design->Undo());
    EXPECT_EQ(ChildTexts(view, L"Coordinate Systems"), std::vector<std::wstring>{L"Global"});
}

TEST_F(HistoryTreeTest, PolylineSegmentsAndEveryImageTheTreeUses)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(MakeShape(design, L"Trace", [](CGeometryManager& m, int u) {
        CPolylineParameters p(&m, u);
        CPolylineParameters::CreateFromPoints(p, u, {CPos3D(0, 0, 0), CPos3D(4, 0, 0), CPos3D(4, 3, 0)},
                                              {{0, 0}, {0, 1}});
        return m.GetGeomOperationsManager()->CreatePolyline(p);
    }));
    CHistoryTreeView& view = OpenTree(design);
    CHistoryTreeControl& tree = view.GetTree();
    HTREEITEM trace = view.GetItemMap().FindItem(kTreePart, IDOf(design, L"Trace"));
    ASSERT_TRUE(trace);
    // The segments are filled in when the part is expanded, so without this the polyline would
    // have no children yet.
    tree.Expand(trace, TVE_EXPAND);
    HTREEITEM polyline = tree.GetChildItem(trace);
    ASSERT_EQ(tree.GetItemText(polyline), L"CreatePolyline");
    std::vector<std::wstring> segments;
    for (HTREEITEM s = tree.GetChildItem(polyline); s; s = tree.GetNextSiblingItem(s)) {
        segments.push_back(tree.GetItemText(s));
        int image = 0, selected = 0;
        tree.GetItemImage(s, image, selected);
        EXPECT_EQ(image, HistoryTreeImage::kLineSegment);
    }
    // Three points joined one after another give two segments.
    EXPECT_EQ(segments, (std::vector<std::wstring>{L"CreateLine", L"CreateLine"}));
    // Selecting a segment in the tree names (polyline, index); an empty set unselects it.
    tree.OnLButtonDown(tree.GetNextSiblingItem(tree.GetChildItem(polyline)), false);
    PolylineSegmentSet chosen = view.GetSelection().GetSelectedPolylineSegments();
    const int polylineID = HubOf(design).GetPart(IDOf(design, L"Trace"))->GetOperationList().front()->GetID();
    EXPECT_EQ(chosen, (PolylineSegmentSet{{polylineID, 1}}));
    view.SelectPolylineSegments({}, false);
    EXPECT_TRUE(tree.GetSelectedItems().empty());

    // Every image index the tree can show holds an icon of the module's resources.
    const CHistoryTreeImageList& images = CHistoryTreeImageList::Get();
    ASSERT_EQ(images.GetImageCount(), HistoryTreeImage::kCount);
    HINSTANCE resources = GetSolidraResources();
    for (int index = 0; index < images.GetImageCount(); ++index) {
        if (index == 3)
            continue; // not used by the tree
        EXPECT_NE(images.GetIcon(index), 0) << "index " << index;
        EXPECT_TRUE(resources->HasIcon(HistoryTreeImage::IconResources()[index])) << "index " << index;
    }
    EXPECT_EQ(HistoryTreeImage::OfOperation(IGeometryOperationKinds::kCustomGeometryOperation), 107);
    EXPECT_LT(HistoryTreeImage::OfOperation(IGeometryOperationKinds::kCustomGeometryOperation), images.GetImageCount());
    // The dummy operation does not follow the rule of 23 plus kind but falls back to the
    // unclassified image.
    EXPECT_EQ(HistoryTreeImage::OfOperation(IGeometryOperationKinds::kDummyOperation), HistoryTreeImage::kUnclassified);
    for (const Node& root : Items(tree, nullptr))
        EXPECT_NE(images.GetIcon(root.image), 0) << AString(root.text).ToUtf8();
    // The folder labels come from the module's strings.
    EXPECT_EQ(tree.GetItemText(view.FindFolder(kFolderLines)), L"Lines");
    EXPECT_EQ(images.GetBuildCount(), 1) << "one image list per process";
}

// Which folder is grouped depends on whether the editor works in 3D or 2D: solids in the first
// case, sheets in the second. The test changes the mode on one open tree and applies the settings
// again each time.
TEST_F(HistoryTreeTest, GroupingFollowsTheEditorKind)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(MakeBox(design, L"Block", Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    for (const wchar_t* name : {L"SheetB", L"SheetA"})
        ASSERT_TRUE(MakeShape(design, name, [](CGeometryManager& m, int u) {
            CRectangleParameters p(&m, u);
            p.SetValues(Mm(0), Mm(10), Mm(0), Mm(3), Mm(2), 2);
            return m.GetGeomOperationsManager()->CreateRectangle(p);
        }));
    CSolidraManager& hub = HubOf(design);
    CSolidraEditor& editor = EditorOf(design);
    // One sheet has a material and the other none, so grouping the sheets gives two groups, while
    // the block has no material in either mode.
    editor.SetPartMaterialWithoutUndo(IDOf(design, L"SheetB"), L"copper");
    hub.GetGUIManager()->SetGroupObjectsByMaterial(false);
    CHistoryTreeView& view = OpenTree(design);
    EXPECT_EQ(ChildTexts(view, L"Solids"), std::vector<std::wstring>{L"Block"});
    // The 3D editor groups its solids by material even with the switch off.
    view.ApplyGroupingSettings();
    // The label seen is that of the group, with the block one level further down.
    EXPECT_EQ(ChildTexts(view, L"Solids"), std::vector<std::wstring>{L"Not Assigned"});
    EXPECT_EQ(ChildTexts(view, L"Sheets"), (std::vector<std::wstring>{L"SheetA", L"SheetB"}));
    // A 2D editor groups the sheets and not the solids.
    editor.SetEditorMode(0);
    view.ApplyGroupingSettings();
    EXPECT_EQ(ChildTexts(view, L"Solids"), std::vector<std::wstring>{L"Block"});
    EXPECT_EQ(ChildTexts(view, L"Sheets"), (std::vector<std::wstring>{L"Not Assigned", L"copper"}));
    // "Select All" on the grouped folder selects the parts of every group.
    CHistoryTreeControl& tree = view.GetTree();
    tree.DeselectAll();
    tree.AddSelectItem(view.FindFolder(kFolderSheets), true);
    view.OnSelectAll();
    // Each of the two groups holds one sheet. The parts are counted here, not the group items.
    EXPECT_EQ(hub.GetDataManager()->m_SelectedParts.size(), 2u);
}

// "&Properties..." of material groups gives the parts of the real
// materials among them the material the user chooses, starting at the last
// group's; "Not Assigned" alone offers nothing.
TEST_F(HistoryTreeTest, MaterialGroupPropertiesAssignTheChosenMaterial)
{
    CDesign* design = NewDesign(L"Design1");
    for (const wchar_t* n : {L"Bare", L"CopperA", L"CopperB"})
        ASSERT_TRUE(MakeBox(design, n, Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    CSolidraEditor& editor = EditorOf(design);
    editor.SetPartMaterialWithoutUndo(IDOf(design, L"CopperA"), L"copper");
    editor.SetPartMaterialWithoutUndo(IDOf(design, L"CopperB"), L"copper");
    // Records the material that each opening of the chooser starts with. An empty answer stands
    // for a cancelled choice. The lambda holds "answer" by reference, so setting it later changes
    // what the next choice returns.
    std::vector<AString> starts;
    AString answer;
    Project().GetMaterials().SetChooser([&](const AString& start, AString& chosen) {
        starts.push_back(start);
        chosen = answer;
        return !answer.empty();
    });
    HubOf(design).GetGUIManager()->SetGroupObjectsByMaterial(true);
    CHistoryTreeView& view = OpenTree(design);
    CHistoryTreeControl& tree = view.GetTree();
    const auto group = [&](const wchar_t* text) {
        for (HTREEITEM g = tree.GetChildItem(view.FindFolder(kFolderSolids)); g; g = tree.GetNextSiblingItem(g))
            if (tree.GetItemText(g) == text)
                return g;
        // Written as a typed null because both return statements of the lambda must have the same
        // type.
        return HTREEITEM(nullptr);
    };
    // Asks the view for the state of the command in the way a menu does before it is shown,
    // without running it.
    const auto enabled = [&] {
        CCmdUI ui(47121);
        view.OnCmdMsg(47121, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_enabled;
    };
    const auto material = [&](const wchar_t* part) { return HubOf(design).FindPartByName(part)->GetMaterialName(); };
    ASSERT_TRUE(group(L"Not Assigned") && group(L"copper"));

    tree.OnLButtonDown(group(L"Not Assigned"), false);
    EXPECT_FALSE(enabled());
    // Adds the copper group to the selection, so "Not Assigned" is still among the chosen groups
    // when the command runs.
    tree.OnLButtonDown(group(L"copper"), true);
    EXPECT_TRUE(enabled());

    // Cancelled: nothing changes.
    const size_t steps = design->GetExecutor().GetUndoCount();
    // A cancelled choice still counts as a handled command, so the result is true although no undo
    // step is added.
    EXPECT_TRUE(view.OnCmdMsg(47121, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(starts, std::vector<AString>{L"copper"}) << "the last chosen group's material";
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps);

    answer = L"vacuum";
    EXPECT_TRUE(view.OnCmdMsg(47121, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(material(L"CopperA"), L"vacuum");
    EXPECT_EQ(material(L"CopperB"), L"vacuum");
    EXPECT_EQ(material(L"Bare"), L"") << "a part of \"Not Assigned\" keeps none";
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps + 1) << "one undoable assignment";
}

// Reads the menus by their command IDs. For the folder the whole list and its order must match;
// for the other items the test checks whether single commands are present or absent.
TEST_F(HistoryTreeTest, ContextMenusOfFoldersGroupsAndOperations)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(MakeBox(design, L"Block", Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    HubOf(design).GetGUIManager()->SetGroupObjectsByMaterial(true);
    CHistoryTreeView& view = OpenTree(design);
    CHistoryTreeControl& tree = view.GetTree();
    const auto commands = [&] {
        const winsys::Menu* menu = view.GetLastContextMenu();
        return menu ? menu->GetCommandIDs() : std::vector<int>();
    };
    // The "Solids" folder: its grouping switch, the tree's own entries and Select All.
    tree.OnRButtonDown(view.FindFolder(kFolderSolids));
    EXPECT_EQ(commands(), (std::vector<int>{47125, 47124, 47455, 47080}));

    // A material group and an operation: the last one chosen decides on "&Properties...".
    HTREEITEM group = tree.GetChildItem(view.FindFolder(kFolderSolids));
    HTREEITEM block = tree.GetChildItem(group);
    HTREEITEM create = tree.GetChildItem(block);
    ASSERT_EQ(tree.GetItemText(create), L"CreateBox");
    // The group and the operation are selected twice, in opposite order. The selected items are
    // the same both times, so a difference between the two menus can come only from which was
    // chosen last.
    tree.OnLButtonDown(group, false);
    tree.OnLButtonDown(create, true);
    view.OnContextMenu();
    std::vector<int> ids = commands();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 47071), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 47456), ids.end()) << "an operation can be upgraded";
    EXPECT_NE(std::find(ids.begin(), ids.end(), 47121), ids.end()) << "the material group's properties";
    tree.OnLButtonDown(create, false);
    tree.OnLButtonDown(group, true);
    view.OnContextMenu();
    ids = commands();
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 47071), ids.end());
    // A part: the view and edit menus.
    tree.OnRButtonDown(block);
    tree.OnLButtonDown(block, false);
    view.OnContextMenu();
    ids = commands();
    // The edit menu: arrange, duplicate, surface, boolean, sweep and "&Delete Last Operation" too.
    for (int id : {47363, 47024, 57634, 47125, 47021, 47072, 47068, 47459, 47028, 47115, 47043})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    // The menu's tree commands reach the view.
    EXPECT_FALSE(tree.GetItemState(block, TVIS_EXPANDED));
    EXPECT_TRUE(view.OnCmdMsg(47125, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(tree.GetItemState(block, TVIS_EXPANDED));
}

// Show, hide and fit of the tree's part menu act on the selected parts'
// drawings in the active view or in every view; hiding clears the selection.
TEST_F(HistoryTreeTest, PartMenuShowsHidesAndFitsTheSelectedParts)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(MakeBox(design, L"A", Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    ASSERT_TRUE(MakeBox(design, L"B", Mm(8), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    CSolidraEditor& editor = EditorOf(design);
    IDesignInstance* instance = design->GetDesignInstances().front();
    // A second window of the design (opened hidden, so not the active one).
    auto* first = dynamic_cast<CSolidraChildFrame*>(editor.OpenWindow(instance, false));
    auto* second = dynamic_cast<CSolidraChildFrame*>(editor.OpenWindow(instance, true));
    ASSERT_TRUE(first && second && first != second && first->Get3DView() && second->Get3DView());
    CSolidraView& active = *first->Get3DView();
    CSolidraView& other = *second->Get3DView();
    ASSERT_EQ(editor.GetActiveView3D(), &active);
    CSolidraDataManager& data = *HubOf(design).GetDataManager();
    CHistoryTreeView& view = OpenTree(design);
    const int a = IDOf(design, L"A");
    // The pointer is used for comparison alone: a view shows the part if this drawing is in its
    // list.
    INamedDrawing3D* drawingA = data.FindDrawing(a);
    const auto shows = [&](CSolidraView& v) {
        std::vector<INamedDrawing3D*> shown;
        v.GetShownDrawings(shown);
        return std::find(shown.begin(), shown.end(), drawingA) != shown.end();
    };
    const auto run = [&](UINT command) {
        // Selects the part again before each command, because hiding it clears the selection that
        // the commands work on.
        view.GetTree().OnLButtonDown(view.GetItemMap().FindItem(kTreePart, a), false);
        ASSERT_EQ(data.m_SelectedParts, std::vector<int>{a});
        EXPECT_TRUE(view.OnCmdMsg(command, CN_COMMAND, nullptr, nullptr)) << command;
    };
    struct Step {
        UINT command;
        // The part's visibility in each view after the command, and whether it is still selected.
        // After command 47362 the active view has lost A, the other still shows it and nothing is
        // selected.
        bool inActive, inOther, selected;
    } steps[] = {
        {47362, false, true, false}, // hide in the active view
        {47360, true, true, true},   // show in the active view
        {47365, false, false, false}, // hide in all views
        {47361, true, true, true},   // show in all views
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        run(step.command);
        EXPECT_EQ(shows(active), step.inActive);
        EXPECT_EQ(shows(other), step.inOther);
        EXPECT_EQ(!data.m_SelectedParts.empty(), step.selected);
    }

    // Fitting to A leaves B out of the picture; in the active view only, or in both.
    active.FitAll();
    other.FitAll();
    const auto picture = [](CSolidraView& v) {
        drellix::Rasterizer& raster = v.GetPicture();
        // Copies the pixels, since the view's own picture changes when it is drawn again.
        return std::vector<uint32_t>(raster.Colors().begin(), raster.Colors().end());
    };
    const std::vector<uint32_t> whole = picture(active);
    run(47363);
    const std::vector<uint32_t> fitted = picture(active);
    EXPECT_NE(fitted, whole);
    EXPECT_EQ(picture(other), whole) << "the other view keeps its camera";
    run(47364);
    // The second command reaches both views, so the other view now arrives at the picture the
    // active one got from the first.
    EXPECT_EQ(picture(other), fitted);
}
