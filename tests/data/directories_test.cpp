// directories_test.cpp -- folder creation with parents for files about to
// be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/data/load_save.h"
#include "sandbox_fixture.h"

TEST_F(Sandbox, ForceDirectoriesCreatesEveryParent) {
  std::string path = root + "/a/b/c/";
  ASSERT_TRUE(ForceDirectories(path.data()));
  EXPECT_EQ(std::string(path.c_str()), root + "/a/b/c");  // one trailing "/" removed
  EXPECT_TRUE(std::filesystem::is_directory(root + "/a/b/c"));
  struct stat st;
  ASSERT_EQ(stat((root + "/a/b").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0775u & ~[] { mode_t m = umask(0); umask(m); return m; }());

  std::string again = root + "/a/b";
  EXPECT_TRUE(ForceDirectories(again.data()));  // exists already
  EXPECT_FALSE(ForceDirectories(nullptr));
  char empty[] = "";
  EXPECT_FALSE(ForceDirectories(empty));
  char tiny[] = "ab";
  EXPECT_TRUE(ForceDirectories(tiny));  // too short to be made
  EXPECT_FALSE(std::filesystem::exists("ab"));

  // Through a regular file nothing can be made.
  Put(root + "/file", "f");
  std::string blocked = root + "/file/sub";
  EXPECT_FALSE(ForceDirectories(blocked.data()));
}

TEST_F(Sandbox, EnsureDirectoryIsCreatedMakesTheFolderPartOnly) {
  EnsureDirectoryIsCreated((root + "/x/y/file.txt").c_str());
  EXPECT_TRUE(std::filesystem::is_directory(root + "/x/y"));
  EXPECT_FALSE(std::filesystem::exists(root + "/x/y/file.txt"));
  EnsureDirectoryIsCreated("plain");  // no separator: nothing
  EXPECT_FALSE(std::filesystem::exists("plain"));
  EnsureDirectoryIsCreated(nullptr);
}
