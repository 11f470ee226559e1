// Display lists: recording, replay, calls of other lists, attributes, and
// the text and binary forms read back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "DrellixScenes.h"
#include "drellix/DrawRecorder.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DList.h"

using drellix::DrawRecorder;
using drellix::Rasterizer;
using namespace drellix_test;

namespace {

// A list that uses every kind of command, with a call of a second list.
struct SampleLists {
    // Members are destroyed in reverse order, so the called list, declared first, outlives the
    // scene that calls it.
    std::unique_ptr<vgl_DList> part = std::make_unique<vgl_DList>();
    std::unique_ptr<vgl_DList> scene = std::make_unique<vgl_DList>();

    SampleLists()
    {
        // One draw function records both lists: commands go to the list bound last, first the part
        // and then the scene. The part is filled before the scene calls it, though a call would
        // also see commands added later.
        vgl_DrawFun df;
        part->DrawFun(&df);
        DrawSphere(df, 0.4f, 6, 12, 0.3f, 0.2f, 0);
        scene->DrawFun(&df);
        Background(df, 0.1f, 0.2f, 0.3f);
        df.ProjOrthographic(-1.2f, 1.2f, -0.9f, 0.9f, 0.1f, 10);
        LookFrom(df, 1, 1, 1, 5);
        df.SetMode(VGL_FLATSHADEMODE, 1);
        const float grey[3] = {0.7f, 0.7f, 0.7f};
        df.Color(grey);
        DrawCube(df, 0.4f);
        df.SetMode(VGL_FLATSHADEMODE, 0);
        // The plane is only stored here; the switch turns it on. It is switched off after the
        // called list, so the triangle, lines and points that follow are drawn without it.
        const float clip[4] = {0, 1, 0, 0.1f};
        df.ClipPlane(2, clip);
        df.SetSwitch(VGL_CLIPPLANE, 2, 1);
        df.XfmPush();
        // The shift stands in the last row of the matrix, as for points taken as row vectors: it
        // moves x by -0.4. Push and pop keep it to the called list.
        const float shift[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-0.4f, 0, 0, 1}};
        df.XfmMult(shift);
        df.DListCall(*part);
        df.XfmPop();
        df.SetSwitch(VGL_CLIPPLANE, 2, 0);
        const float c[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const float tri[3][3] = {{-1, -0.8f, 0}, {-0.2f, -0.8f, 0}, {-0.6f, -0.2f, 0.2f}};
        df.PolygonColor(VGL_TRIANGLES, 3, tri, c, VGL_NOVERTEXDATA, nullptr);
        df.Trans(0.25f);
        df.LineWidth(2);
        df.LineStyle(VGL_LINESTYLE_DOTDASH);
        df.PolyLine(VGL_LINELOOP, 3, tri);
        df.Trans(0);
        df.PointSize(5);
        df.PolyPoint(3, tri);
        df.TextSize(10);
        // Quotes, a backslash and a line break are the characters the text form has to escape to
        // keep the string on one line.
        df.Text(tri[0], "A \"quoted\" \\ text\n");
        // Nothing is drawn after these last settings, so a picture would hardly show the loss of
        // one; the replayed lines and the rewritten data do.
        df.DepthRange(0, 0.5f);
        df.Viewport(10, 10, 200, 150);
        df.PolygonMode(VGL_POLYGON_LINE);
        df.Flush();
        // These are attributes of the list itself, held in numbered slots and not among its
        // commands. A replay plays them before the first command, although they are set last here.
        scene->SetColor(1, grey);
        scene->SetLineWidth(1, 3);
        scene->SetPointSize(2, 4);
        scene->SetLineStyle(8, 1);
    }
};

// The recorder turns each call it receives into one line of text. Calls of other lists are
// followed, so their commands appear in place and two lists compare by what they do, not by how
// they are nested.
std::vector<std::string> Replayed(const vgl_DList& list)
{
    DrawRecorder recorder;
    vgl_DrawFun df(&recorder);
    list.Replay(df);
    return recorder.Lines();
}

struct Image {
    std::vector<uint32_t> color;
    std::vector<float> depth;
    std::vector<int32_t> id;
    // The comparison is exact, with no tolerance, and takes in depth and ids as well as colour, so
    // a difference that the colours hide still counts.
    bool operator==(const Image& o) const { return color == o.color && depth == o.depth && id == o.id; }
};

// Plays the list through the object functions instead of Replay, so that path is tested too. The
// draw function has to be set before Call, and the setter takes a non-const list, hence the cast.
Image Drawn(const vgl_DList& list, int threads = 2)
{
    Rasterizer r(240, 180, threads);
    vgl_DrawFun df(&r);
    vgl_DList& l = const_cast<vgl_DList&>(list);
    vgl_DListSetObject(&l, VGL_DRAWFUN, &df);
    l.Call();
    return {r.Colors(), r.Depths(), r.Ids()};
}

} // namespace

