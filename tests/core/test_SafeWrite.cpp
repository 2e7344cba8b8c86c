#include "lib/SafeWrite.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class SafeWrite : public ::testing::Test {
protected:
    void TearDown() override { SetSafeWriteFailAfterForTesting(-1); }
    // Nothing but the named files: no temporary file left behind.
    size_t EntryCount() const {
        size_t N = 0;
        for (const auto& E : std::filesystem::directory_iterator(Tmp.Path())) (void)E, ++N;
        return N;
    }
    TempDir Tmp;
};

mode_t ModeOf(const std::string& Path) {
    struct stat St;
    return stat(Path.c_str(), &St) == 0 ? (St.st_mode & 07777) : 0;
}

}  // namespace

TEST_F(SafeWrite, NewAndReplacedFile) {
    const std::string F = Tmp.File("data.ini");
    EXPECT_TRUE(SafeWriteFile(F, "first"));
    EXPECT_EQ(TempDir::Read(F), "first");
    EXPECT_TRUE(SafeWriteFile(F, std::string("a\0b", 3)));
    EXPECT_EQ(TempDir::Read(F), std::string("a\0b", 3));
    EXPECT_TRUE(SafeWriteFile(F, ""));
    EXPECT_EQ(TempDir::Read(F), "");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(SafeWrite, FailingWriteLeavesOldFileWhole) {
    const std::string F = Tmp.Write("data.ini", "[ToDo]\r\nall the old tasks\r\n");
    SetSafeWriteFailAfterForTesting(5);
    EXPECT_FALSE(SafeWriteFile(F, "[ToDo]\r\nnew tasks that never arrive\r\n"));
    EXPECT_EQ(TempDir::Read(F), "[ToDo]\r\nall the old tasks\r\n");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(SafeWrite, LinkStaysLinkAndPermissionsStay) {
    const std::string Real = Tmp.Write("real.ini", "old");
    ASSERT_EQ(chmod(Real.c_str(), 0640), 0);
    const std::string Link = Tmp.File("link.ini");
    ASSERT_EQ(symlink("real.ini", Link.c_str()), 0);
    EXPECT_TRUE(SafeWriteFile(Link, "new"));
    struct stat St;
    ASSERT_EQ(lstat(Link.c_str(), &St), 0);
    EXPECT_TRUE(S_ISLNK(St.st_mode));
    EXPECT_EQ(TempDir::Read(Real), "new");
    EXPECT_EQ(ModeOf(Real), 0640u);
}

TEST_F(SafeWrite, DanglingLinkCreatesItsTarget) {
    const std::string Link = Tmp.File("link.ini");
    ASSERT_EQ(symlink("target.ini", Link.c_str()), 0);
    EXPECT_TRUE(SafeWriteFile(Link, "x"));
    EXPECT_EQ(TempDir::Read(Tmp.File("target.ini")), "x");
}

TEST_F(SafeWrite, UnwritablePlacesFail) {
    Tmp.Write("folder/x", "");
    EXPECT_FALSE(SafeWriteFile(Tmp.File("missing/data.ini"), "x"));
    EXPECT_FALSE(SafeWriteFile(Tmp.File("folder"), "x"));
    EXPECT_FALSE(SafeWriteFile("", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(Tmp.File("folder")));
}

TEST_F(SafeWrite, ReadOnlyFileIsNotReplacedAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes every file";
    const std::string F = Tmp.Write("data.ini", "kept");
    ASSERT_EQ(chmod(F.c_str(), 0444), 0);
    EXPECT_FALSE(SafeWriteFile(F, "lost"));
    EXPECT_EQ(TempDir::Read(F), "kept");
    EXPECT_EQ(EntryCount(), 1u);
}
