/*
 * Checks how paths are taken apart and typed, then drives the file helpers against a real folder
 * on disk. The path tests compare strings from tables of cases. The disk tests share a fixture
 * that makes a temporary folder before each test and deletes the tree after it, so what one leaves
 * in there cannot reach the next. Results are confirmed by reading files back or by asking the
 * system through stat and lstat, so the suite needs a POSIX platform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "halvane/Files.h"

namespace {

TEST(LongFileNameTest, Parts)
{
    // Only a dot inside the last path component can split off an extension: x.tar.gz gives x.tar
    // and gz, while the dot in /a/b.d/model belongs to the folder. A dot at either end of the name
    // splits nothing, so .hidden and name. stay whole with an empty extension. Backslashes come
    // back as slashes, and a path that ends in a slash has a folder and no name.
    struct Case {
        const wchar_t* path;
        const wchar_t* dir;
        const wchar_t* nameWExt;
        const wchar_t* nameWOExt;
        const wchar_t* ext;
    } cases[] = {
        {L"/a/b/model.step", L"/a/b/", L"model.step", L"model", L"step"},
        {L"/a/b.d/model", L"/a/b.d/", L"model", L"model", L""},
        {L"rel/x.tar.gz", L"rel/", L"x.tar.gz", L"x.tar", L"gz"},
        {L"name.", L"", L"name.", L"name.", L""},
        {L"/a/.hidden", L"/a/", L".hidden", L".hidden", L""},
        {L"C:\\tmp\\UserDefinedPrimitives\\p.dll", L"C:/tmp/UserDefinedPrimitives/", L"p.dll", L"p", L"dll"},
        {L"/a/folder/", L"/a/folder/", L"", L"", L""},
    };
    for (const Case& c : cases) {
        LongFileName f(c.path);
        EXPECT_EQ(f.DirPath(), c.dir) << f.ToUtf8();
        EXPECT_EQ(f.NameWExt(), c.nameWExt) << f.ToUtf8();
        EXPECT_EQ(f.NameWOExt(), c.nameWOExt) << f.ToUtf8();
        EXPECT_EQ(f.Extension(), c.ext) << f.ToUtf8();
    }
    LongFileName f(L"/a/b/model.step");
    f.SetExtension(L"bmp");
    EXPECT_EQ(f.FilePath(), L"/a/b/model.bmp");
    // The dot is optional: bmp and .x_y both end up behind exactly one dot.
    f.SetExtension(L".x_y");
    EXPECT_EQ(f.FilePath(), L"/a/b/model.x_y");
    LongFileName d(L"/tmp/GCReplays");
    d.MakeItDirectory();
    // The second call must change nothing; a second slash here would spoil each path built from
    // the folder.
    d.MakeItDirectory();
    EXPECT_EQ(d.FilePath(), L"/tmp/GCReplays/");
    EXPECT_EQ(d.Child(L"r.txt").FilePath(), L"/tmp/GCReplays/r.txt");
    EXPECT_EQ(LongFileName(L"/tmp/a/b.txt").Parent().FilePath(), L"/tmp/a/");
    // The dot step is dropped and c cancels with the two dots after it, which leaves /tmp/a/b.txt.
    EXPECT_EQ(LongFileName(L"/tmp/a/./c/../b.txt").Absolute().FilePath(), L"/tmp/a/b.txt");
}

TEST(LongFileNameTest, FileTypes)
{
    // Case does not matter, and a number at the end is skipped: part.prt.12 is typed by its prt.
    // Other endings are not skipped, so x.step.bak stays unknown although step stands before bak.
    struct Case {
        const wchar_t* path;
        int type;
    } cases[] = {
        {L"a.step", filetype::kStep},  {L"A.STP", filetype::kStp},     {L"b.iges", filetype::kIges},
        {L"layout.dxf", filetype::kDxf}, {L"chip.gds", filetype::kGds}, {L"body.brep", filetype::kNativeBody},
        {L"mesh.stl", filetype::kStl}, {L"part.prt", filetype::kPartFileA},
        {L"part.prt.12", filetype::kPartFileA}, // inner extension
        {L"asm.ASM.3", filetype::kPartFileB},
        {L"notes.txt", filetype::kUnknown}, {L"noext", filetype::kUnknown}, {L"x.step.bak", filetype::kUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LongFileName(c.path).GetFileType(), c.type) << AString(c.path).ToUtf8();

    // The extension comes back with its dot here, whereas Extension() gives it without one.
    EXPECT_EQ(GetFileExtension(filetype::kNativeBody), L".brep");
    EXPECT_EQ(GetFileExtension(12345), L"");
    EXPECT_EQ(GetFileTypeFromExtension(L"STEP"), filetype::kStep);
    EXPECT_EQ(GetFileTypeFromExtension(L".prt"), filetype::kUnknown);  // not in the import group
    EXPECT_EQ(GetFileTypeFromExtension(L".prt", filetype::kPartFileA), filetype::kPartFileA);
    const auto all = GetCombinedExtensions(filetype::kAllSupportedGroup);
    EXPECT_EQ(std::count(all.begin(), all.end(), AString(L".prt")), 0);
    // Exactly one, so an extension may not be listed twice when the groups are combined.
    EXPECT_EQ(std::count(all.begin(), all.end(), AString(L".dxf")), 1);

    AString stem, ext;
    // Unlike NameWOExt(), the stem keeps its folder, so stem, dot and extension together give the
    // path again.
    EXPECT_TRUE(CFileUtilities::SplitName(L"/lib/UDP/box.dll", stem, ext));
    EXPECT_EQ(stem, L"/lib/UDP/box");
    EXPECT_EQ(ext, L"dll");
    EXPECT_FALSE(CFileUtilities::SplitName(L"/lib.d/box", stem, ext));
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AString dir;
        // A fatal failure in SetUp keeps the test body from running, so no test works with a root
        // that was not made.
        ASSERT_TRUE(TarvMakeTempDirectory(dir, AString(), L"files-"));
        root = LongFileName(dir);
        ASSERT_TRUE(root.IsDirectory());
    }
    // Runs also when an ASSERT has ended the test early, because that returns from the test body
    // only.
    void TearDown() override { LFN_DeleteDirectoryTree(root); }
    LongFileName At(const wchar_t* rel) const { return root.Child(rel); }
    LongFileName root;
};

TEST_F(FilesTest, CopyDeleteAndTextFiles)
{
    const LongFileName a = At(L"a.txt"), b = At(L"b.txt");
    // The explicit length of 19 is needed: built from the bare literal, the string would end at
    // the NUL after 13 bytes.
    const std::string text = std::string("line 1\nmit \xC3\xBC\0zero\n", 19);
    ASSERT_TRUE(LFN_WriteTextFile(a, text));
    std::string back;
    ASSERT_TRUE(LFN_ReadTextFile(a, back));
    EXPECT_EQ(back, text);  // bytes kept, also a NUL
    EXPECT_EQ(a.GetFileSize(), 19);

    EXPECT_TRUE(LFN_Copy(a, b));
    EXPECT_FALSE(LFN_Copy(a, b));  // destination exists
    // Other and shorter content makes the overwrite visible: had b kept its old bytes, or a tail
    // of them, it would not read back as "new".
    ASSERT_TRUE(LFN_WriteTextFile(a, std::string("new")));
    EXPECT_TRUE(LFN_Copy(a, b, kOverwriteIfExists));
    ASSERT_TRUE(LFN_ReadTextFile(b, back));
    EXPECT_EQ(back, "new");
    EXPECT_FALSE(LFN_Copy(At(L"missing"), At(L"c.txt")));
    EXPECT_FALSE(LFN_Copy(root, At(L"dircopy")));  // not a file

    EXPECT_TRUE(LFN_Delete(b));
    EXPECT_FALSE(LFN_Exists(b));
    EXPECT_FALSE(LFN_Delete(b));
    EXPECT_FALSE(LFN_ReadTextFile(b, back));

    AString wide;
    // Wide text has to be encoded on its way to the disk, and letters beyond ASCII show that
    // writer and reader agree on how.
    ASSERT_TRUE(LFN_WriteTextFile(a, AString(L"gr\u00fc\u00df")));
    ASSERT_TRUE(LFN_ReadTextFile(a, wide));
    EXPECT_EQ(wide, L"gr\u00fc\u00df");
}

TEST_F(FilesTest, DirectoriesAndRecursiveFind)
{
    ASSERT_TRUE(LFN_CreateDirectoryAndParents(At(L"lib/x/y/z")));
    // True means that the folder is there afterwards, not that this call made it.
    EXPECT_TRUE(LFN_CreateDirectoryAndParents(At(L"lib/x")));  // exists already
    // Written before a.dll and in upper case, so the expected list shows both that results are
    // sorted and that the extension is matched without case.
    ASSERT_TRUE(LFN_WriteTextFile(At(L"lib/b.DLL"), std::string("1")));
    ASSERT_TRUE(LFN_WriteTextFile(At(L"lib/a.dll"), std::string("2")));
    ASSERT_TRUE(LFN_WriteTextFile(At(L"lib/readme.txt"), std::string("3")));
    ASSERT_TRUE(LFN_WriteTextFile(At(L"lib/x/c.dll"), std::string("4")));
    ASSERT_TRUE(LFN_WriteTextFile(At(L"lib/x/y/z/deep.dll"), std::string("5")));
    // A link back up would loop a walk that follows links.
    ASSERT_EQ(symlink(At(L"lib").ToUtf8().c_str(), At(L"lib/x/loop").ToUtf8().c_str()), 0);
    ASSERT_FALSE(LFN_CreateDirectoryAndParents(At(L"lib/a.dll/sub")));

    std::vector<LongFileName> found;
    ASSERT_TRUE(CFileUtilities::RecursiveFind(At(L"lib"), found, L"dll", 10, 500));
    std::vector<AString> names;
    for (const LongFileName& f : found)
        names.push_back(f.NameWExt());
    // Files of a folder come before those of the folders below it, and each appears once in spite
    // of the link back to lib.
    EXPECT_EQ(names, (std::vector<AString>{L"a.dll", L"b.DLL", L"c.dll", L"deep.dll"}));

    found.clear();
    // With a depth of 1 the walk enters lib/x and goes no deeper, which leaves a.dll, b.DLL and
    // c.dll.
    ASSERT_TRUE(CFileUtilities::RecursiveFind(At(L"lib"), found, L"dll", 1, 500));
    EXPECT_EQ(found.size(), 3u);  // deep.dll is three levels down
    found.clear();
    // Reaching the limit on the number of files is no failure: the call returns true with a
    // shortened list.
    ASSERT_TRUE(CFileUtilities::RecursiveFind(At(L"lib"), found, L"dll", 10, 2));
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    // A callback that returns false ends the walk and makes the call return false, yet the two
    // files found by then stay in the list.
    EXPECT_FALSE(CFileUtilities::RecursiveFind(At(L"lib"), found, L"", 10, 500, [](int n) { return n < 2; }));
    EXPECT_EQ(found.size(), 2u);
    EXPECT_FALSE(CFileUtilities::RecursiveFind(At(L"nowhere"), found, L"dll"));

    // Copying a folder's contents.
    ASSERT_TRUE(LFN_CopyDirectoryContents(At(L"lib"), At(L"copy"), true));
    std::string text;
    ASSERT_TRUE(LFN_ReadTextFile(At(L"copy/x/y/z/deep.dll"), text));
    EXPECT_EQ(text, "5");
    EXPECT_TRUE(At(L"copy/x/loop").Exists());  // the link is copied as a link
    // The target lies inside the source, so a recursive copy would keep meeting its own output.
    EXPECT_FALSE(LFN_CopyDirectoryContents(At(L"lib"), At(L"lib/x/inside"), true));  // into itself
    // Without recursion the files directly in lib are copied and the folder x is left out.
    ASSERT_TRUE(LFN_CopyDirectoryContents(At(L"lib"), At(L"flat"), false));
    EXPECT_TRUE(At(L"flat/a.dll").Exists());
    EXPECT_FALSE(At(L"flat/x").Exists());

    EXPECT_FALSE(LFN_Delete(At(L"lib/x")));  // not empty
    EXPECT_TRUE(LFN_DeleteDirectoryTree(At(L"lib")));
    EXPECT_FALSE(At(L"lib").Exists());
    EXPECT_TRUE(At(L"copy/a.dll").Exists());  // the copy is unaffected
}

TEST_F(FilesTest, TemporaryFilesAreExclusiveAndPrivate)
{
    const AString privateDir = TarvGetPrivateTempDirectory();
    ASSERT_FALSE(privateDir.empty());
    struct stat st;
    ASSERT_EQ(stat(privateDir.ToUtf8().c_str(), &st), 0);
    // The mask removes the file type bits from the mode, so that the permissions alone are
    // compared.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Mode 0700 gives access to the owner, so it keeps the folder private only if that owner is
    // the current user.
    EXPECT_EQ(st.st_uid, getuid());

    std::set<AString> names;
    for (int i = 0; i < 50; ++i) {
        AString name;
        // An empty folder argument selects the private folder, and an extension given without its
        // dot gets one.
        ASSERT_TRUE(TarvGetTempFileName(name, AString(), L"sm3", AString()));
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_TRUE(name.StartsWith(privateDir));
        EXPECT_TRUE(name.EndsWith(L".sm3"));
        // lstat looks at the entry itself, so a link to a regular file would fail the next check,
        // where stat would let it pass.
        ASSERT_EQ(lstat(name.ToUtf8().c_str(), &st), 0);  // created at once, so it cannot be taken
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 0);
    }

    // In a given folder, with a prefix and an extension with its dot.
    AString name;
    ASSERT_TRUE(TarvGetTempFileName(name, root.FilePath(), L".vbs", L"script"));
    const LongFileName f(name);
    EXPECT_EQ(f.DirPath(), root.FilePath());
    EXPECT_TRUE(f.NameWExt().StartsWith(L"script"));
    EXPECT_EQ(f.Extension(), L"vbs");
    // The failure must also clear the name, which still holds the path from the successful call
    // above.
    EXPECT_FALSE(TarvGetTempFileName(name, At(L"missing").FilePath(), L"x"));
    EXPECT_TRUE(name.empty());

    AString sub;
    ASSERT_TRUE(TarvMakeTempDirectory(sub, root.FilePath(), L"a/b"));  // "/" cannot escape the folder
    EXPECT_EQ(LongFileName(sub).Parent().FilePath(), root.FilePath());
    ASSERT_EQ(stat(sub.ToUtf8().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

} // namespace