TEST(DisplayList, WrittenAndReadBackGivesTheSameListAndTheSameImage)
{
    SampleLists lists;
    const Image original = Drawn(*lists.scene);
    // Two blank pictures would also be equal, so the original has to cover more than 1000 pixels,
    // judged against the colour of its first pixel, before the comparisons below say anything.
    EXPECT_GT(Covered(original.color, original.color[0]), 1000u);
    for (bool binary : {false, true}) {
        const std::string data = binary ? lists.scene->WriteBinary() : lists.scene->WriteText();
        std::string error;
        const std::unique_ptr<vgl_DList> read = vgl_DList::Read(data, &error);
        ASSERT_TRUE(read) << error;
        // Writing again in the form just read must give the same bytes. The next check compares
        // the text form in both passes, so a binary read is also held against the text of the
        // original.
        EXPECT_EQ(binary ? read->WriteBinary() : read->WriteText(), data);
        EXPECT_EQ(read->WriteText(), lists.scene->WriteText());
        EXPECT_EQ(Replayed(*read), Replayed(*lists.scene));
        EXPECT_TRUE(Drawn(*read) == original) << (binary ? "binary" : "text");
    }
}

// A strip gathered by index from tables of points and normals is the
// command Polygon records for the gathered arrays, to the byte; an empty
// strip records nothing, as Polygon through a draw function.
TEST(DisplayList, StripByIndexRecordsWhatPolygonRecordsForTheGatheredPoints)
{
    const float points[4][3] = {{0, 0, 0}, {1, 0, 0.5f}, {0, 1, -0.25f}, {1, 1, 1e-7f}};
    const float normals[4][3] = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0.6f, 0, 0.8f}, {0, -1, 0}};
    // Indices count from 1, which is why the loop below subtracts one: index 3 takes points[2].
    // The second strip repeats point 2 next to itself, so the repeats must be kept and not dropped
    // as empty triangles.
    for (const std::vector<int>& index : {std::vector<int>{1, 2, 3}, std::vector<int>{3, 1, 4, 2, 2, 4}}) {
        vgl_DList gathered, polygon;
        gathered.TriStripByIndex(int(index.size()), index.data(), &points[0][0], &normals[0][0]);
        std::vector<drellix::Point3> x(index.size()), vt(index.size());
        for (size_t i = 0; i < index.size(); ++i)
            for (int k = 0; k < 3; ++k)
                x[i][k] = points[index[i] - 1][k], vt[i][k] = normals[index[i] - 1][k];
        polygon.Polygon(VGL_TRISTRIP, int(index.size()), x.data(), VGL_VERTEXNORMALS, vt.data());
        EXPECT_EQ(gathered.WriteBinary(), polygon.WriteBinary()) << index.size() << " points";
    }
    vgl_DList empty;
    // With a count of zero the index pointer may be null.
    empty.TriStripByIndex(0, nullptr, &points[0][0], &normals[0][0]);
    EXPECT_EQ(empty.Size(), 0u);
}

