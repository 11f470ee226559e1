// The mesher control file and the import driver.
#include "SdrInterrogationManager/SdrControlFile.h"
#include "SdrImportFile.h"

#include <climits>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "SdrInterrogationManager/PlyFileReader.h"
#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrNastranReader.h"
#include "SdrInterrogationManager/SdrStlReader.h"
#include "SdrInterrogationManager/VoxelDataSet.h"
#include "halvane/AString.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"
#include "threadlib/cmu_timing.h"

namespace {

using File = SdrImportFile;

// Carries out a control file line by line: SdrReadControlFile keeps the scale, the tolerances, the
// box and the face id counter as running state, and a line works with what the lines before it
// have set. PLY, voxel and Nastran data are imported when their line is met, while STL files are
// gathered in one XModel and converted after the last line. Import lines are split by
// SdrParseImportLine, which understands quoted paths. Settings that contradict each other or lack
// a needed predecessor throw; most faults in the data turn the answer to false and let the reading
// go on.
bool EqualsNoCase(const std::string& a, const char* b) { return AString::FromUtf8(a).EqualsNoCase(AString::FromUtf8(b)); }

// The whole token must be a number. out is overwritten even on a false answer, so
// SdrParseImportLine parses into a local and copies it on success.
bool ParseNumber(const AString& token, double& out)
{
    const std::string s = token.ToUtf8();
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == 0 && !s.empty();
}

// The group definition that follows a voxel line: "name id count" and count values.
void ReadVoxelGroups(FILE* f, VoxelDataSet& set)
{
    // One more than the 511 characters the format below admits, for the closing zero.
    char name[512];
    int id = 0, count = 0;
    // fscanf skips line ends as well, so a group may spread over several lines. What remains of
    // its last line goes to the fgets of SdrReadControlFile; a bare newline holds no word and
    // matches no branch there.
    if (std::fscanf(f, "%511s %d %d", name, &id, &count) != 3) {
        TavDebug(L"SdrIM", 2, L" Error reading group info A\n");
        ThrowMeshTextAt("control file read error after voxel.", __LINE__, "DefeatureMesh");
    }
    TavDebug(L"SdrIM", 2, L"  Gname= %s, gid= %d, nval= %d\n", name, id, count);
    if (count >= 1 && count <= 255) {
        set.DefineGroup(name, id);
        for (int n = 0; n < count; ++n) {
            int value = 0;
            if (std::fscanf(f, "%d", &value) != 1) {
                TavDebug(L"SdrIM", 2, L" Error reading group info B\n");
                ThrowMeshTextAt("control file read error after voxel.", __LINE__, "DefeatureMesh");
            }
            if (value < 0 || value > 255) {
                TavDebug(L"SdrIM", 2, L" Error reading group info C\n");
                ThrowMeshTextAt("control file read error after voxel.", __LINE__, "DefeatureMesh");
            }
            // The value has been read by now, so skipping an unknown tissue leaves the file at the
            // next value of the group.
            const VoxelTissue* t = set.TissueByValue(value);
            if (!t) {
                TavDebug(L"SdrIM", 2, L"  Tissue value %d is not in the tissue table. Skipped\n", value);
                continue;
            }
            TavDebug(L"SdrIM", 2, L"Added tissue %s val %d (%d) density %lf to group %d\n", t->name.c_str(), value,
                     t->value, t->density, id);
            set.AddTissueToGroup(id, value);
        }
    } else if (count == 0) {
        // A count of 0 is followed by no values and asks for one group that holds all tissues.
        set.UseTrivialGrouping();
        TavDebug(L"SdrIM", 2, L"  All tissues belong to group id 1\n");
    }
}

// A line of the control file that was not taken as it stands: an import error
// that names the line and what became of it.
void ReportLine(int lineNumber, const std::string& what)
{
    SdrSetImportError("control file line " + std::to_string(lineNumber) + ": " + what);
}

// The positions of the data that lay outside the box of the bbox line and
// were moved onto it, since `before`.
bool DataInsideBox(SdrModel* model, long long before, int boxLine, const double* box, const std::string& data)
{
    // The model's counter runs over all imports, so the difference belongs to the one just done:
    // 12 before and 15 after give 3 moved positions.
    const long long moved = model->PointsMovedOntoBox() - before;
    if (moved <= 0)
        return true;
    char text[400];
    std::snprintf(text, sizeof text,
                  "the box [%g %g %g] [%g %g %g] does not hold the data of %s: %lld of its positions lay outside "
                  "it and were moved onto the box",
                  box[0], box[1], box[2], box[3], box[4], box[5], data.c_str(), moved);
    ReportLine(boxLine, text);
    return false;
}

} // namespace

