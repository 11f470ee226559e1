// The document's command map: every menu, toolbar, accelerator and
// toolbar-combo command of a design window, with its handler and the update
// handler that sets its enable and check states from the selection and the
// interactive state. The rows are one table; the message map is made from
// it (one command entry and, where the row has one, one update entry per
// row), so a command and its states are read in one place.
#include <algorithm>
#include <functional>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "desktop/IDesign.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/PolylineOperation.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/HealingOptions.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/PolylineSegment.h"
#include "halvane/Diagnostics.h"
#include "halvane/Files.h"
#include "mfc/Afx.h"
#include "solidra/AnalyzeOptionDlg.h"
#include "solidra/GeometryEditorUIManager.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraFactory.h"
#include "solidra/MeshAnalysisOptionDlg.h"
#include "solidra/ModelAnalysisDlg.h"
#include "solidra/PolylineSegmentProperty.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/RepairCommandBuilder.h"
#include "solidra/SelectionCommandBuilder.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidra/SolidraViews.h"
#include "winsys/Window.h"

namespace {

// What the update handlers read of the selection, counted once per update.
struct SelectionSummary {
    int parts = 0;          // without the region part and parts without a body
    int partsWithRegion = 0; // with the region part, without parts without a body
    int faces = 0;          // not on the region part
    int allFaces = 0;
    int edges = 0;
    int vertices = 0;
    int modelParts = 0;
    // Counted from the body kind in Summarise, with the region part and parts without a body left
    // out, just as in the parts count. That is what makes the comparisons in OnlyKind valid.
    int solids = 0, sheets = 0, wires = 0;
    // Kept apart because such parts are missing from the parts count. Two solids and one part
    // without a body give parts 2 and solids 2, and only this flag stops SolidsOnly from being
    // true.
    bool partWithoutBody = false;
    bool multiOperationPart = false;
    int operations = 0;
    int referenceObjects = 0; // coordinate systems, planes, points
    int entityLists = 0;
    bool anything = false;
    bool hasRegion = false;

    // True when at least one part is selected, none lacks a body and the given kind accounts for
    // the whole count. For three parts, two of them sheets, the sheet count 2 differs from 3 and
    // the answer is false.
    bool OnlyKind(int count) const { return parts >= 1 && !partWithoutBody && count == parts; }
    bool SolidsOnly() const { return OnlyKind(solids); }
    bool SheetsOnly() const { return OnlyKind(sheets); }
    bool WiresOnly() const { return OnlyKind(wires); }
    // Looser than SheetsOnly or WiresOnly: sheets and wires may be mixed, and a selected part
    // without a body does not matter as long as one part has a body.
    bool NoSolids() const { return parts >= 1 && solids == 0; }
    // At least one wire is needed as the path and something else to sweep. A sheet and a wire pass
    // (1 wire, sum 2), and so do two wires; two sheets fail because no wire is there, and any
    // solid rules it out.
    bool PathSweep() const { return parts >= 2 && solids == 0 && wires >= 1 && wires + sheets >= 2; }
    // Any number of wires from two up, but exactly two sheets. Three wires pass, three sheets do
    // not, and a wire with a sheet fails both halves.
    bool Connectable() const { return (parts >= 2 && WiresOnly()) || (parts == 2 && SheetsOnly()); }
};

} // namespace

// Holds the command table and the functions its rows use. The message map sends a command to
// RunRow and an update to UpdateRow; both look up the row by id and call its function with the
// document. Document state is fetched anew through Hub, Data and Gui on each call, so the rows
// keep no pointers of their own to the editor or its managers.
struct CSolidraDocCommands {
    using Run = std::function<void(CSolidraDoc&, UINT)>;
    using Update = std::function<void(CSolidraDoc&, CCmdUI&)>;
    using Test = std::function<bool(CSolidraDoc&, const SelectionSummary&)>;
    // One row serves the ids from first to last, both included. The run function gets the id, so a
    // row covering several commands can tell them apart, as the user-defined part row does for
    // 47144 to 47245.
    struct Row {
        UINT first;
        UINT last;
        Run run;       // null: the command does nothing (the item is disabled)
        Update update; // null: the item stays enabled
    };

    // ---- what the rows read ----
    static CSolidraManager* Hub(CSolidraDoc& doc)
    {
        ISolidra* editor = doc.GetSolidra();
        return editor ? editor->GetManager() : nullptr;
    }
    static CSolidraDataManager* Data(CSolidraDoc& doc)
    {
        CSolidraManager* hub = Hub(doc);
        return hub ? hub->GetDataManager() : nullptr;
    }
    // Can be dereferenced without a test because GetInteraction makes the object when there is
    // none yet.
    static IDocumentInteraction& Gui(CSolidraDoc& doc) { return *doc.GetInteraction(); }
    // Measuring counts as idle, so the drawing commands stay enabled during it; starting one of
    // them then ends the measurement.
    static bool Idle(CSolidraDoc& doc)
    {
        IDocumentInteraction& gui = Gui(doc);
        return !gui.IsInGUIOperation(true) || gui.GetDrawMode() == kMeasureMode;
    }
    // Stricter than Idle, with no exception for measuring: a running measurement disables the
    // commands that use this test.
    static bool NoGUIOperation(CSolidraDoc& doc) { return !Gui(doc).IsInGUIOperation(false); }

    // Reads the whole selection state for one update handler. Without a manager it returns the
    // defaults, zero counts and false flags, so tests that need a selection come out false and
    // their items are disabled.
    static SelectionSummary Summarise(CSolidraDoc& doc)
    {
        SelectionSummary s;
        CSolidraManager* hub = Hub(doc);
        CSolidraDataManager* data = Data(doc);
        if (!hub || !data)
            return s;
        const int region = hub->GetRegionPartID();
        s.hasRegion = region != id::invalidID;
        s.parts = data->CountSelectedParts(false, false);
        s.partsWithRegion = data->CountSelectedParts(true, false);
        std::vector<int> ids;
        data->GetSelectedFaces(ids, false);
        s.faces = int(ids.size());
        s.allFaces = int(data->m_SelectedFaces.size());
        s.edges = int(data->m_SelectedEdges.size());
        s.vertices = int(data->m_SelectedVertices.size());
        s.modelParts = hub->GetPartCount();
        for (int id : data->m_SelectedParts) {
            // Ids without a history part and the region part are passed over, so the kind counts
            // below cover the same parts as the parts count.
            IHistoryPart* part = hub->GetPart(id, false);
            if (!part || id == region)
                continue;
            // Tested before the body kind, so a part without a body still counts here and its last
            // operation can be deleted.
            if (part->GetOperationList().size() > 1)
                s.multiOperationPart = true;
            int kind = 0;
            // The kinds are 1 wire, 2 sheet and 3 solid; each comparison adds 1 or 0. A body of
            // some other kind adds to none of them, and the selection then fails the OnlyKind
            // tests.
            if (!data->GetBodyKind(id, nullptr, kind)) {
                s.partWithoutBody = true;
                continue;
            }
            s.solids += kind == 3;
            s.sheets += kind == 2;
            s.wires += kind == 1;
        }
        s.operations = int(data->m_SelectedOperations.size());
        s.referenceObjects = int(data->m_SelectedCoordinateSystems.size() + data->m_SelectedPlanes.size() +
                                 data->m_SelectedPoints.size());
        s.entityLists = int(data->m_SelectedEntityLists.size());
        // Built from the full part and face lists, region part and parts without a body included,
        // so that Deselect All is enabled for those as well.
        s.anything = int(data->m_SelectedParts.size()) + s.allFaces + s.edges + s.vertices + s.operations +
                         s.referenceObjects + s.entityLists >
                     0;
        return s;
    }

    template <class F>
    static void ForEachTree(CSolidraDoc& doc, F&& f)
    {
        // Unlike ForEachHistoryTree of the document, this has no way to leave out the active tree,
        // because a change of grouping concerns the trees alike.
        for (CView* view : doc.GetViews())
            if (auto* tree = dynamic_cast<CHistoryTreeView*>(view))
                f(*tree);
    }