// Strips recorded in one call are the strips recorded one at a time, to
// the byte, after what the list held and again after them (an empty strip
// in between records nothing and takes no indices).
TEST(DisplayList, StripsByIndexRecordWhatOneStripAtATimeRecords)
{
    const float points[4][3] = {{0, 0, 0}, {1, 0, 0.5f}, {0, 1, -0.25f}, {1, 1, 1e-7f}};
    const float normals[4][3] = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0.6f, 0, 0.8f}, {0, -1, 0}};
    const drellix::Point3 line[2] = {{0, 0, 0}, {1, 1, 1}};
    const std::vector<std::vector<int>> strips = {{1, 2, 3}, {}, {3, 1, 4, 2, 2, 4}, {4, 3, 2}};
    // The strips lie end to end: the counts are 3, 0, 6, 3 and the index holds 12 numbers. The
    // strip of 6 starts at position 3, because the empty one before it uses up none.
    std::vector<int> counts, index;
    for (const auto& strip : strips) {
        counts.push_back(int(strip.size()));
        index.insert(index.end(), strip.begin(), strip.end());
    }
    vgl_DList batch, single;
    // Both lists start with a line, so the strips are added to lists that already hold a command
    // and points.
    for (vgl_DList* list : {&batch, &single})
        list->PolyLine(VGL_LINESTRIP, 2, line);
    for (int round = 0; round < 2; ++round) {
        batch.TriStripsByIndex(int(counts.size()), counts.data(), index.data(), &points[0][0], &normals[0][0]);
        for (const auto& strip : strips)
            single.TriStripByIndex(int(strip.size()), strip.data(), &points[0][0], &normals[0][0]);
    }
    // One line and three strips that are not empty, recorded in two rounds: 1 + 2 * 3 = 7
    // commands. The empty strip adds none.
    EXPECT_EQ(batch.Size(), 1u + 2 * 3);
    EXPECT_EQ(batch.WriteBinary(), single.WriteBinary());
}

TEST(DisplayList, FloatsAndTextsKeepEveryBit)
{
    // These are values that printing in decimal easily loses: the sign of zero, the smallest
    // denormal, the infinities, and fractions with no exact decimal of a few digits.
    const float odd[] = {-0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         0.1f, 1.0f / 3.0f};
    float nan;
    // The NaN is made from its bits, because the payload has to survive and not just the fact that
    // it is not a number.
    const uint32_t nanBits = 0x7fa12345u;
    std::memcpy(&nan, &nanBits, 4);
    vgl_DList list;
    vgl_DrawFun df(&list);
    float x[8][3];
    for (int k = 0; k < 8; ++k)
        x[k][0] = x[k][1] = x[k][2] = k < 7 ? odd[k] : nan;
    df.PolyPoint(8, x);
    std::string bytes = "bytes:";
    // Zero is left out, as it would end the C string. The other 255 byte values include line
    // breaks, the quote, the backslash and bytes above 127.
    for (int c = 1; c < 256; ++c)
        bytes += char(c);
    df.Text(x[5], bytes.c_str());
    for (const std::string& data : {list.WriteText(), list.WriteBinary()}) {
        const std::unique_ptr<vgl_DList> read = vgl_DList::Read(data, nullptr);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->Size(), 2u);
        const vgl_DList::Command& points = read->Commands()[0];
        // The bytes are compared because == would not do: a NaN is unequal to itself, and -0.0
        // equals 0.0.
        EXPECT_EQ(std::memcmp(read->Floats(points), &x[0][0], sizeof x), 0);
        EXPECT_EQ(read->TextOf(read->Commands()[1]), bytes);
    }
}

