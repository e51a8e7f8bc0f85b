// The file a save writes: beside the target, renamed over it only when complete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "SaveFixture.h"
#include "streams/DataStream.h"
#include "writer/PDSaveFile.h"
#include "writer/PDWriterExceptions.h"

namespace {

void WriteText(TkvPDSaveFile& file, const std::string& text) {
  file.Data().Write(text.data(), static_cast<int64_t>(text.size()));
}

// The mask keeps the permission, set-id and sticky bits and drops the file type. If stat fails,
// the zeroed structure gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Permission checks do not hold back the superuser.
bool RunningAsRoot() {
  return ::geteuid() == 0;
}

}  // namespace

TEST(SaveFileTest, CommitReplacesTheTargetAndKeepsItsMode) {
  TempFolder folder;
  folder.Write("out.pdf", "old");
  ::chmod(folder.Path("out.pdf").c_str(), 0640);
  {
    // The inner scope destroys the save file before the folder is listed, so its cleanup is
    // covered too.
    TkvPDSaveFile file(folder.Path("out.pdf"));
    WriteText(file, "new bytes");
    EXPECT_EQ(folder.Read("out.pdf"), "old") << "untouched until committed";
    file.Commit();
  }
  EXPECT_EQ(folder.Read("out.pdf"), "new bytes");
  // 0640 differs from the 0644 a new file gets under the common mask 022, so keeping the mode
  // cannot be mistaken for a default.
  EXPECT_EQ(ModeOf(folder.Path("out.pdf")), 0640u);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdf"});
}

TEST(SaveFileTest, ANewFileGetsTheModeOfNewFiles) {
  TempFolder folder;
  // The mask is fixed so that the result is known: 0666 without 022 is 0644. It belongs to the
  // whole process and is therefore restored afterwards.
  mode_t mask = ::umask(022);
  {
    TkvPDSaveFile file(folder.Path("new.pdf"));
    WriteText(file, "x");
    file.Commit();
  }
  ::umask(mask);
  EXPECT_EQ(ModeOf(folder.Path("new.pdf")), 0644u);
}

TEST(SaveFileTest, WithoutCommitNothingIsLeftAndTheTargetStays) {
  TempFolder folder;
  folder.Write("out.pdf", "old");
  {
    // Leaving this scope without Commit stands for a save that failed midway.
    TkvPDSaveFile file(folder.Path("out.pdf"));
    WriteText(file, "half a save");
  }
  EXPECT_EQ(folder.Read("out.pdf"), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdf"});
}

TEST(SaveFileTest, PlacesThatCannotTakeTheFile) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path("a-folder"));
  EXPECT_THROW(TkvPDSaveFile(folder.Path("missing/out.pdf")), ExCannotCreateFile);
  EXPECT_THROW(TkvPDSaveFile(folder.Path("a-folder")), ExCannotCreateFile);
  // The constructor refuses both places, and must leave no temporary file behind when it throws.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a-folder"});
}

TEST(SaveFileTest, NoPermissionToWrite) {
  if (RunningAsRoot()) GTEST_SKIP() << "the superuser may write anywhere";
  TempFolder folder;
  folder.Write("read-only.pdf", "kept");
  ::chmod(folder.Path("read-only.pdf").c_str(), 0444);
  // Renaming over a file needs write permission on the folder only, so a read-only target is
  // protected just because the constructor checks it.
  EXPECT_THROW(TkvPDSaveFile(folder.Path("read-only.pdf")), ExCannotCreateFile);
  std::filesystem::create_directory(folder.Path("locked"));
  ::chmod(folder.Path("locked").c_str(), 0555);
  EXPECT_THROW(TkvPDSaveFile(folder.Path("locked/out.pdf")), ExCannotCreateFile);
  EXPECT_EQ(folder.Read("read-only.pdf"), "kept");
}

TEST(SaveFileTest, ALinkStaysALinkToTheSavedFile) {
  TempFolder folder;
  folder.Write("real.pdf", "old");
  std::filesystem::create_symlink(folder.Path("real.pdf"), folder.Path("link.pdf"));
  TkvPDSaveFile file(folder.Path("link.pdf"));
  WriteText(file, "new");
  file.Commit();
  // A rename onto the link's own path would replace the link with a regular file, so the save has
  // to work on the file it points to.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.pdf")));
  EXPECT_EQ(folder.Read("real.pdf"), "new");
}