    // ---- row makers ----
    static Update Enabled(Test test)
    {
        // The summary is counted again for each item on each update, even when the test ignores
        // it. A test should therefore stay cheap and must not change anything.
        return [test](CSolidraDoc& doc, CCmdUI& ui) { ui.Enable(test(doc, Summarise(doc)) ? TRUE : FALSE); };
    }
    static Update EnabledChecked(Test enable, Test check)
    {
        return [enable, check](CSolidraDoc& doc, CCmdUI& ui) {
            // One summary serves both tests, so the enable and check states describe the same
            // moment.
            const SelectionSummary s = Summarise(doc);
            ui.Enable(enable(doc, s) ? TRUE : FALSE);
            ui.SetCheck(check(doc, s) ? 1 : 0);
        };
    }
    // For toggles that stay available: the enable test is fixed to true and only the check follows
    // the state.
    static Update Checked(Test check) { return EnabledChecked([](CSolidraDoc&, const SelectionSummary&) { return true; }, check); }
    // Makes the handler of a drawing command. The four polyline rows share mode 12 and differ in
    // segmentType alone; the default of -1 leaves the segment type alone.
    static Run Draw(int mode, int segmentType = -1)
    {
        return [mode, segmentType](CSolidraDoc& doc, UINT) {
            IDocumentInteraction& gui = Gui(doc);
            // The start can come to nothing, for instance when the user cancels the question about
            // non-model objects. The test below then keeps the segment type from being set with no
            // polyline running.
            gui.StartDrawOperation(mode);
            // The polyline takes its first segment's kind once it runs.
            if (segmentType >= 0 && gui.IsInGUIOperation(false))
                gui.SetPolylineSegmentType(segmentType);
        };
    }
    // Like Draw, but asks the interaction for a selection operation instead of a draw operation,
    // and has no segment type to pass on.
    static Run Edit(int mode)
    {
        return [mode](CSolidraDoc& doc, UINT) { Gui(doc).StartSelectionOperation(mode); };
    }
    // A face coordinate system on the one selected planar face; without
    // one, message 25 and nothing starts (also when posted while disabled).
    static Run FaceCS()
    {
        return [](CSolidraDoc& doc, UINT) {
            CSolidraManager* hub = Hub(doc);
            // The row enables the item for any single face, planar or not, so the planar test has
            // to be made here. A curved face gets as far as this and ends in the message.
            if (hub && hub->IsSinglePlanarFaceSelected())
                Gui(doc).StartSelectionOperation(24);
            else
                doc.ReportMessage(25, 1200010, 1, {});
        };
    }
    static Run Build(const char* command)
    {
        // Captures the pointer and not the text, so the name must outlive the table; the string
        // literals in the rows do. The id goes along because rows can share a name: 47042 and
        // 47040 both use CEntityListCmdEd.
        return [command](CSolidraDoc& doc, UINT id) { Gui(doc).RunSelectionCommand(int(id), command); };
    }
    // The data manager's own enable state of the command.
    static Update DataTest(bool (CSolidraDataManager::*test)() const)
    {
        // The member function named in the row picks the overload. Without a data manager the item
        // is disabled.
        return [test](CSolidraDoc& doc, CCmdUI& ui) {
            CSolidraDataManager* data = Data(doc);
            ui.Enable(data && (data->*test)() ? TRUE : FALSE);
        };
    }
    static Update DataTest(bool (CSolidraDataManager::*test)(IDesignInstance*) const)
    {
        return [test](CSolidraDoc& doc, CCmdUI& ui) {
            CSolidraDataManager* data = Data(doc);
            // Same as above for tests that take a design instance; null is passed for it.
            ui.Enable(data && (data->*test)(nullptr) ? TRUE : FALSE);
        };
    }
    // The selection command builder's own enable state of the command.
    static Update Builder(int commandID)
    {
        return [commandID](CSolidraDoc& doc, CCmdUI& ui) {
            CSolidraManager* hub = Hub(doc);
            // Asks the same rule that AskThenRun checks again before opening a dialog, so the menu
            // state and the accelerator agree.
            ui.Enable(hub && CSelectionCommandBuilder(*hub).IsEnabled(commandID) ? TRUE : FALSE);
        };
    }
    // A command that asks its values first: `ask` shows the dialog and, on
    // OK, runs the command. Without the hub or the dialogs it is reported.
    // When the builder's enable rule says no (an accelerator reaches the
    // disabled item) the command does what its disabled menu item does:
    // nothing, and no dialog opens.
    using Ask = std::function<bool(IDocumentDialogs&, CSolidraManager&, CSolidraDataManager&)>;
    // A builderID of 0 means there is no builder rule to ask. The handler then relies on the row's
    // update function for the menu state, and the dialog opens whenever the managers and dialogs
    // are there.
    static Run AskThenRun(int builderID, Ask ask)
    {
        return [builderID, ask](CSolidraDoc& doc, UINT id) {
            CSolidraManager* hub = Hub(doc);
            CSolidraDataManager* data = Data(doc);
            IDocumentDialogs* dialogs = doc.GetDialogs();
            if (!hub || !data || !dialogs) {
                Gui(doc).ReportNotAvailable(int(id));
                return;
            }
            if (builderID != 0 && !CSelectionCommandBuilder(*hub).IsEnabled(builderID))
                return;
            ask(*dialogs, *hub, *data);
        };
    }
    static Run Subtract() { return Boolean(CSelectionCommandBuilder::kSubtract); }
    static Run Imprint() { return Boolean(CSelectionCommandBuilder::kImprint); }
    // Shared by subtract and imprint, which differ in the dialog asked and the builder method run;
    // the id chooses both.
    static Run Boolean(int builderID)
    {
        return AskThenRun(builderID, [builderID](IDocumentDialogs& dialogs, CSolidraManager& hub,
                                                 CSolidraDataManager& data) {
            // The first selected part becomes the blank and the rest become tools: a selection of
            // 7, 3, 9 gives blanks {7} and tools {3, 9}. The order of selection therefore matters
            // for what the dialog is given.
            std::vector<int> blanks, tools;
            for (int id : data.m_SelectedParts)
                (blanks.empty() ? blanks : tools).push_back(id);
            bool keep = false;
            const bool imprint = builderID == CSelectionCommandBuilder::kImprint;
            if (!(imprint ? dialogs.AskImprint(blanks, tools, keep) : dialogs.AskSubtract(blanks, tools, keep)))
                return false;
            if (imprint)
                CSelectionCommandBuilder(hub).ExecuteImprint(blanks, tools, keep);
            else
                CSelectionCommandBuilder(hub).ExecuteSubtract(blanks, tools, keep);
            return true;
        });
    }
    static Run SweepAroundAxis()
    {
        return AskThenRun(0, [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager&) {
            // Starting values given to the dialog; the builder gets whatever they hold after OK,
            // and Cancel drops them.
            int axis = 2, draftType = 1;
            Value angle, draft, segments;
            if (!dialogs.AskSweepAroundAxis(axis, angle, draft, draftType, segments))
                return false;
            CSelectionCommandBuilder(hub).SweepAroundAxis(axis, angle, draft, draftType, segments);
            return true;
        });
    }
    static Run SweepAlongPath()
    {
        return AskThenRun(0, [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager&) {
            int draftType = 1;
            Value twist, draft;
            if (!dialogs.AskSweepAlongPath(twist, draft, draftType))
                return false;
            CSelectionCommandBuilder(hub).SweepAlongPath(twist, draft, draftType);
            return true;
        });
    }
    static Run Split()
    {
        return AskThenRun(CSelectionCommandBuilder::kSplit,
                          [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager&) {
                              // The dialog starts from YZ on the first kind of modeller, else XY.
                              CGeometryManager* geometry = hub.GetGeometryManager();
                              // Type 0 gives plane 1 and anything else gives 0. A missing geometry
                              // manager counts as another type, so the dialog still opens.
                              int plane = geometry && geometry->GetModelerType() == 0 ? 1 : 0, side = 0;
                              bool crossingOnly = false;
                              if (!dialogs.AskSplit(plane, side, crossingOnly))
                                  return false;
                              CSelectionCommandBuilder(hub).ExecuteSplit(plane, side, crossingOnly);
                              return true;
                          });
    }
    static Run Section()
    {
        return AskThenRun(CSelectionCommandBuilder::kSection,
                          [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager&) {
                              CSolidraGUIManager* gui = hub.GetGUIManager();
                              // The section starts from the plane the user is drawing in, or from
                              // plane 0 without a GUI manager.
                              int plane = gui ? gui->GetDrawingPlane() : 0;
                              if (!dialogs.AskSection(plane))
                                  return false;
                              CSelectionCommandBuilder(hub).ExecuteSection(plane);
                              return true;
                          });
    }
    static Run Fillet()
    {
        return AskThenRun(0, [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager& data) {
            // Zero values that carry the model's length unit, so the dialog and the command work
            // in that unit. The chamfer, offset and move-along-normal dialogs are given their
            // lengths in the same way.
            Value radius(0.0, hub.GetModelLengthUnits()), setback(0.0, hub.GetModelLengthUnits());
            if (!dialogs.AskFillet(radius, setback))
                return false;
            // Fillet and Chamfer are run by the data manager, unlike the other commands of this
            // family, which go through a command builder.
            data.Fillet(radius, setback);
            return true;
        });
    }
    static Run Chamfer()
    {
        return AskThenRun(0, [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager& data) {
            Value length(0.0, hub.GetModelLengthUnits());
            if (!dialogs.AskChamfer(length))
                return false;
            data.Chamfer(length);
            return true;
        });
    }
    static Run Offset()
    {
        return AskThenRun(0, [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager&) {
            Value distance(0.0, hub.GetModelLengthUnits());
            if (!dialogs.AskOffset(distance))
                return false;
            CSelectionCommandBuilder(hub).ExecuteOffset(distance);
            return true;
        });
    }
    static Run Stitch()
    {
        return AskThenRun(0, [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager&) {
            double tolerance = -1;
            if (!dialogs.AskStitchTolerance(tolerance))
                return false;
            CSelectionCommandBuilder(hub).ExecuteStitch(tolerance);
            return true;
        });
    }
    // Faces (edges) moved along their normals by the distance the dialog
    // asks; without a face (edge) selected, or with an edge of a solid, the
    // user is told first and no dialog opens.
    // A command that asks its dialogs first: without the hub, the data
    // manager or the dialogs it is reported as not available.
    using OnDialogs = std::function<void(CSolidraDoc&, CSolidraManager&, CSolidraDataManager&, IDocumentDialogs&)>;
    // Differs from AskThenRun in two ways: the function also gets the document, which it needs for
    // messages and windows, and no enable rule is tested. A command made with this has to check
    // the selection itself where it matters.
    static Run WithDialogs(OnDialogs run)
    {
        return [run](CSolidraDoc& doc, UINT id) {
            CSolidraManager* hub = Hub(doc);
            CSolidraDataManager* data = Data(doc);
            IDocumentDialogs* dialogs = doc.GetDialogs();
            if (!hub || !data || !dialogs) {
                Gui(doc).ReportNotAvailable(int(id));
                return;
            }
            run(doc, *hub, *data, *dialogs);
        };
    }
    static Run MoveAlongNormal(bool edges)
    {
        return WithDialogs([edges](CSolidraDoc& doc, CSolidraManager& hub, CSolidraDataManager& data,
                                   IDocumentDialogs& dialogs) {
            std::vector<int> entities;
            // False leaves out entities of the region part, so a selection of region faces alone
            // counts as empty and leads to the message.
            edges ? data.GetSelectedEdges(entities, false) : data.GetSelectedFaces(entities, false);
            if (entities.empty()) {
                doc.ReportMessage(edges ? 181 : 129, edges ? 120083 : 120075, 1, {});
                return;
            }
            // One edge of a solid is enough to refuse the whole selection; the edges of sheets and
            // wires in it are not moved either.
            if (edges && EdgeOnASolid(hub, entities)) {
                doc.ReportMessage(276, 120083, 1, {});
                return;
            }
            Value distance(0.0, hub.GetModelLengthUnits());
            if (!dialogs.AskMoveAlongNormal(edges, distance))
                return;
            CSelectionCommandBuilder builder(hub);
            edges ? builder.ExecuteMoveEdgesAlongNormal(distance) : builder.ExecuteMoveFacesAlongNormal(distance);
        });
    }
    static bool EdgeOnASolid(CSolidraManager& hub, const std::vector<int>& edges)
    {
        // An edge is traced to its body through the main geometry instance. Where the instance or
        // the body cannot be found the edge does not count as a solid's, so the result is true
        // only for a solid that was really found.
        CGeometryManager* manager = hub.GetGeometryManager();
        CGeometryManagerInstance* main = manager ? manager->GetMainInstance() : nullptr;
        for (int edge : edges) {
            IBody* body = main ? hub.GetBody(nullptr, main->GetBodyIDOfEdge(edge)) : nullptr;
            if (body && body->GetKind() == IBody::kSolid)
                return true;
        }
        return false;
    }
    // Fillet and chamfer: an edge selected, or a vertex of a wire or sheet
    // body (a solid's corner is no blend); the region part's not counted.
    static bool BlendSelection(CSolidraDoc& doc)
    {
        CSolidraManager* hub = Hub(doc);
        CSolidraDataManager* data = Data(doc);
        if (!hub || !data)
            return false;
        std::vector<int> entities;
        data->GetSelectedEdges(entities, false);
        // One edge settles it whatever body it belongs to; the vertices and their bodies are
        // looked at only when there is no edge.
        if (!entities.empty())
            return true;
        CGeometryManager* manager = hub->GetGeometryManager();
        CGeometryManagerInstance* main = manager ? manager->GetMainInstance() : nullptr;
        // The vector is empty at this point, so it can be used again for the vertices.
        data->GetSelectedVertices(entities, false);
        for (int vertex : entities) {
            IBody* body = main ? hub->GetBody(nullptr, main->GetBodyIDOfVertex(vertex)) : nullptr;
            // One suitable vertex among the selected ones is enough; the corners of solids are
            // passed over and do not spoil the answer.
            if (body && (body->GetKind() == IBody::kWire || body->GetKind() == IBody::kSheet))
                return true;
        }
        return false;
    }
    // The selected faces moved along a drawn vector; without one (the
    // region part's not counted) the user is told to select faces.
    static Run MoveFacesAlongVector()
    {
        return [](CSolidraDoc& doc, UINT) {
            CSolidraDataManager* data = Data(doc);
            std::vector<int> faces;
            if (data)
                data->GetSelectedFaces(faces, false);
            // The row has no update function, so the command can be chosen with nothing selected
            // and the test has to be here. A missing data manager leaves the list empty and ends
            // in the same message.
            if (faces.empty()) {
                doc.ReportMessage(129, 120075, 1, {});
                return;
            }
            Gui(doc).StartSelectionOperation(31);
        };
    }
    // The selected faces uncovered; without one (the region part's not
    // counted) the user is told to select faces.
    static Run UncoverFaces()
    {
        return [](CSolidraDoc& doc, UINT) {
            CSolidraManager* hub = Hub(doc);
            // The builder itself finds out whether there is a face to uncover; its false answer,
            // like a missing manager, gives the message.
            if (!hub || !CSelectionCommandBuilder(*hub).ExecuteUncoverFaces())
                doc.ReportMessage(129, 120075, 1, {});
        };
    }
    // The repairs and extractions of the selected faces or edges (the region
    // part's left out): with fewer than `least` of them the user is told what
    // to select and nothing runs.
    using OnEntities = std::function<void(CSolidraManager&, const std::vector<int>&)>;
    // Makes a handler that collects the faces or edges, checks their number and hands them to run.
    // The message and context numbers come from the row, since the text depends on what has to be
    // selected: edges use 181, single faces 129 and face alignment 180.
    static Run OnSelectedEntities(bool faces, size_t least, int message, int context, OnEntities run)
    {
        // Captures by value, which it must: the handler lives in the static table long after this
        // function's arguments are gone.
        return [=](CSolidraDoc& doc, UINT) {
            CSolidraManager* hub = Hub(doc);
            CSolidraDataManager* data = Data(doc);
            std::vector<int> ids;
            if (data)
                faces ? data->GetSelectedFaces(ids, false) : data->GetSelectedEdges(ids, false);
            if (!hub || ids.size() < least) {
                doc.ReportMessage(message, context, 1, {});
                return;
            }
            run(*hub, ids);
        };
    }
    // The selected faces aligned pairwise onto the first of them.
    static void AlignOntoFirstFace(CSolidraManager& hub, const std::vector<int>& faces)
    {
        // Needs at least two faces, which the row ensures with its minimum of 2; with an empty
        // list size() - 1 would wrap around. Faces {4, 7, 9} give the bases {4, 4} against {7, 9},
        // so 7 and 9 are both aligned onto 4.
        const std::vector<int> base(faces.size() - 1, faces.front());
        hub.AlignFaces(base, std::vector<int>(faces.begin() + 1, faces.end()));
    }
    // Fits a builder method without arguments into the form OnSelectedEntities expects. The ids
    // have served for the count test by then; the builder gets only the manager to work from.
    template <void (CRepairCommandBuilder::*Build)()>
    static void FromSelection(CSolidraManager& hub, const std::vector<int>&)
    {
        (CRepairCommandBuilder(hub).*Build)();
    }
    // The selected parts healed with the options the healing dialog gives,
    // then the analysis window on its objects, reloaded.
    static Run Heal()
    {
        return WithDialogs([](CSolidraDoc& doc, CSolidraManager& hub, CSolidraDataManager& data,
                              IDocumentDialogs& dialogs) {
            // A copy and not a reference, so a change of the selection during the dialog or the
            // healing cannot alter the list being worked on.
            const std::vector<int> parts = data.m_SelectedParts;
            MendOptions options;
            if (!dialogs.AskHealing(parts, options))
                return;
            hub.HealObjects(parts, options);
            // The analysis commands share the one window pointer held by the document, which also
            // destroys the window.
            ShowModelAnalysisWindow(doc.m_pAnalysisDialog, &hub, &doc, CHealingDialog::kGeometryPage, true);
        });
    }
    // Import: the files and options chosen in the import dialog; manual
    // healing asks its tolerances first (Cancel imports nothing). The views
    // are fitted to the drawings; the import leaves the parts it made
    // selected. Those new in the selection are healed with the tolerances,
    // or, when the model is to be checked, the selection is analysed with
    // the default analysis options; either way the analysis window shows
    // the outcome.
    static Run Import()
    {
        return WithDialogs([](CSolidraDoc& doc, CSolidraManager& hub, CSolidraDataManager& data,
                              IDocumentDialogs& dialogs) {
            IDocumentDialogs::ImportChoice choice;
            if (!dialogs.AskImport(choice))
                return;
            MendOptions mend;
            // No parts are passed, because the parts to heal do not exist yet. The tolerances are
            // asked before the import so that Cancel here leaves the model untouched.
            if (choice.healMode == 2 && !dialogs.AskHealing({}, mend))
                return;
            const auto selectedParts = [&data] {
                std::vector<int> ids;
                data.GetSelectedPartIDs(ids, true, false);
                // Sorted because set_difference below needs both ranges in ascending order.
                std::sort(ids.begin(), ids.end());
                return ids;
            };
            // Has to be taken before the import, which changes the selection.
            const std::vector<int> before = selectedParts();
            // The type of the first file is used for the whole list, so the files must be of one
            // kind, and an accepted choice must hold at least one file.
            const int fileType = LongFileName(choice.files.front()).GetFileType();
            doc.ImportFile(choice.files, fileType, choice.healMode, choice.resolution, choice.checkModel,
                           choice.stitchTolerance, choice.importFreeSurfaces);
            doc.FitAllViews();
            // Empty when the import left no part selected; there is then nothing to heal or to
            // show.
            const std::vector<int> after = selectedParts();
            if (after.empty())
                return;
            if (choice.healMode == 2) {
                std::vector<int> added;
                // Keeps the parts that are selected now but were not before. With 1, 2 selected
                // before and 1, 2, 5 after, only 5 is healed and the user's older parts are left
                // as they are.
                std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                                    std::back_inserter(added));
                hub.HealObjects(before.empty() ? after : added, mend);
            } else if (choice.checkModel) {
                // Reached only when manual healing was not chosen, so one import is either healed
                // here or analysed, not both.
                hub.RunObjectAnalysis(GetDefaultAnalysisOptions());
            } else {
                return;
            }
            ShowModelAnalysisWindow(doc.m_pAnalysisDialog, &hub, &doc, CHealingDialog::kGeometryPage, true);
        });
    }
    // Objects by name in the object selection mode, faces by name in the
    // face mode; in the edge and vertex modes, or with no part in the
    // model, nothing happens (the menu item is disabled then).
    static Run SelectByName()
    {
        return [](CSolidraDoc& doc, UINT id) {
            IDocumentDialogs* dialogs = doc.GetDialogs();
            CSolidraManager* hub = Hub(doc);
            if (!dialogs || !hub) {
                Gui(doc).ReportNotAvailable(int(id));
                return;
            }
            // The same rule as the row's enable test, repeated because an accelerator or a posted
            // command can arrive while the item is disabled.
            if (!(IsType(doc, 1) || IsType(doc, 2)) || hub->GetPartCount() < 1)
                return;
            if (IsType(doc, 2))
                dialogs->SelectFacesByName();
            else
                dialogs->SelectObjectsByName();
        };
    }
    // A new segment of `type` before or after the one selected segment, in
    // the edit-polyline drawing mode. A centre-point arc does not go next to
    // another centre-point arc: that is reported and nothing starts.
    static Run InsertSegment(bool before, int type)
    {
        return [before, type](CSolidraDoc& doc, UINT id) {
            CSolidraDataManager* data = Data(doc);
            CSolidraGUIManager* gui = doc.GetGUIManager();
            // Found only when exactly one segment is selected. From there null is carried on
            // through the polyline to its parameters, so the one test of parameters below covers
            // no data manager, no segment or several, and a segment without a polyline.
            CPolylineSegmentProperty* segment =
                data && data->m_SelectedSegments.size() == 1
                    ? data->GetSegmentPropertyServer(data->m_SelectedSegments[0].first,
                                                     data->m_SelectedSegments[0].second)
                    : nullptr;
            IPolylineOperation* polyline = segment ? segment->GetPolylineOperation() : nullptr;
            const CPolylineParameters* parameters = polyline ? polyline->GetParameters() : nullptr;
            // A missing GUI manager is reported, while a missing segment is passed over in silence
            // because the menu item is disabled then.
            if (!gui) {
                Gui(doc).ReportNotAvailable(int(id));
                return;
            }
            // Without exactly one segment selected the item is disabled: nothing starts.
            if (!parameters)
                return;
            const int index = int(segment->GetSegmentIndex());
            if (type == kPolylineAngularArcSegment) {
                // The neighbour on the side where the new segment goes. For segment 2 that is 1
                // when inserting before and 3 when inserting after; before segment 0 it is -1,
                // which the range test below turns into no neighbour.
                const int neighbour = before ? index - 1 : index + 1;
                const CPolylineSegment* next =
                    neighbour >= 0 && neighbour < parameters->GetNumSegments() ? parameters->GetSegment(neighbour) : nullptr;
                if (next && next->GetSegmentType() == kPolylineAngularArcSegment) {
                    doc.ReportMessage(before ? 131 : 132, 120076, 1, {});
                    return;
                }
            }
            // The target is set after the start, since starting ends any running operation, and
            // only if the operation did start.
            if (Gui(doc).StartSelectionOperation(kEditPolylineMode))
                gui->SetEditPolylineTarget(polyline, index, before, type);
        };
    }
    // The polyline of a selected segment (null when it has none).
    static IPolylineOperation* PolylineOfSegment(CSolidraDataManager& data, const std::pair<int, unsigned>& segment)
    {
        // The pair's two members together identify a selected segment; the second is its index
        // within the polyline, as the delete handlers use it.
        CPolylineSegmentProperty* server = data.GetSegmentPropertyServer(segment.first, segment.second);
        return server ? server->GetPolylineOperation() : nullptr;
    }
    // Delete Start Point (End Point): the point of each selected segment,
    // one command per polyline. With one segment, the polyline's last
    // segment keeps its start and its first its end.
    static Run DeletePolylinePoint(bool atStart)
    {
        return [atStart](CSolidraDoc& doc, UINT) {
            CSolidraDataManager* data = Data(doc);
            if (!data)
                return;
            // A list of pairs and not a map, so the polylines are handled in the order in which
            // they were selected and not by address. Segments A1, B0, A3 give A with {1, 3} and B
            // with {0}.
            std::vector<std::pair<IPolylineOperation*, std::vector<int>>> byPolyline;
            for (const auto& segment : data->m_SelectedSegments) {
                IPolylineOperation* polyline = PolylineOfSegment(*data, segment);
                if (!polyline)
                    continue;
                auto found = std::find_if(byPolyline.begin(), byPolyline.end(),
                                          [polyline](const auto& entry) { return entry.first == polyline; });
                if (found == byPolyline.end())
                    found = byPolyline.insert(byPolyline.end(), {polyline, {}});
                found->second.push_back(int(segment.second));
            }
            // One call per polyline with its indices together. Deleting point by point could shift
            // the indices of the segments that follow.
            for (const auto& [polyline, indices] : byPolyline)
                data->DeletePolylinePoints(polyline, indices, atStart);
            doc.RefreshViews();
        };
    }
    static Update DeletePolylinePointEnabled(bool atStart)
    {
        return [atStart](CSolidraDoc& doc, CCmdUI& ui) {
            CSolidraDataManager* data = Data(doc);
            // With several segments selected the item is enabled without a look at their
            // positions; the end rule below is for a single one.
            bool enabled = data && data->m_SelectedSegments.size() > 1;
            if (data && data->m_SelectedSegments.size() == 1) {
                IPolylineOperation* polyline = PolylineOfSegment(*data, data->m_SelectedSegments[0]);
                const CPolylineParameters* parameters = polyline ? polyline->GetParameters() : nullptr;
                const int index = int(data->m_SelectedSegments[0].second);
                // In a polyline of 4 segments, Delete Start Point is disabled for index 3, since 3
                // + 1 equals 4, and Delete End Point for index 0. Indices 1 and 2 allow both.
                enabled = parameters && (atStart ? index + 1 != parameters->GetNumSegments() : index != 0);
            }
            ui.Enable(enabled ? TRUE : FALSE);
        };
    }
    // Analysis options, the object analysis of the selected parts, then the
    // analysis window on its objects.
    static void AnalyzeObjects(CSolidraDoc& doc)
    {
        CSolidraManager* hub = Hub(doc);
        if (!hub)
            return;
        AnalysisOptions options;
        {
            // The block ends the switched module state and the dialog before the analysis runs;
            // the options are copied out first because they are a member of the dialog.
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            CAnalyzeOptionDlg dialog(hub);
            if (dialog.DoModal() != IDOK)
                return;
            options = dialog.m_analysisOptions;
        }
        // Runs before the window is shown, so the window has the new results to load.
        hub->RunObjectAnalysis(options);
        ShowModelAnalysisWindow(doc.m_pAnalysisDialog, hub, &doc, CHealingDialog::kGeometryPage, true);
    }

    // Surface-mesh options, the analysis of the selected parts, then the
    // analysis window on its surface-mesh results.
    static void AnalyzeSurfaceMesh(CSolidraDoc& doc)
    {
        CSolidraManager* hub = Hub(doc);
        if (!hub)
            return;
        // Declared outside the block so that the values outlive the dialog they are read from.
        bool pairs = false;
        double clearance = 0;
        {
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            CMeshAnalysisOptionDlg dialog(hub);
            if (dialog.DoModal() != IDOK)
                return;
            pairs = dialog.m_pairs;
            clearance = dialog.GetMaximumClearance();
        }
        hub->SurfaceMeshAnalysis(pairs, clearance);
        ShowModelAnalysisWindow(doc.m_pAnalysisDialog, hub, &doc, CHealingDialog::kSurfaceMeshPage, true);
    }

    // ---- handlers with more than one step ----
    static void SetSelectionType(CSolidraDoc& doc, short type)
    {
        // The interaction has to change first: ShowSelectionType asks it whether a single type is
        // in force and would put "Multi" in the combo if that were still the old state.
        Gui(doc).SetSingleSelectionType(type);
        doc.ShowSelectionType(type);
        doc.SetDragMode(CSolidraDoc::kSelectDragMode);
    }
    static void SetMultiMode(CSolidraDoc& doc)
    {
        IDocumentInteraction& gui = Gui(doc);
        // Set before the combo is updated, for the same reason as in SetSelectionType; in multi
        // mode the combo shows "Multi" whatever types are passed.
        gui.SetMultiSelectionMode();
        doc.ShowSelectionType(gui.GetMultiSelectionTypes());
        doc.SetDragMode(CSolidraDoc::kSelectDragMode);
    }
    static void ToggleMultiBit(CSolidraDoc& doc, short bit)
    {
        IDocumentInteraction& gui = Gui(doc);
        // The types are bits: 1 object, 2 face, 4 edge, 8 vertex. Flipping edge in 5 (object and
        // edge) leaves 1, and flipping it again brings back 5.
        gui.SetMultiSelectionTypes(short(gui.GetMultiSelectionTypes() ^ bit));
        doc.SetDragMode(CSolidraDoc::kSelectDragMode);
    }
    static bool IsType(CSolidraDoc& doc, short type)
    {
        IDocumentInteraction& gui = Gui(doc);
        // False in multi mode even if the type number matches, so the single-type buttons show no
        // check then.
        return gui.IsSingleSelectionType() && gui.GetSelectionType() == type;
    }

    // The faces (edges) of the parts the selection touches, or the edges of
    // the selected faces, become the selection.
    enum class Gather { kObjectFaces, kObjectEdges, kFaceEdges };
    static void SelectSubEntities(CSolidraDoc& doc, Gather what)
    {
        CSolidraDataManager* data = Data(doc);
        if (!data)
            return;
        if (what == Gather::kObjectFaces)
            data->SelectAllObjectFaces();
        else if (what == Gather::kObjectEdges)
            data->SelectAllObjectEdges();
        else
            data->SelectAllFaceEdges();
        // The status text is built from the data manager's lists, so it comes after the selection
        // has been replaced.
        doc.SetSelectionStatusText();
        doc.RefreshViews();
    }

    // The members of the selected entity lists (faces of face lists, parts of object lists) become the selection.
    static void SelectListMembers(CSolidraDoc& doc)
    {
        if (CSolidraDataManager* data = Data(doc))
            data->SelectEntityListMembers();
        doc.SetSelectionStatusText();
        doc.RefreshViews();
    }

    static void ToggleSnap(CSolidraDoc& doc, int bit)
    {
        CSolidraGUIManager* gui = doc.GetGUIManager();
        if (!gui)
            return;
        // Flips one snap and leaves the others: flags 3 (grid and vertex) with bit 2 become 1,
        // grid alone.
        gui->SetSnapFlags(gui->GetSnapMode() ^ bit);
    }
    static bool SnapSet(CSolidraDoc& doc, int bit)
    {
        CSolidraGUIManager* gui = doc.GetGUIManager();
        return gui && (gui->GetSnapMode() & bit) != 0;
    }
    static int GridPlane(CSolidraDoc& doc)
    {
        CSolidraGUIManager* gui = doc.GetGUIManager();
        return gui ? gui->GetGridPlane() : 0;
    }
    static void SetGridPlane(CSolidraDoc& doc, int plane)
    {
        // Without a GUI manager the combos and views are still brought up to date; GridPlane then
        // reads as plane 0.
        if (CSolidraGUIManager* gui = doc.GetGUIManager())
            gui->SetGridPlane(plane);
        doc.SetPlaneComboIndex(plane);
        // The movement modes in and out of the plane follow it.
        doc.FillMovementCombo();
        doc.RefreshViews();
    }
    // Movement: state 0 3D, in plane 1..3, out of plane 4..6, along X, Y, Z 7..9.
    static void SetMovement(CSolidraDoc& doc, UINT command)
    {
        IDocumentInteraction& gui = Gui(doc);
        const int plane = GridPlane(doc);
        // In-plane and out-of-plane states depend on the grid plane at the moment of the command.
        // Along an axis the plane has no part.
        switch (command) {
        case kMove3D:
            gui.SetMoveMode(0);
            doc.RefreshViews();
            break;
        case kMoveInPlane:
            // Planes 0, 1, 2 give the states 1, 2, 3.
            gui.SetMoveMode(1 + plane);
            doc.RefreshViews();
            break;
        case kMoveOutOfPlane:
            // The out-of-plane states are not in plane order: plane 0 gives 6, plane 1 gives 4 and
            // plane 2 gives 5.
            gui.SetMoveMode(plane == 0 ? 6 : plane == 1 ? 4 : 5);
            doc.RefreshViews();
            break;
        default: {
            // Relies on the three axis commands having consecutive ids: 47247 gives 7, 47248 gives
            // 8 and 47249 gives 9. MovementIs counts in the same way.
            const int state = 7 + int(command - kMoveAlongX);
            doc.ShowMovementMode(short(state));
            gui.SetMoveMode(state);
        }
        }
    }
    static bool MovementIs(CSolidraDoc& doc, UINT command)
    {
        // In plane and out of plane each cover three states, so their check stays on whichever
        // grid plane the state was made for.
        const int state = Gui(doc).GetMoveMode();
        switch (command) {
        case kMove3D:
            return state == 0;
        case kMoveInPlane:
            return state >= 1 && state <= 3;
        case kMoveOutOfPlane:
            return state >= 4 && state <= 6;
        default:
            return state == 7 + int(command - kMoveAlongX);
        }
    }

    static void SetNewObjectsNonModel(CSolidraDoc& doc, bool nonModel)
    {
        CSolidraManager* hub = Hub(doc);
        // The flag is true for non-model objects, in spite of its name: FillModelTypeCombo shows
        // "Non Model" for it. With the state already right nothing is set and the combo is not
        // refilled.
        if (!hub || hub->GetNewPartsModelFlag() == nonModel)
            return;
        hub->SetNewPartsModelFlag(nonModel);
        doc.FillModelTypeCombo();
    }
    static bool NewObjectsNonModel(CSolidraDoc& doc)
    {
        CSolidraManager* hub = Hub(doc);
        return hub && hub->GetNewPartsModelFlag();
    }

    static void ToggleGrouping(CSolidraDoc& doc, UINT command)
    {
        CSolidraGUIManager* gui = doc.GetGUIManager();
        if (!gui)
            return;
        if (command == kGroupObjectsByMaterial) {
            // Read before the flag is flipped, because the trees need the old state: if grouping
            // was on they ungroup, otherwise they group. The other two branches work the same way.
            const bool was = gui->IsGroupObjectsByMaterial();
            gui->SetGroupObjectsByMaterial(!was);
            ForEachTree(doc, [was](CHistoryTreeView& tree) {
                if (was)
                    tree.UngroupObjects();
                else
                    tree.GroupObjectsByMaterial(true);
            });
        } else if (command == kGroupSheetsByMaterial) {
            const bool was = gui->IsGroupSheetsByMaterial();
            gui->SetGroupSheetsByMaterial(!was);
            ForEachTree(doc, [was](CHistoryTreeView& tree) {
                if (was)
                    tree.UngroupSheets();
                else
                    tree.GroupSheetsByMaterial(true);
            });
        } else {
            // Reached for 47079, the one grouping command without a named constant; GroupingOn
            // also treats it as the remaining case. Its row and the two named ones are the only
            // users of this function.
            const bool was = gui->IsGroupSheetsByAssignment();
            gui->SetGroupSheetsByAssignment(!was);
            ForEachTree(doc, [was](CHistoryTreeView& tree) {
                if (was)
                    tree.UngroupSheets();
                else
                    tree.GroupSheetsByAssignment();
            });
        }
    }
    static bool GroupingOn(CSolidraDoc& doc, UINT command)
    {
        CSolidraGUIManager* gui = doc.GetGUIManager();
        if (!gui)
            return false;
        return command == kGroupObjectsByMaterial  ? gui->IsGroupObjectsByMaterial()
               : command == kGroupSheetsByMaterial ? gui->IsGroupSheetsByMaterial()
                                                   : gui->IsGroupSheetsByAssignment();
    }

    static void MeasurePosition(CSolidraDoc& doc)
    {
        // An operation already running is left alone, a measurement included; the measure window
        // is brought up either way.
        if (!Gui(doc).IsInGUIOperation(false))
            Gui(doc).StartSelectionOperation(kMeasureMode);
        doc.EnsureMeasureWindow();
    }
    static void MeasureType(CSolidraDoc& doc, short type)
    {
        SetSelectionType(doc, type);
        IDocumentInteraction& gui = Gui(doc);
        // Ends a position measurement, since measuring an edge, face or object works on the
        // selection. Another kind of operation would be left running, but the row is disabled
        // during one.
        if (gui.IsInGUIOperation(false) && gui.GetDrawMode() == kMeasureMode)
            gui.EndGUIOperation(true, false);
        doc.EnsureMeasureWindow();
        // Comes after the window is ensured and the new type is set, so that the data has a place
        // to go and matches the type.
        doc.ShowMeasureData(false);
    }

    // ---- combos ----
    static void OnSelectionModeCombo(CSolidraDoc& doc, UINT id)
    {
        winsys::Window* combo = doc.FindToolbarCombo(int(id));
        if (!combo || combo->GetSelection() < 0)
            return;
        const std::wstring text = combo->GetItems()[size_t(combo->GetSelection())];
        // The type 0 stands for multi mode here and is not a selection bit. The entries are
        // compared by text, so the names must match what FillSelectionTypeCombo loads into the
        // combo.
        static const std::pair<const wchar_t*, short> kTypes[] = {
            {L"Multi", 0}, {L"Object", 1}, {L"Face", 2}, {L"Edge", 4}, {L"Vertex", 8}};
        for (const auto& [name, type] : kTypes)
            if (AString(text).CompareNoCase(name) == 0) {
                if (type == 0)
                    Gui(doc).SetMultiSelectionMode();
                else
                    Gui(doc).SetSingleSelectionType(type);
                return;
            }
    }
    static void OnModelTypeCombo(CSolidraDoc& doc, UINT id)
    {
        winsys::Window* combo = doc.FindToolbarCombo(int(id));
        const int index = combo ? combo->GetSelection() : -1;
        // Index 0 is "Model" and 1 "Non Model", in the order FillModelTypeCombo adds them; no
        // selection gives -1 and changes nothing.
        if (CSolidraManager* hub = Hub(doc); hub && (index == 0 || index == 1))
            hub->SetNewPartsModelFlag(index == 1);
        // The focus goes back to the view even when nothing was chosen, so that keys do not stay
        // with the combo. The movement and plane combos do the same.
        doc.FocusActiveView();
    }
    static void OnMovementCombo(CSolidraDoc& doc, UINT id)
    {
        winsys::Window* combo = doc.FindToolbarCombo(int(id));
        if (combo && combo->GetSelection() >= 0) {
            const AString text = combo->GetItems()[size_t(combo->GetSelection())];
            // Matched by text and not by index, because the names in the combo come from the
            // current editor mode's policy. "In Plane" is found at 1, which gives command 47251.
            for (size_t i = 0; i < std::size(kMovementNames); ++i)
                if (text.CompareNoCase(kMovementNames[i]) == 0) {
                    SetMovement(doc, kMovementCommands[i]);
                    break;
                }
        }
        doc.FocusActiveView();
    }
    static void OnPlaneCombo(CSolidraDoc& doc, UINT id)
    {
        winsys::Window* combo = doc.FindToolbarCombo(int(id));
        const int index = combo ? combo->GetSelection() : -1;
        // The entry index is used directly as the grid plane, so the combo's entries must be in
        // plane order.
        if (index >= 0 && index <= 2)
            SetGridPlane(doc, index);
        doc.FocusActiveView();
    }

    // The same number as the 30 that StartSelectionOperation tests to keep the clip-plane window
    // open while measuring.
    static constexpr int kMeasureMode = 30;
    static constexpr int kEditPolylineMode = 35;
    // The movement combo's entries (strings 25305 to 25310), in the order of kMovementCommands.
    static constexpr const wchar_t* kMovementNames[] = {L"3D", L"In Plane", L"Out of Plane",
                                                        L"Along X Axis", L"Along Y Axis", L"Along Z Axis"};
    static constexpr UINT kMove3D = 47246, kMoveInPlane = 47251, kMoveOutOfPlane = 47250, kMoveAlongX = 47247;
    // Parallel to kMovementNames, entry by entry. The ids are not in numeric order (in plane is
    // 47251, out of plane 47250), so a change in one array needs the same change in the other.
    static constexpr UINT kMovementCommands[] = {kMove3D, kMoveInPlane, kMoveOutOfPlane, 47247, 47248, 47249};
    static constexpr UINT kGroupObjectsByMaterial = 47080, kGroupSheetsByMaterial = 47394;

    static std::vector<Row> MakeRows();
    static const std::vector<Row>& Rows()
    {
        // Built once on first use. The index in Find keeps pointers to these rows and the message
        // map covers their ids, so the vector must not change afterwards; const ensures that.
        static const std::vector<Row> rows = MakeRows();
        return rows;
    }
    static const Row* Find(UINT id)
    {
        // A row with a range gets one entry per id: 47005 to 47009 makes five entries that point
        // to one row. If an id stood in two rows, emplace would keep the first.
        static const std::unordered_map<UINT, const Row*> index = [] {
            std::unordered_map<UINT, const Row*> map;
            for (const Row& row : Rows())
                for (UINT i = row.first; i <= row.last; ++i)
                    map.emplace(i, &row);
            return map;
        }();
        const auto found = index.find(id);
        return found == index.end() ? nullptr : found->second;
    }
    static void RunRow(CCmdTarget* target, UINT id, CCmdUI*)
    {
        const Row* row = Find(id);
        // The cast is valid because these handlers stand only in the message map of CSolidraDoc,
        // so the target is such a document. A row without a run function is passed over.
        if (row && row->run)
            row->run(*static_cast<CSolidraDoc*>(target), id);
    }
    static void UpdateRow(CCmdTarget* target, UINT id, CCmdUI* ui)
    {
        const Row* row = Find(id);
        if (!row || !ui)
            return;
        // A row without a run function is disabled before its update function is considered, so
        // such a command cannot be enabled by mistake.
        if (!row->run)
            ui->Enable(FALSE);
        else if (row->update)
            row->update(*static_cast<CSolidraDoc*>(target), *ui);
    }
};