TEST(DisplayList, CallsFollowTheCalledListAndStopAtItsEnd)
{
    vgl_DList* part = vgl_DListBegin();
    vgl_DList scene;
    vgl_DrawFun df;
    vgl_DListDrawFun(&scene, &df);
    df.DListCall(*part);
    df.DListCall(*part);
    df.DListCall(scene); // a list never calls itself
    // Three calls were made but two recorded: the call of the scene by itself is dropped while
    // recording.
    EXPECT_EQ(scene.Size(), 2u);

    // The part was still empty when the scene recorded its calls. A call refers to the list and
    // copies nothing, so a colour added now is replayed once for each of the two calls.
    vgl_DListDrawFun(part, &df);
    const float red[3] = {1, 0, 0};
    df.Color(red); // recorded after the calls, seen by them
    EXPECT_EQ(Replayed(scene), (std::vector<std::string>{"COLOR 1 0 0", "COLOR 1 0 0"}));

    // A shared list is written once.
    const std::string text = scene.WriteText();
    // The scene is written as list 0 and the part as list 1, so both calls name 1 and the part's
    // commands stand in the text once.
    EXPECT_NE(text.find("LISTS 2\n"), std::string::npos);
    EXPECT_NE(text.find("CALL 1\nCALL 1\n"), std::string::npos);

    // Ending the part leaves the two calls in the scene, but they now lead nowhere: a replay draws
    // nothing and the text form writes -1 for the list.
    vgl_DListEnd(part);
    EXPECT_TRUE(Replayed(scene).empty());
    EXPECT_NE(scene.WriteText().find("CALL -1\n"), std::string::npos);
}

