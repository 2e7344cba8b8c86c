// A file's identity: what tells the same file unchanged from a changed or another one.
#include "rtl/FileIdentity.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(FileIdentity, TellsAChangeOfTheFileOrOfItsState) {
    TempDir Dir;
    const std::string File = Dir.File("data.ini");
    const struct {
        const char* Name;
        std::function<void()> Change;
        bool Equal;     // the identity after is the one before
        bool SameFile;  // the same device and inode
    } Cases[] = {
        {"untouched", [] {}, true, true},
        {"written over in place", [&] { Dir.Write("data.ini", "[ToDo]\r\n0=toinen\r\n"); }, false, true},
        {"its times set",
         [&] {
             const timespec Times[2] = {{1000, 0}, {1000, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, File.c_str(), Times, 0), 0);
         },
         false, true},
        {"replaced by a rename",
         [&] {
             Dir.Write(".data.ini.tmp", "[ToDo]\r\n0=levy\r\n");
             ASSERT_EQ(std::rename(Dir.File(".data.ini.tmp").c_str(), File.c_str()), 0);
         },
         false, false},
        {"removed", [&] { ASSERT_EQ(unlink(File.c_str()), 0); }, false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Dir.Write("data.ini", "[ToDo]\r\n0=levy\r\n");
        const TFileIdentity Before = TFileIdentity::Of(File);
        ASSERT_TRUE(Before.Exists);
        C.Change();
        const TFileIdentity After = TFileIdentity::Of(File);
        EXPECT_EQ(After == Before, C.Equal);
        EXPECT_EQ(After != Before, !C.Equal);
        EXPECT_EQ(After.SameFile(Before), C.SameFile);
    }
    // No file both times is no change; a descriptor gives the file it is open on.
    EXPECT_TRUE(TFileIdentity::Of(Dir.File("puuttuu")) == TFileIdentity::Of(Dir.File("puuttuu")));
    Dir.Write("data.ini", "x");
    const int Fd = open(File.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Fd, 0);
    EXPECT_TRUE(TFileIdentity::OfDescriptor(Fd) == TFileIdentity::Of(File));
    close(Fd);
    // A link is an entry of its own; the name followed is the file behind it.
    ASSERT_EQ(symlink(File.c_str(), Dir.File("linkki").c_str()), 0);
    EXPECT_TRUE(TFileIdentity::Of(Dir.File("linkki")).SameFile(TFileIdentity::Of(File)));
    EXPECT_FALSE(TFileIdentity::OfEntry(Dir.File("linkki")).SameFile(TFileIdentity::Of(File)));
}