std::vector<CSolidraDocCommands::Row> CSolidraDocCommands::MakeRows()
{
    using S = const SelectionSummary&;
    using D = CSolidraDoc&;
    // Tests used by several rows are made once here; each row gets its own copy of the function
    // object, so the locals may go out of scope.
    const Update idle = Enabled([](D d, S) { return Idle(d); });
    const Update idleNoSolids = Enabled([](D d, S s) { return Idle(d) && s.NoSolids(); });
    const Update partsIdle = Enabled([](D d, S s) { return s.parts >= 1 && Idle(d); });
    // Makes an "at least n parts" test: parts(2) serves commands that need a pair, such as Stitch,
    // and parts(1) those that work on any part. The count is without the region part and parts
    // without a body.
    const auto parts = [](int n) { return Enabled([n](D, S s) { return s.parts >= n; }); };
    const Update solidsOnly = Enabled([](D, S s) { return s.SolidsOnly(); });
    const Update sheetsOnly = Enabled([](D, S s) { return s.SheetsOnly(); });
    const Update modelParts = Enabled([](D, S s) { return s.modelParts >= 1; });
    const Update multiMode = Enabled([](D d, S) { return !Gui(d).IsSingleSelectionType(); });
    // The same condition InsertSegment needs at run time, with idleness added, since inserting
    // starts an operation of its own.
    const Update oneSegment = Enabled([](D d, S) {
        const CSolidraDataManager* data = Data(d);
        return data && data->m_SelectedSegments.size() == 1 && Idle(d);
    });

    // The order of the rows is for the reader; lookup goes by id. A row reads first id, last id,
    // run, update. A null update suits commands that check for themselves and report what is
    // missing, or that can be used at any time.
    std::vector<Row> rows = {
        // ---- creation by mouse ----
        {47047, 47047, Draw(1), idle},
        {47051, 47051, Draw(2), idle},
        {47062, 47062, Draw(3), idle},
        {47050, 47050, Draw(4), idle},
        {47065, 47065, Draw(5), idle},
        {47055, 47055, Draw(6), idleNoSolids},
        {47061, 47061, Draw(8), idle},
        {47052, 47052, Draw(9), idle},
        {47049, 47049, Draw(10), idle},
        {47063, 47063, Draw(11), idleNoSolids},
        {47056, 47056, Draw(12, 0), idle},
        {47064, 47064, Draw(12, 2), idle},
        {47045, 47045, Draw(12, 1), idle},
        {47048, 47048, Draw(12, 3), idle},
        {47059, 47059, Draw(32), idle},
        {47060, 47060, Draw(33), idle},
        {47046, 47046, Draw(34), idle},
        {47053, 47053, Draw(36), idle},
        {47058, 47058, Edit(7), idle},
        {47057, 47057, Edit(29), idle},
        {47054, 47054, AskThenRun(0, [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager&) {
             CEquationSurfaceData surface(&hub);
             // The command runs only after the dialog was accepted, because && stops at a false
             // answer.
             return dialogs.AskEquationSurface(surface) && hub.RunEquationSurfaceCommand(surface);
         }), idle},
        {47144, 47245, [](D d, UINT id) { d.OnUserDefinedPartCommand(id); }, idle}, // user-defined parts
        {47066, 47066, [](D d, UINT) {
             if (ISolidra* editor = d.GetSolidra())
                 editor->RefreshUDPCommands();
         }, nullptr},
        {47378, 47378, [](D d, UINT) { d.OnRegion(); }, Enabled([](D, S s) { return s.hasRegion || s.modelParts >= 1; })},
        {47388, 47388, [](D d, UINT) { d.OnCustomGeometryOperation(); }, idle},

        // ---- interactive operations on the selection ----
        {47021, 47021, Edit(13), partsIdle},
        {47020, 47020, Edit(14), partsIdle},
        {47023, 47023, Edit(15), partsIdle},
        {47072, 47072, Edit(16), partsIdle},
        {47069, 47069, Edit(20), partsIdle},
        {47068, 47068, Edit(21), partsIdle},
        {47067, 47067, Edit(22), partsIdle},
        {47033, 47033, Edit(17), idle},
        {47034, 47034, Edit(18), idle},
        {47032, 47032, Edit(23), idle},
        {47031, 47031, FaceCS(), Enabled([](D d, S s) { return Idle(d) && s.faces == 1; })},
        {47030, 47030, [](D d, UINT) { d.OnEditCoordinateSystem(); },
         Enabled([](D d, S) { return d.CanEditCoordinateSystem(); })},
        {47117, 47117, Edit(28), Enabled([](D d, S s) { return s.NoSolids() && Idle(d); })},
        {47111, 47111, MoveFacesAlongVector(), nullptr},
        {47478, 47478, Edit(39), parts(2)},
        {47407, 47407, [](D d, UINT) { MeasurePosition(d); },
         Checked([](D d, S) { return Gui(d).IsInGUIOperation(false); })},
        {47139, 47139, InsertSegment(false, 0), oneSegment},
        {47136, 47136, InsertSegment(false, 1), oneSegment},
        {47138, 47138, InsertSegment(false, 2), oneSegment},
        {47137, 47137, InsertSegment(false, 3), oneSegment},
        {47143, 47143, InsertSegment(true, 0), oneSegment},
        {47140, 47140, InsertSegment(true, 1), oneSegment},
        {47142, 47142, InsertSegment(true, 2), oneSegment},
        {47141, 47141, InsertSegment(true, 3), oneSegment},

        // ---- commands run at once on the selection ----
        {47028, 47028, Build("CUniteCmdEd"), Builder(CSelectionCommandBuilder::kUnite)},
        {47025, 47025, Build("CIntersectCmdEd"), Builder(CSelectionCommandBuilder::kIntersect)},
        {47113, 47113, Build("CSeparateBodyCmdEd"), parts(1)},
        {47108, 47108, Build("CConnectCmdEd"), Enabled([](D, S s) { return s.Connectable(); })},
        {47038, 47038, Build("CCoverLinesCmdEd"), Enabled([](D, S s) { return s.WiresOnly(); })},
        {47039, 47039, Build("CCoverFacesCmdEd"), sheetsOnly},
        {47042, 47042, Build("CEntityListCmdEd"), Enabled([](D, S s) { return s.partsWithRegion >= 1; })},
        {47040, 47040, Build("CEntityListCmdEd"), Enabled([](D, S s) { return s.allFaces >= 1; })},
        {47043, 47043, Build("CDeleteLastOperationCmdEd"), Enabled([](D, S s) { return s.multiOperationPart; })},
        {47267, 47267, Build("CPurgeHistoryCmdEd"), parts(1)},
        {47075, 47075, Build("CGenerateHistoryCmdEd"), DataTest(&CSolidraDataManager::CanGenerateHistory)},
        {47471, 47471, Build("CWrapSheetCmdEd"), Enabled([](D, S s) { return s.parts == 2; })},
        {47477, 47477, Build("CProjectCmdEd"), parts(2)},
        {47456, 47456, Build("CUpgradeVersionCmdEd"), DataTest(&CSolidraDataManager::CanUpgradeVersion)},
        {47016, 47016, DeletePolylinePoint(true), DeletePolylinePointEnabled(true)},
        {47015, 47015, DeletePolylinePoint(false), DeletePolylinePointEnabled(false)},
        {57632, 57632, Build("CDeleteCmdEd"), Enabled([](D d, S s) {
             // The focused field enables Delete even with nothing selected; otherwise the key
             // would not get through to OnCmdMsg, which hands it to the field. Faces, edges or
             // vertices alone do not enable it, since they cannot be deleted as objects.
             return d.HasFocusedCoordinateField() || s.partsWithRegion + s.operations + s.referenceObjects +
                                                             s.entityLists >
                                                         0;
         })},
        {57634, 57634, Build("CCopyCmdEd"),
         Enabled([](D, S s) { return s.partsWithRegion + s.referenceObjects + s.entityLists > 0; })},
        {57637, 57637, Build("CPasteCmdEd"), nullptr},
        {47393, 47393, Build("CPasteOverCmdEd"), nullptr},
        {57635, 57635, nullptr, nullptr}, // cut: always disabled

        // ---- commands that open a modal dialog first ----
        {47115, 47115, SweepAroundAxis(), Enabled([](D, S s) { return s.NoSolids(); })},
        {47116, 47116, SweepAlongPath(), Enabled([](D, S s) { return s.PathSweep(); })},
        {47026, 47026, Split(), Builder(CSelectionCommandBuilder::kSplit)},
        {47112, 47112, Section(), Builder(CSelectionCommandBuilder::kSection)},
        {47022, 47022, Offset(), solidsOnly},
        {47375, 47375, Fillet(), Enabled([](D d, S) { return BlendSelection(d); })},
        {47377, 47377, Chamfer(), Enabled([](D d, S) { return BlendSelection(d); })},
        {47391, 47391, AskThenRun(0, [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager&) {
             Value thickness;
             bool bothSides = false;
             if (!dialogs.AskThickenSheet(thickness, bothSides))
                 return false;
             // Thickening and sweeping faces are run by the repair builder and not the selection
             // builder, so there is no builder rule to check and the row's own test sets the
             // state.
             CRepairCommandBuilder(hub).ExecuteThickenSheet(thickness, bothSides);
             return true;
         }), sheetsOnly},
        {47392, 47392, AskThenRun(0, [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager&) {
             Value length;
             if (!dialogs.AskSweepFacesAlongNormal(length))
                 return false;
             CRepairCommandBuilder(hub).ExecuteSweepFacesAlongNormal(length);
             return true;
         }), Enabled([](D, S s) { return s.faces >= 1; })},
        {47457, 47457, Stitch(), parts(2)},
        {47092, 47092, [](D d, UINT) { d.OnUnits(); }, idle},
        {47450, 47450, AskThenRun(0, [](IDocumentDialogs& dialogs, CSolidraManager& hub, CSolidraDataManager&) {
             ValidationOptions options;
             if (!dialogs.AskValidationOptions(options))
                 return false;
             return hub.SetValidationOptions(options);
         }), nullptr},
        {47090, 47090, [](D d, UINT) { d.OnSnapModeDialog(); }, nullptr},
        {47410, 47410, [](D d, UINT) { d.OnMultiSelectModeDialog(); }, multiMode},
        {47461, 47461, [](D d, UINT) { d.OnSelectByAreaFilter(); }, nullptr},
        {47479, 47479, [](D d, UINT) { d.OnSelectByVariable(); }, nullptr},
        {47100, 47100, SelectByName(), Enabled([](D d, S s) {
             // Must stay the same as the test in SelectByName, which repeats it for commands that
             // arrive by accelerator.
             return (IsType(d, 1) || IsType(d, 2)) && s.modelParts >= 1;
         })},
        {47018, 47018, [](D d, UINT) { AnalyzeObjects(d); }, parts(1)},
        {47275, 47275, [](D d, UINT) { AnalyzeSurfaceMesh(d); }, parts(1)},
        {47000, 47000, Heal(), parts(1)},
        {47027, 47027, Subtract(), Builder(CSelectionCommandBuilder::kSubtract)},
        {47473, 47473, Imprint(), parts(2)},
        {47035, 47035, [](D d, UINT) { d.OnSetWorkingCoordinateSystem(); }, Enabled([](D d, S) { return NoGUIOperation(d); })},
        {47070, 47070, [](D d, UINT) { d.OnReassignEntityLists(); }, DataTest(&CSolidraDataManager::CanReassignEntityList)},
        {47110, 47110, MoveAlongNormal(false), nullptr},
        {47459, 47459, MoveAlongNormal(true), nullptr},
        {47385, 47385, Import(), nullptr},
        {47024, 47024, [](D d, UINT) { d.AssignMaterial(nullptr); }, DataTest(&CSolidraDataManager::CanAssignMaterial)},
        {47071, 47071, [](D d, UINT) { d.EditSelectionProperties(); },
         Enabled([](D, S s) { return s.partsWithRegion + s.operations + s.referenceObjects + s.entityLists > 0; })},
        // Commands of the selection-based family without a dialog of their own.
        {47001, 47001, OnSelectedEntities(false, 1, 181, 120083, [](CSolidraManager& hub, const std::vector<int>& edges) {
             hub.RemoveBadEdges(edges);
         }),
         Enabled([](D d, S) {
             // Asks the data manager because the edge count in the summary includes the region
             // part's edges, which this command leaves out.
             std::vector<int> edges; // not the region part's
             if (CSolidraDataManager* data = Data(d))
                 data->GetSelectedEdges(edges, false);
             return !edges.empty();
         })},
        {47002, 47002, OnSelectedEntities(true, 1, 129, 120075, [](CSolidraManager& hub, const std::vector<int>& faces) {
             hub.RemoveBadFaces(faces);
         }),
         Enabled([](D, S s) { return s.faces >= 1; })},
        {47004, 47004, OnSelectedEntities(true, 2, 180, 120075, AlignOntoFirstFace),
         Enabled([](D, S s) { return s.faces >= 2; })},
        {47109, 47109, OnSelectedEntities(true, 1, 129, 120075, FromSelection<&CRepairCommandBuilder::ExecuteDetachFaces>),
         nullptr},
        {47114, 47114, UncoverFaces(), nullptr},
        {47041, 47041,
         OnSelectedEntities(true, 1, 129, 120075, FromSelection<&CRepairCommandBuilder::ExecuteCreateObjectFromFaces>),
         nullptr},
        {47449, 47449, OnSelectedEntities(false, 1, 181, 120083, FromSelection<&CRepairCommandBuilder::ExecuteDetachEdges>),
         nullptr},
        {47381, 47381,
         OnSelectedEntities(false, 1, 181, 120088, FromSelection<&CRepairCommandBuilder::ExecuteCreateObjectFromEdges>),
         nullptr},

        // ---- selection type ----
        {47105, 47105, [](D d, UINT) { SetSelectionType(d, 1); }, EnabledChecked([](D, S s) { return s.modelParts >= 1; }, [](D d, S) { return IsType(d, 1); })},
        {47102, 47102, [](D d, UINT) { SetSelectionType(d, 2); }, EnabledChecked([](D, S s) { return s.modelParts >= 1; }, [](D d, S) { return IsType(d, 2); })},
        {47101, 47101, [](D d, UINT) { SetSelectionType(d, 4); }, EnabledChecked([](D, S s) { return s.modelParts >= 1; }, [](D d, S) { return IsType(d, 4); })},
        {47106, 47106, [](D d, UINT) { SetSelectionType(d, 8); }, EnabledChecked([](D, S s) { return s.modelParts >= 1; }, [](D d, S) { return IsType(d, 8); })},
        {47411, 47411, [](D d, UINT) { SetMultiMode(d); },
         EnabledChecked([](D, S s) { return s.modelParts >= 1; }, [](D d, S) { return !Gui(d).IsSingleSelectionType(); })},
    };
    // The multi-mode toggles: object, face, edge, vertex.
    for (const auto& [id, bit] : {std::pair<UINT, short>{47421, 1}, {47419, 2}, {47420, 4}, {47422, 8}})
        rows.push_back({id, id, [bit = bit](D d, UINT) { ToggleMultiBit(d, bit); },
                        EnabledChecked([](D d, S s) { return s.modelParts >= 1 && !Gui(d).IsSingleSelectionType(); },
                                       [bit = bit](D d, S) {
                                           // Checked only while dragging selects; in another drag
                                           // mode the toggles look off although their bits are
                                           // kept.
                                           return (Gui(d).GetMultiSelectionTypes() & bit) != 0 &&
                                                  d.GetDragMode() == CSolidraDoc::kSelectDragMode;
                                       })});
    // A second list, appended after the multi-mode toggles. It is copied into rows below, so it
    // may be a local.
    const std::vector<Row> more = {
        // ---- bulk selection ----
        {47097, 47097, [](D d, UINT) { d.SelectAll(true); }, modelParts},
        {47099, 47099, [](D d, UINT) { d.SelectAll(false); }, modelParts},
        {47044, 47044, [](D d, UINT) { d.DeselectAll(true); }, Enabled([](D, S s) { return s.anything; })},
        {47098, 47098, [](D d, UINT) { SelectSubEntities(d, Gather::kObjectFaces); },
         Enabled([](D, S s) { return s.partsWithRegion >= 1 || s.allFaces >= 1; })},
        {47436, 47436, [](D d, UINT) { SelectSubEntities(d, Gather::kObjectEdges); },
         Enabled([](D, S s) { return s.partsWithRegion >= 1 || s.edges >= 1 || s.allFaces >= 1; })},
        {47435, 47435, [](D d, UINT) { SelectSubEntities(d, Gather::kFaceEdges); },
         Enabled([](D, S s) { return s.allFaces >= 1; })},
        {47379, 47379, [](D d, UINT) { SelectListMembers(d); }, nullptr},
        {47073, 47074, [](D d, UINT id) { d.FitSelection(id == 47074); },
         Enabled([](D, S s) { return s.partsWithRegion + s.allFaces > 0; })},

        // ---- history-tree grouping ----
        {47080, 47080, [](D d, UINT id) { ToggleGrouping(d, id); }, Checked([](D d, S) { return GroupingOn(d, 47080); })},
        {47394, 47394, [](D d, UINT id) { ToggleGrouping(d, id); }, Checked([](D d, S) { return GroupingOn(d, 47394); })},
        {47079, 47079, [](D d, UINT id) { ToggleGrouping(d, id); }, Checked([](D d, S) { return GroupingOn(d, 47079); })},

        // ---- drawing aids ----
        {47076, 47076, [](D d, UINT) { SetGridPlane(d, 0); }, Checked([](D d, S) { return GridPlane(d) == 0; })},
        {47078, 47078, [](D d, UINT) { SetGridPlane(d, 1); }, Checked([](D d, S) { return GridPlane(d) == 1; })},
        {47077, 47077, [](D d, UINT) { SetGridPlane(d, 2); }, Checked([](D d, S) { return GridPlane(d) == 2; })},
        {47087, 47087, [](D d, UINT) { SetNewObjectsNonModel(d, false); }, Checked([](D d, S) { return !NewObjectsNonModel(d); })},
        {47088, 47088, [](D d, UINT) { SetNewObjectsNonModel(d, true); }, Checked([](D d, S) { return NewObjectsNonModel(d); })},
        {47383, 47383, [](D d, UINT) { d.SwitchToPointEntry(); }, nullptr},
        {47384, 47384, [](D d, UINT) { d.SwitchToDialogEntry(); }, nullptr},
        {47010, 47010, [](D d, UINT id) { d.OnMaterialCombo(id); }, nullptr}, // material combos
        {47399, 47399, [](D d, UINT id) { d.OnMaterialCombo(id); }, nullptr},
        {47011, 47011, OnModelTypeCombo, nullptr},
        {47401, 47401, OnModelTypeCombo, nullptr},
        {47012, 47012, OnMovementCombo, nullptr},
        {47398, 47398, OnMovementCombo, nullptr},
        {47013, 47013, OnPlaneCombo, nullptr},
        {47014, 47014, OnSelectionModeCombo, nullptr},
        {47397, 47397, OnSelectionModeCombo, nullptr},

        // ---- coordinate bar keys and combos ----
        {47005, 47009, [](D d, UINT id) { d.OnCoordinateBarKey(id); }, nullptr},
        {47130, 47131, [](D d, UINT id) { d.OnCoordinateBarCombo(id); }, nullptr},

        // ---- the polyline being drawn ----
        {47259, 47259, [](D d, UINT) { Gui(d).SetPolylineSegmentType(0); }, nullptr},
        {47253, 47253, [](D d, UINT) { Gui(d).SetPolylineSegmentType(1); }, nullptr},
        {47258, 47258, [](D d, UINT) { Gui(d).SetPolylineSegmentType(2); }, nullptr},
        {47254, 47254, [](D d, UINT) { Gui(d).SetPolylineSegmentType(3); }, nullptr},
        {47256, 47256, [](D d, UINT) { Gui(d).FinishPolyline(); }, nullptr},
        {47255, 47255, [](D d, UINT) { Gui(d).ClosePolyline(); }, Enabled([](D d, S) { return Gui(d).CanClosePolyline(); })},
        {47260, 47260, [](D d, UINT) { Gui(d).UndoPolylineSegment(); }, Enabled([](D d, S) { return Gui(d).CanUndoPolylineSegment(); })},
        {47257, 47257, [](D d, UINT) { Gui(d).RedoPolylineSegment(); }, Enabled([](D d, S) { return Gui(d).CanRedoPolylineSegment(); })},

        // ---- measure, clip plane, analysis windows ----
        {47460, 47460, [](D d, UINT) { d.ToggleMeasureWindow(); }, Checked([](D d, S) { return d.IsMeasureWindowVisible(); })},
        {47468, 47468, [](D d, UINT) { d.OnClipPlaneCommand(); }, Enabled([](D d, S) { return NoGUIOperation(d) && !d.IsMeasureWindowVisible(); })},
        {47444, 47444, [](D d, UINT) {
             // The callback can run long after this handler, so it keeps the document's address.
             // That holds because the document destroys the window, at the latest in its own
             // destructor.
             ShowFacetingOptionsWindow(d.m_pFacetingDialog, Hub(d), [doc = &d] { doc->FocusActiveView(); });
         }, nullptr},
        {47019, 47019,
         [](D d, UINT) {
             if (CSolidraManager* hub = Hub(d)) {
                 // The contact analysis runs first, then the window opens on the page with its
                 // results.
                 hub->ContactAnalysis();
                 ShowModelAnalysisWindow(d.m_pAnalysisDialog, hub, &d, CHealingDialog::kContactPage, true);
             }
         },
         parts(2)},
        {47371, 47374,
         [](D d, UINT id) {
             // Maps the four ids to pages 1 to 4: 47371 gives 1 and 47374 gives 4. No analysis
             // runs here, the window is only shown, and the last argument is false where the
             // analysing commands pass true.
             ShowModelAnalysisWindow(d.m_pAnalysisDialog, Hub(d), &d, int(id - 47371) + 1, false);
         },
         nullptr},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    // Snap toggles: 47264 grid 1, 47266 vertex 2, 47262 edge centre 4, 47263 face centre 8, 47265 quadrant 16, 47261 arc centre 32.
    for (const auto& [id, bit] : {std::pair<UINT, int>{47264, 1}, {47266, 2}, {47262, 4}, {47263, 8}, {47265, 16}, {47261, 32}})
        rows.push_back({id, id, [bit = bit](D d, UINT) { ToggleSnap(d, bit); }, Checked([bit = bit](D d, S) { return SnapSet(d, bit); })});
    // Movement: 3D, in plane, out of plane, along X, Y, Z.
    for (UINT id : kMovementCommands)
        rows.push_back({id, id, [](D d, UINT i) { SetMovement(d, i); },
                        [id](D d, CCmdUI& ui) { ui.SetCheck(MovementIs(d, id) ? 1 : 0); }});
    // The measure type commands: edge, face, object.
    for (const auto& [id, type] : {std::pair<UINT, short>{47441, 4}, {47442, 2}, {47443, 1}})
        rows.push_back({id, id, [type = type](D d, UINT) { MeasureType(d, type); },
                        EnabledChecked([](D d, S) { return Idle(d); },
                                       [type = type](D d, S) {
                                           // Checked only while the measure window shows and no
                                           // position measurement runs, so at most one way of
                                           // measuring looks active.
                                           return IsType(d, type) && !Gui(d).IsInGUIOperation(false) &&
                                                  d.IsMeasureWindowVisible();
                                       })});
    // From here on the table is complete; a row added later would reach neither the index nor the
    // message map.
    return rows;
}

const AFX_MSGMAP* CSolidraDoc::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP* CSolidraDoc::GetThisMessageMap()
{
    // Static because the map below keeps a pointer into this vector and the framework reads it for
    // as long as the program runs. It is defined before the map, whose initializer needs its
    // address.
    static const std::vector<AFX_MSGMAP_ENTRY> entries = [] {
        std::vector<AFX_MSGMAP_ENTRY> e;
        for (const CSolidraDocCommands::Row& row : CSolidraDocCommands::Rows()) {
            e.push_back({AfxSig::kCommandRange, row.first, row.last, &CSolidraDocCommands::RunRow});
            // A row that stays enabled gets no update entry, while a row without a run function
            // needs one so that UpdateRow can disable it. Cut, with both functions null, is such a
            // row.
            if (row.update || !row.run)
                e.push_back({AfxSig::kUpdateRange, row.first, row.last, &CSolidraDocCommands::UpdateRow});
        }
        // The framework reads entries until it meets this one, so it must be the last.
        e.push_back({AfxSig::kEnd, 0, 0, nullptr});
        return e;
    }();
    // Links to the base class's map, where the search goes on for ids the table does not have.
    static const AFX_MSGMAP map = {&CEditor3DDoc::GetThisMessageMap, entries.data()};
    return &map;
}

// Lists the ids one by one, with ranges written out: the user-defined part row alone, 47144 to
// 47245, adds 102 of them.
std::vector<UINT> CSolidraDoc::GetMappedCommands()
{
    std::vector<UINT> ids;
    for (const CSolidraDocCommands::Row& row : CSolidraDocCommands::Rows())
        for (UINT id = row.first; id <= row.last; ++id)
            ids.push_back(id);
    return ids;
}

// ---- the combos of the document's toolbars ----

winsys::Window* CSolidraDoc::FindToolbarCombo(int commandID) const
{
    // Any missing link, editor, factory or combo, gives null, so callers test the result before
    // using it.
    ISolidra* editor = GetSolidra();
    ISolidraFactory* factory = editor ? editor->GetFactory() : nullptr;
    return factory ? factory->GetToolbarCombo(commandID) : nullptr;
}

namespace {
// The combo of the current editor mode (the 3D editor's without a mode).
// The current editor mode's policy (the 3D editor's without a mode).
const IGeometryEditorUIManager& ModePolicy(const CSolidraDoc& doc)
{
    // Static, so the reference returned when there is no mode stays valid. The constructor runs
    // once, on the first call.
    static const CGeometryEditor3DUIManager k3D;
    ISolidra* editor = doc.GetSolidra();
    IGeometryEditorUIManager* ui = editor ? editor->GetCurrentEditorUIManager() : nullptr;
    // The cast brings both branches to the same type, so the result refers to the object itself.
    return ui ? *ui : static_cast<const IGeometryEditorUIManager&>(k3D);
}
// The id of a combo depends on the editor mode, so it is asked through the policy on each use and
// is not to be kept across a change of mode.
int ModeCombo(const CSolidraDoc& doc, int (IGeometryEditorUIManager::*id)() const)
{
    return (ModePolicy(doc).*id)();
}
} // namespace

namespace {
// The document's combo of the command id emptied and given the names; the combo, or null.
winsys::Window* RefillCombo(const CSolidraDoc& doc, int commandID, const std::vector<AString>& names)
{
    winsys::Window* combo = doc.FindToolbarCombo(commandID);
    if (!combo)
        return nullptr;
    // Emptied first, so a refill does not add the names twice. The selection is left for the
    // caller to set.
    combo->ClearItems();
    for (const AString& name : names)
        combo->AddItem(name);
    return combo;
}
} // namespace

void CSolidraDoc::FillMovementCombo()
{
    std::vector<AString> names;
    ModePolicy(*this).GetMovementModeNames(names);
    // The current mode is shown again after the refill, because clearing the items drops the
    // selection.
    if (RefillCombo(*this, ModeCombo(*this, &IGeometryEditorUIManager::GetMovementModeComboID), names))
        ShowMovementMode(short(GetInteraction()->GetMoveMode()));
}

void CSolidraDoc::FillPlaneCombo()
{
    std::vector<AString> names;
    ModePolicy(*this).GetDrawingPlaneNames(names);
    winsys::Window* combo = RefillCombo(*this, ModeCombo(*this, &IGeometryEditorUIManager::GetDrawingPlaneComboID), names);
    CSolidraGUIManager* gui = GetGUIManager();
    // With a single name in the list index 0 is the only entry, so it is chosen whatever the grid
    // plane is; plane 2, say, would point past the end. The same index serves when there is no GUI
    // manager.
    if (combo)
        combo->SetSelection(names.size() == 1 || !gui ? 0 : gui->GetGridPlane());
}

// The fill functions look up their combo for the current editor mode and do nothing when it is
// missing, so this can run before the toolbars exist.
void CSolidraDoc::RefreshToolbarCombos()
{
    RefreshMaterialCombo();
    FillSelectionTypeCombo();
    FillModelTypeCombo();
    FillPlaneCombo();
    FillMovementCombo();
}

void CSolidraDoc::ShowSelectionType(short type)
{
    winsys::Window* combo = FindToolbarCombo(ModeCombo(*this, &IGeometryEditorUIManager::GetSelectionModeComboID));
    TAV_ASSERT_TEXT(combo, "pCombo");
    if (!combo)
        return;
    // Multi mode is tested first, so the type argument does not matter then. In single mode a
    // value that is not one of the four types, such as 3, gives null and the combo keeps its
    // entry.
    const wchar_t* text = !GetInteraction()->IsSingleSelectionType() ? L"Multi"
                          : type == 1                                ? L"Object"
                          : type == 2                                ? L"Face"
                          : type == 4                                ? L"Edge"
                          : type == 8                                ? L"Vertex"
                                                                     : nullptr;
    if (text)
        combo->SetSelection(combo->FindItem(text));
}

void CSolidraDoc::ShowMovementMode(short state)
{
    winsys::Window* combo = FindToolbarCombo(ModeCombo(*this, &IGeometryEditorUIManager::GetMovementModeComboID));
    if (!combo)
        return;
    // Turns a movement state into an index of kMovementNames: 0 gives 0 (3D), 2 gives 1 (In
    // Plane), 5 gives 2 (Out of Plane), 7 gives 3 and 9 gives 5 (along X and Z). State 10 gives
    // -1.
    const int entry = state == 0 ? 0 : state <= 3 ? 1 : state <= 6 ? 2 : state <= 9 ? state - 4 : -1;
    // Negative states need their own test, because the line above turns them into entry 1.
    if (state < 0 || entry < 0)
        return;
    // Looked up by name, since the current mode may list fewer entries or another order. If the
    // name is missing, the selection stays as it is.
    for (size_t i = 0; i < combo->GetItems().size(); ++i)
        if (AString(combo->GetItems()[i]).CompareNoCase(CSolidraDocCommands::kMovementNames[size_t(entry)]) == 0) {
            combo->SetSelection(int(i));
            return;
        }
}

void CSolidraDoc::FillModelTypeCombo()
{
    winsys::Window* combo = FindToolbarCombo(ModeCombo(*this, &IGeometryEditorUIManager::GetModelTypeComboID));
    ISolidra* editor = GetSolidra();
    if (!combo || !editor || !editor->GetManager())
        return;
    combo->ClearItems();
    combo->AddItem(L"Model");
    combo->AddItem(L"Non Model");
    // Entry 1 must stay "Non Model": OnModelTypeCombo sets the flag from the same index.
    combo->SetSelection(editor->GetManager()->GetNewPartsModelFlag() ? 1 : 0);
}

void CSolidraDoc::FillSelectionTypeCombo()
{
    winsys::Window* combo = FindToolbarCombo(ModeCombo(*this, &IGeometryEditorUIManager::GetSelectionModeComboID));
    IDocumentInteraction* gui = GetInteraction();
    if (!combo || !gui)
        return;
    // Lets AfxLoadString find the strings in this module's resources; it holds until the function
    // returns.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    combo->ClearItems();
    for (int i = 0; i < 5; ++i)
        combo->AddItem(AfxLoadString(IDS_FIRST_SELECTION_TYPE + i));
    const short type = gui->GetSelectionType();
    // The entries are object, face, edge, vertex and multi, so the type bits 1, 2, 4, 8 go to 0,
    // 1, 2, 3 and multi mode to 4. A single type that is none of these also shows entry 4.
    const int index = !gui->IsSingleSelectionType() ? 4
                      : type == 1                   ? 0
                      : type == 2                   ? 1
                      : type == 4                   ? 2
                      : type == 8                   ? 3
                                                    : 4;
    combo->SetSelection(index);
}

namespace {
// FillMaterialCombo adds this as the last entry, and OnMaterialCombo recognises it by its text, so
// both must use this constant.
constexpr const wchar_t* kSelectMaterialEntry = L"Select...";

IMaterialDatabase* MaterialsOf(const CSolidraDoc& doc, IDesign** design = nullptr)
{
    ISolidra* editor = doc.GetSolidra();
    IDesign* owner = editor ? editor->GetDesignEditor()->GetDesign() : nullptr;
    IProject* project = owner ? owner->GetProject() : nullptr;
    // The design is handed back even when the database is missing, so a caller has to test the
    // returned pointer and not the design.
    if (design)
        *design = owner;
    return project ? project->GetMaterialDatabase() : nullptr;
}
} // namespace

void CSolidraDoc::FillMaterialCombo()
{
    winsys::Window* combo = FindToolbarCombo(ModeCombo(*this, &IGeometryEditorUIManager::GetMaterialComboID));
    if (!combo)
        return;
    combo->ClearItems();
    IMaterialDatabase* materials = MaterialsOf(*this);
    const std::vector<AString> names = materials ? materials->GetMaterialNames() : std::vector<AString>{};
    for (const AString& name : names)
        combo->AddItem(name);
    // Keeps the default visible when the database lists no names but can still find the default by
    // name.
    if (names.empty() && !GetDefaultMaterial().empty())
        combo->AddItem(GetDefaultMaterial());
    combo->AddItem(kSelectMaterialEntry);
}

void CSolidraDoc::RefreshMaterialCombo()
{
    // The list is filled first, because clearing it drops the selection and the default can be
    // found only once its entry is there.
    FillMaterialCombo();
    const AString material = GetDefaultMaterial();
    winsys::Window* combo = FindToolbarCombo(ModeCombo(*this, &IGeometryEditorUIManager::GetMaterialComboID));
    if (combo && !material.empty())
        combo->SetSelection(combo->FindItem(material));
}

void CSolidraDoc::OnMaterialCombo(UINT id)
{
    winsys::Window* combo = FindToolbarCombo(int(id));
    // The index is checked at both ends, so an empty combo or one without a selection changes no
    // material.
    if (combo && combo->GetSelection() >= 0 && size_t(combo->GetSelection()) < combo->GetItems().size()) {
        const AString text = combo->GetItems()[size_t(combo->GetSelection())];
        if (text == kSelectMaterialEntry) {
            IDesign* design = nullptr;
            IMaterialDatabase* materials = MaterialsOf(*this, &design);
            AString chosen;
            // When no database is there or the user cancels, the combo still stands on
            // "Select...", and the refresh puts the default back in its place.
            if (!materials || !materials->ChooseMaterial(design, 0, GetDefaultMaterial(), chosen)) {
                RefreshMaterialCombo(); // the default stays chosen
            } else if (materials->FindMaterial(chosen)) {
                // Set directly because the name has just been found in the database; the other
                // branch goes through SetDefaultMaterial, which makes that check itself.
                m_defaultMaterial = chosen;
                RefreshMaterialCombo();
            }
        } else {
            SetDefaultMaterial(text);
        }
    }
    FocusActiveView();
}

void CSolidraDoc::SetPlaneComboIndex(int index)
{
    if (winsys::Window* combo = FindToolbarCombo(ModeCombo(*this, &IGeometryEditorUIManager::GetDrawingPlaneComboID)))
        combo->SetSelection(index);
}

void CSolidraDoc::FocusActiveView()
{
    // Does nothing without an active view, so handlers can call it at the end without a test.
    if (m_pActiveView)
        m_pActiveView->SetFocus();
}

void CSolidraDoc::FitSelection(bool allViews)
{
    // The active view must be a drawing view; with a history tree or no view active nothing
    // happens, even when all views are asked for.
    auto* view = dynamic_cast<CSolidraView*>(m_pActiveView);
    if (!view)
        return;
    if (allViews) {
        for (CView* v : GetViews())
            if (auto* solidraView = dynamic_cast<CSolidraView*>(v))
                solidraView->FitDrawings();
    } else {
        view->FitDrawings();
    }
}