// Splits a line into command, type, number, path, sheet and priority by place: import stl 0.5 "my
// part.stl" 1 3 gives number 0.5, path my part.stl, sheet 1 and priority 3. Sheet and priority
// start at 0; the other outputs keep the caller's values when their word is missing or, for the
// number, does not parse. The answer is true for any line.
bool SdrParseImportLine(const std::string& line, std::string& word1, std::string& word2, double& number,
                        std::string& path, int& sheet, int& priority)
{
    sheet = priority = 0;
    AString text = AString::FromUtf8(line);
    // Takes off the newline and also a '\r' before it, which is not among the separators below and
    // would stick to the last word.
    while (!text.empty() && static_cast<unsigned>(text.back()) < 32)
        text.pop_back();
    std::vector<AString> tokens = text.TokenizeString(L" \t\n");
    // A token that opens a double quote takes the following ones until one closes it.
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].empty() || tokens[i][0] != L'"')
            continue;
        AString joined = tokens[i];
        size_t j = i + 1;
        // A lone quote is both first and last character of its token; the size test keeps it from
        // counting as closed. Consumed tokens are emptied so that they are not taken again. The
        // pieces are joined with a space, so a tab inside quotes becomes one.
        while ((joined.size() < 2 || joined.back() != L'"') && j < tokens.size()) {
            joined += L" ";
            joined += tokens[j];
            tokens[j].clear();
            ++j;
        }
        // Without a closing quote the word holds the rest of the line and keeps its opening quote.
        if (joined.size() >= 2 && joined.back() == L'"') {
            joined.erase(0, 1);
            joined.pop_back();
        }
        tokens[i] = joined;
    }
    // The emptied tokens must go before words are picked by place: in the example above the sheet
    // flag would otherwise not be the fifth word.
    std::vector<AString> kept;
    for (const AString& t : tokens)
        if (!t.empty())
            kept.push_back(t);
    if (kept.size() > 0)
        word1 = kept[0].ToUtf8();
    if (kept.size() > 1)
        word2 = kept[1].ToUtf8();
    double v = 0;
    if (kept.size() > 2 && ParseNumber(kept[2], v))
        number = v;
    if (kept.size() > 3)
        path = kept[3].ToUtf8();
    // Numbers beyond an int are not a sheet flag or a priority: left as they were.
    const auto asInt = [](double d) { return d >= INT_MIN && d <= INT_MAX; };
    // The range test comes before the cast because converting a double that does not fit an int is
    // undefined; a NaN fails both comparisons. Fractions are cut off, 2.9 to 2.
    if (kept.size() > 4 && ParseNumber(kept[4], v) && asInt(v))
        sheet = static_cast<int>(v);
    if (kept.size() > 5 && ParseNumber(kept[5], v) && asInt(v))
        priority = static_cast<int>(v);
    return true;
}