TEST(DisplayList, ListsCallingEachOtherReplayOnce)
{
    vgl_DList a, b;
    vgl_DrawFun df(&a);
    const float c[3] = {0, 1, 0};
    df.Color(c);
    df.DListCall(b);
    // Recording moves on to the second list, which then calls the first, closing the circle: a
    // calls b and b calls a.
    df.SetTarget(&b);
    df.PointSize(3);
    df.DListCall(a);
    // The call back to a comes while a is still being replayed and is skipped, so each list plays
    // once. The circle also has to survive writing and reading.
    EXPECT_EQ(Replayed(a), (std::vector<std::string>{"COLOR 0 1 0", "POINTSIZE 3"}));
    const std::unique_ptr<vgl_DList> read = vgl_DList::Read(a.WriteBinary(), nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(Replayed(*read), Replayed(a));
}

TEST(DisplayList, CallsManyTimesOverEndInBoundedTime)
{
    // 40 lists, each calling the next one 8 times: 8^40 replays unbounded.
    std::string text = "DRELLIX-DLIST 1\nLISTS 40\n";
    // Each list sets the point size once, so the number of PointSize calls tells how many lists
    // were played. The last list calls no other, as there is no list 40.
    for (int k = 0; k < 40; ++k) {
        text += "LIST " + std::to_string(k) + "\nPOINTSIZE 1\n";
        for (int c = 0; k < 39 && c < 8; ++c)
            text += "CALL " + std::to_string(k + 1) + "\n";
        text += "END\n";
    }
    const std::unique_ptr<vgl_DList> list = vgl_DList::Read(text, nullptr);
    ASSERT_TRUE(list);
    int drawn = 0;
    // Counts only PointSize and ignores the drawing commands. The count lies outside the struct
    // and is reached by pointer, so the test can set it back to zero between replays.
    struct Counter : drellix::DrawTarget {
        int* n;
        explicit Counter(int* count) : n(count) {}
        void PolyLine(int, int, const drellix::Point3*) override {}
        void PolyPoint(int, const drellix::Point3*) override {}
        void Polygon(int, int, const drellix::Point3*, int, const drellix::Point3*) override {}
        void PolygonColor(int, int, const drellix::Point3*, const drellix::Point3*, int, const drellix::Point3*) override {}
        void Text(const float*, const char*) override {}
        void Clear() override {}
        void Flush() override {}
        void PointSize(int) override { ++*n; }
    } counter(&drawn);
    vgl_DrawFun df(&counter);
    list->Replay(df);
    EXPECT_GT(drawn, 1000000);
    // The replay has to stop by itself at about 1 << 22, which is 4194304 played lists. The lower
    // limit above makes sure that it does not give up early either.
    EXPECT_LE(drawn, (1 << 22) + 1);
    // The budget is the replay's own: the next replay has it whole again.
    drawn = 0;
    list->Replay(df);
    EXPECT_GT(drawn, 1000000);
}

TEST(DisplayList, AttributesComeFirstInSlotOrder)
{
    vgl_DList list;
    vgl_DrawFun df(&list);
    const float tri[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    df.PolyLine(VGL_LINESTRIP, 2, tri);
    const float black[3] = {0, 0, 0};
    // The attributes are set after the line was recorded and out of slot order. The replay puts
    // slot 1 with its colour and line style before slot 2 with its width, and the line after both;
    // the size for slot 9 is dropped.
    list.SetLineWidth(2, 5);
    list.SetColor(1, black);
    list.SetLineStyle(1, 0);
    list.SetPointSize(9, 8); // no such slot
    EXPECT_EQ(Replayed(list), (std::vector<std::string>{"COLOR 0 0 0", "LINESTYLE 0", "LINEWIDTH 5",
                                                       "POLYLINE 0 2 0 0 0 1 0 0"}));
}

TEST(DisplayList, ObjectCallsHandTheRecordedPolygonsToTheCaller)
{
    SampleLists lists;
    struct Seen {
        int polygons = 0, points = 0, normals = 0;
    } seen;
    // Made by the C-style functions, the draw function has to be given back with vgl_DrawFunEnd
    // once the list has been played.
    vgl_DrawFun* df = vgl_DrawFunBegin();
    // In this mode the functions are handed the object set on the next line as their first
    // argument. The lambda can capture nothing, since it becomes a plain function pointer, so the
    // counts travel through that object.
    vgl_DrawFunAPI(df, VGL_API_OBJECT);
    vgl_DrawFunSetObj(df, &seen);
    vgl_PolygonFun polygon = [](void* object, int type, int n, const drellix::Point3*, int vtflag,
                                const drellix::Point3* vt) {
        Seen* s = static_cast<Seen*>(object);
        ++s->polygons;
        s->points += n;
        s->normals += vtflag == VGL_VERTEXNORMALS && vt ? n : 0;
        EXPECT_EQ(type, VGL_TRISTRIP);
    };
    EXPECT_TRUE(vgl_DrawFunSet(df, VGL_FUN_POLYGON, polygon));
    // The same function is refused for coloured polygons, whose calls also carry an array of
    // colours that it has no parameter for.
    EXPECT_FALSE(vgl_DrawFunSet(df, VGL_FUN_POLYGONCOLOR, polygon));
    vgl_DListSetObject(lists.part.get(), VGL_DRAWFUN, df);
    lists.part->Call();
    // The sphere was recorded with 6 and 12 divisions: 6 strips, each with two points at 13 steps
    // round, the first step repeated to close the ring, so 26 points a strip and 156 in all, each
    // with a normal.
    EXPECT_EQ(seen.polygons, 6);
    EXPECT_EQ(seen.points, 6 * 26);
    EXPECT_EQ(seen.normals, seen.points);
    vgl_DrawFunEnd(df);
}

TEST(DisplayList, ReadersRefuseBrokenDataWithWhereAndWhy)
{
    const std::string good = "DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nCOLOR 1 0 0\nEND\n";
    // The cases below are mostly small changes to this text, so it has to be accepted first;
    // otherwise they could be refused for a reason they share.
    ASSERT_TRUE(vgl_DList::Read(good, nullptr));
    // The binary entries give their length because they contain zero bytes, at which a string made
    // from the literal alone would end: 8 bytes of mark, three numbers of 4 bytes and one command
    // byte make 21.
    const struct {
        std::string data, message;
    } cases[] = {
        {"", "line 1: not a display list text"},
        {"DRELLIX-DLIST 1\nLISTS 0\n", "line 2: expected LISTS"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nCOLOR 1 0\nEND\n", "line 4: expected 3 numbers"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nCOLOR 1 0 x\nEND\n", "line 4: bad number in COLOR"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nPOLYLINE 0 -1\nEND\n", "line 4: bad point count"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nPOLYLINE 0 99999999\nEND\n", "line 4: bad point count"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nWIGGLE 1\nEND\n", "line 4: unknown command WIGGLE"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nCALL 1\nEND\n", "line 4: CALL of list 1"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nCALL 0\nEND\n", "list 0 calls itself"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nTEXT 0 0 0 \"open\nEND\n", "line 4: unterminated text"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nTEXT 0 0 0 \"\\q\"\nEND\n", "line 4: bad escape"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nCOLOR 1 0 0\n", "a list without END"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nEND\nCOLOR 1 1 1\n", "line 5: text after the last list"},
        {"DRELLIX-DLIST 1\nLISTS 1\nLIST 0\nATTRIBUTE 9 COLOR 1 1 1\nEND\n", "line 4: bad ATTRIBUTE"},
        {"DRXLBIN1", "byte 8: the data ends early"},
        {std::string("DRXLBIN1\x01\0\0\0\0\0\0\0\x01\0\0\0\x40", 21), "byte 21: unknown command"},
        {std::string("DRXLBIN1\x01\0\0\0\0\0\0\0\x01\0\0\0\x16\0\0\0\0\x10\0\0\0", 29), "the data ends early"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(vgl_DList::Read(c.data, &error)) << c.message;
        // The message only has to occur somewhere in the error, so the reader may put more text
        // around it.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(DisplayList, FilesHoldEitherForm)
{
    SampleLists lists;
    // The process id keeps test runs going on at the same time from writing to the same files.
    const std::string base = ::testing::TempDir() + "drellix_list_" + std::to_string(::getpid());
    for (bool binary : {false, true}) {
        const std::string path = base + (binary ? ".bin" : ".txt");
        ASSERT_TRUE(lists.scene->WriteFile(path, binary, nullptr));
        std::string error;
        // The reader is not told which form the file has; it finds that out from the data.
        const std::unique_ptr<vgl_DList> read = vgl_DList::ReadFile(path, &error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->WriteText(), lists.scene->WriteText());
        std::remove(path.c_str());
    }
    std::string error;
    EXPECT_FALSE(vgl_DList::ReadFile(base + ".missing", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(DisplayList, StoredListsWithExtremeNumbersDrawWithoutHarm)
{
    // What a damaged or hostile list may hold: huge and non-finite numbers,
    // sizes out of every range. Drawn, it changes pixels at most.
    const std::string text = "DRELLIX-DLIST 1\nLISTS 1\nLIST 0\n"
                             "VIEWPORT -2147483648 2147483647 2147483647 -5\n"
                             "LINEWIDTH 2147483647\nPOINTSIZE -7\nTEXTSIZE 2147483647\nLINESTYLE -3\n"
                             "POLYLINE 0 3 1e38 -1e38 0 inf 0 0 nan:7fc00000 1 1\n"
                             "POLYPOINT 2 3e38 3e38 3e38 -0 -0 -0\n"
                             "TEXT 1e30 1e30 0 \"x\"\nTEXT 0 0 0 \"big\"\n"
                             "XFMLOAD 1e38 0 0 0 0 1e38 0 0 0 0 1e38 0 1e38 1e38 1e38 1\n"
                             "POLYGON 1 4 2 0 0 0 1 0 0 0 1 0 1 1 0 0 0 1 0 0 1 0 0 1 0 0 1\n"
                             "PROJFRUSTUM 0 0 0 0 0 0\nPROJORTHO inf -inf nan:7fc00000 1 1 1\n"
                             "POLYGON 0 3 0 0 0 0 1 0 0 0 1 0\n"
                             "DEPTHRANGE nan:7fc00000 -inf\nTRANS nan:7fc00000\nCLIPPLANE 9 1 0 0 0\n"
                             "SETSWITCH 2 -1 1\nSETMODE 99 1\nPOLYGONMODE 77\n"
                             "POLYGON 2 3 0 0 0 0 1 0 0 0 1 0\nEND\n";
    std::string error;
    const std::unique_ptr<vgl_DList> list = vgl_DList::Read(text, &error);
    // The reader accepts these numbers, so it is the drawing code that has to cope with them:
    // reading checks the form of a command, not whether its values make sense.
    ASSERT_TRUE(list) << error;
    // One thread and three are both tried, as the work is shared out differently.
    for (int threads : {1, 3}) {
        Rasterizer r(64, 48, threads);
        vgl_DrawFun df(&r);
        list->Replay(df);
        r.Finish();
        // Written this way the check also fails for a NaN, for which both comparisons are false;
        // asking whether the depth is below 0 or above 1 would let it pass.
        for (float d : r.Depths())
            ASSERT_TRUE(d >= 0 && d <= 1);
    }
}