// Adds to the counts in result and does not reset them, so several control files can share one. A
// null result is allowed; the counts then go to a local. Besides answering false it can leave by
// an exception, which is why the log sink and the file are held by objects that clean up after
// themselves.
bool SdrReadControlFile(SdrModel* model, const std::string& path, SdrImportResult* result)
{
    // Without TARVEX_DEBUG_LOG the debug log goes to standard output while the file is read.
    struct SinkRestorer {
        bool active = false;
        TavDebugSink previous;
        ~SinkRestorer()
        {
            // Nothing was replaced when TARVEX_DEBUG_LOG is set, so there is nothing to put back.
            if (active)
                TavSetDebugStream(previous);
        }
    } restorer;
    if (!SdrEnvPresent("TARVEX_DEBUG_LOG")) {
        restorer.previous = TavSetDebugStream([](const std::wstring&, int, const std::wstring& text) {
            std::fputs(AString(text).ToUtf8().c_str(), stdout);
        });
        restorer.active = true;
    }
    File f(std::fopen(path.c_str(), "r"));
    if (!f)
        return false;
    SdrClearImportError();
    SdrImportResult local;
    SdrImportResult& out = result ? *result : local;
    const size_t slash = path.find_last_of('/');
    // Keeps the slash, so that resolve can simply join: a.stl named in /data/run.txt becomes
    // /data/a.stl. Without a slash the folder is empty and names stay relative to the working
    // directory.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    auto resolve = [&folder](const std::string& name) {
        return name.empty() || name[0] == '/' ? name : folder + name;
    };
    double scale = 1.0, ratio = 1e-8;
    bool distTol = false, distTolRatio = false, boxSet = false, stlSeen = false, ok = true;
    // boxLine 0 means that no bbox line was taken, since lines count from 1.
    int nextFaceId = 1, lineNumber = 0, boxLine = 0;
    double box[6] = {0, 0, 0, 0, 0, 0};
    XModel stl;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, f.get())) {
        ++lineNumber;
        std::string line = buffer;
        TavDebug(L"SdrIM", 2, L"Line %d: %s", lineNumber, buffer);
        // Zeroed, so words that the line lacks come out as empty strings. Each size is one above
        // its limit in the sscanf format.
        char w1[104] = {0}, w2[104] = {0}, w4[512] = {0};
        double number = -1;
        std::sscanf(buffer, "%103s %103s %lf %511s", w1, w2, &number, w4);
        std::string word1 = w1, word2 = w2, word4 = w4;
        int sheet = 0, priority = 0;
        // sscanf splits at the spaces of a quoted path, so import lines are parsed again and the
        // results above serve as defaults.
        if (EqualsNoCase(word1, "import") || EqualsNoCase(word1, "read"))
            SdrParseImportLine(line, word1, word2, number, word4, sheet, priority);
        // Uses the scale known so far, so a scale line acts on the lengths of later lines: with
        // scale 0.001 a 5 becomes 0.005. A missing number stays negative under a positive scale.
        number *= scale;
        double value = -1;
        if (!word1.empty() && word1[0] == '#') {
            TavDebug(L"SdrIM", 2, L"  Ignored comment.\n");
        } else if (word1 == "dist_tol") {
            if (distTolRatio)
                ThrowMeshTextAt("Both disttol and disttol_ratio cannot be defined", __LINE__, "DefeatureMesh");
            std::sscanf(buffer, "%103s %lf", w1, &value);
            // The tolerance is taken as written; the scale is not applied to it.
            SdrModelMaker::ResetTolerances(value, 1e-10, model);
            TavDebug(L"SdrIM", 2, L"  MinD set %.12le\n", model->GetMinD());
            distTol = true;
        } else if (EqualsNoCase(word1, "dist_tol_ratio")) {
            if (distTol)
                ThrowMeshTextAt("Both disttol and disttol_ratio cannot be defined", __LINE__, "DefeatureMesh");
            if (std::sscanf(buffer, "%103s %lf", w1, &value) == 2)
                ratio = value;
            TavDebug(L"SdrIM", 2, L"  MinDRatio set %.12le\n", ratio);
            distTolRatio = true;
        } else if (EqualsNoCase(word1, "scale")) {
            // A further scale line replaces the value and does not multiply it.
            if (std::sscanf(buffer, "%103s %lf", w1, &value) == 2)
                scale = value;
            TavDebug(L"SdrIM", 2, L"  Scale Set to %lf\n", scale);
        } else if (EqualsNoCase(word1, "bbox")) {
            double b[6] = {0, 0, 0, 0, 0, 0};
            const int read =
                std::sscanf(buffer, "%103s %lf %lf %lf %lf %lf %lf", w1, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
            TavDebug(L"SdrIM", 2, L"bbox at A: [%le %le %le] [%le %le %le]\n", b[0], b[1], b[2], b[3], b[4], b[5]);
            // sscanf counts the keyword too, so six numbers make 7. For "bbox 0 0 0 1 1" it gives
            // 6, and the message says 5.
            if (read != 7) {
                // A box of fewer numbers would be flat or made up: the box comes from the data instead.
                ReportLine(lineNumber, "\"bbox\" needs six numbers (xmin ymin zmin xmax ymax zmax) and gives " +
                                           std::to_string(std::max(read - 1, 0)) + "; the line was ignored");
                ok = false;
                continue;
            }
            for (double& v : b)
                v *= scale;
            // A dist_tol_ratio line does not satisfy this; the box needs the absolute tolerance.
            if (!distTol)
                ThrowMeshTextAt("dist_tol has to be defined before bbox", __LINE__, "DefeatureMesh");
            if (!SdrModelMaker::SetModelExtents(b[0], b[1], b[2], b[3], b[4], b[5], model)) {
                TavDebug(L"SdrIM", 2, L"  Box could not be set. May be the line dist_tol not in control file?\n");
                ThrowMeshText("Bounding box could not be set");
            }
            // The mesh keeps its box as minimum and maximum per axis, while b holds the three
            // minima and then the three maxima; hence the order of the indices below.
            const double* m = model->GetMesh()->box;
            TavDebug(L"SdrIM", 2, L"  BBox Set [%lf %lf %lf] [ %lf %lf %lf]\n", m[0], m[2], m[4], m[1], m[3], m[5]);
            SdrCreateBackgroundBody(model, 0, b[0], b[1], b[2], b[3], b[4], b[5], nextFaceId);
            boxSet = true;
            boxLine = lineNumber;
            // The scaled box is kept for the message of DataInsideBox.
            std::copy(b, b + 6, box);
        } else if (EqualsNoCase(word2, "stl")) {
            stlSeen = true;
            if (!SdrImportStl(resolve(word4), stl, number, sheet != 0, priority, false))
                ok = false;
        } else if (EqualsNoCase(word2, "ply")) {
            SdrBody* body = SdrModelMaker::CreateBody(SdrFreeBodyId(model, lineNumber), false, model);
            if (!body) {
                TavDebug(L"SdrIM", 2, L"  Why body ptr is null? iline= %d\n", lineNumber);
                ok = false;
                continue;
            }
            body->SetName("SdrPlyImport" + word4);
            PlyFileReader reader(resolve(word4));
            // Read right before the import, so that moves made by earlier lines are not blamed on
            // this one.
            const long long movedBefore = model->PointsMovedOntoBox();
            if (!SdrImportPlyFile(reader, model, body, scale, nextFaceId))
                ok = false;
            if (boxLine && !DataInsideBox(model, movedBefore, boxLine, box, "line " + std::to_string(lineNumber)))
                ok = false;
            body->mDefeatureLength = number;
            ++out.plyBodies;
            // The PLY import frames a model that has no box yet. Noting it here tells later
            // Nastran and STL imports that a box exists.
            boxSet = boxSet || model->GetMesh()->point_tree != nullptr;
        } else if (word2.compare(0, 5, "voxel") == 0) {
            VoxelDataSet set;
            const bool meta = set.ReadMeta(resolve(word4));
            // Metadata that was found but could not be used does not throw: the group lines must
            // still be consumed below, or they would be read as control lines.
            if (!meta && !set.metaFound)
                ThrowMeshText("file ptr is null?");
            if (set.malformedLines > 0)
                ok = false;
            set.PrintMetaDataSummary();
            // The line's fifth word, when given, is the number of group lines that follow.
            for (int g = 0; g < std::max(sheet, 1); ++g)
                ReadVoxelGroups(f.get(), set);
            if (meta && set.ReadVoxelData()) {
                set.PrintGroupStatistics();
                // Kept apart from the returned model: a model can be stored in the result although
                // the meshing was not complete, and the answer is then false.
                bool complete = false;
                if (auto voxel = SdrMeshVoxelModel(set, number, model->GetWorkingFolder(), &complete))
                    out.voxelModels.push_back(std::move(voxel));
                if (!complete)
                    ok = false;
            } else {
                ok = false;
            }
        } else if (EqualsNoCase(word2, "nas") || EqualsNoCase(word2, "nastran")) {
            // Body 0 is left out of the count before and after, so its creation during the import
            // does not show up as a Nastran body: 1 body before and 5 after, one of them body 0,
            // add 3.
            const int before = model->NumBodies() - (model->FindBody(0) ? 1 : 0);
            const long long movedBefore = model->PointsMovedOntoBox();
            if (!SdrConvertNastranToBodies(resolve(word4), model, scale, number, ratio, nextFaceId, boxSet, sheet != 0,
                                           false, word4))
                ok = false;
            if (boxLine && !DataInsideBox(model, movedBefore, boxLine, box, "line " + std::to_string(lineNumber)))
                ok = false;
            out.nastranBodies += model->NumBodies() - (model->FindBody(0) ? 1 : 0) - before;
            // A Nastran line ends the reading; lines after it have no effect.
            return ok;
        } else if (EqualsNoCase(word1, "import") || EqualsNoCase(word1, "read")) {
            // Reached when no type above matched. Lines with other unknown first words are passed
            // over without a report.
            ReportLine(lineNumber, "\"" + word2 + "\" is no file type of an import line (stl, ply, voxel..., nas or "
                                   "nastran); the line was ignored");
            ok = false;
        }
    }
    if (stlSeen) {
        TavDebug(L"SdrIM", 2,
                 L"Stl conversion:: Finished reading stl files into xmodel entities. Total time until now is %lf sec\n",
                 GetThreadCpuSeconds());
        // The STL positions get the scale that stands after the last line. The box must come
        // before the conversion, which places its points in the model.
        if (!SdrSetImportBox(model, stl, scale, boxSet, ratio, nextFaceId))
            ok = false;
        // Counted after the box step, so a body made there is not taken for an STL body.
        const int before = model->NumBodies();
        const long long movedBefore = model->PointsMovedOntoBox();
        if (!SdrConvertStlToBodies(model, stl, scale, nextFaceId, false))
            ok = false;
        if (boxLine && !DataInsideBox(model, movedBefore, boxLine, box, "the STL files"))
            ok = false;
        out.stlBodies += model->NumBodies() - before;
        TavDebug(L"SdrIM", 2,
                 L"Stl conversion:: Finished processing SdrModel bodies. Total time until now is %lf sec\n",
                 GetThreadCpuSeconds());
    }
    return ok;
}
