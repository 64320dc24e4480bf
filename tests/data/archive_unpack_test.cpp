// archive_unpack_test.cpp -- archives unpacked into the save area: files and their
// names, the count of files written (folders and refused entries are not
// written), names that leave the destination refused, and restored
// permission bits kept from opening files to others.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <vector>

#include "data/sandbox_fixture.h"
#include "engine/data/archive_unpack.h"

namespace {

struct Entry {
  std::string name;
  std::string bytes;  // empty with a trailing "/" in the name: a folder
  unsigned mode;      // Unix permission bits, 0 for none
};

// Writes an archive with libzip, entries in the given order.
void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const Entry& e : entries) {
    zip_int64_t index;
    if (!e.name.empty() && e.name.back() == '/') {
      index = zip_dir_add(zip, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* src = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
      index = zip_file_add(zip, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    }
    ASSERT_GE(index, 0) << e.name;
    if (e.mode) zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX, (0100000u | e.mode) << 16);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class Unzip : public Sandbox {};

}  // namespace

TEST_F(Unzip, WritesFilesAnswersTheirCountAndFillsNameSlots) {
  const std::string archive = root + "/a.zip";
  MakeArchive(archive, {{"top.txt", "one", 0}, {"sub/", "", 0}, {"sub/inner.txt", "two", 0}});
  char names[3][32] = {};
  EXPECT_EQ(Command_Unzip(archive.c_str(), "out", 3, 32, &names[0][0]), 2);  // the folder is no file
  EXPECT_EQ(Get(save + "out/top.txt"), "one");
  EXPECT_EQ(Get(save + "out/sub/inner.txt"), "two");
  EXPECT_STREQ(names[0], "out/top.txt");
  EXPECT_STREQ(names[1], "out/sub/");
  EXPECT_STREQ(names[2], "out/sub/inner.txt");
}

TEST_F(Unzip, NameSlotsAreBoundedAndAMissingArchiveAnswersZero) {
  const std::string archive = root + "/a.zip";
  MakeArchive(archive, {{"a_rather_long_name.txt", "x", 0}, {"b.txt", "y", 0}});
  char names[2][8];
  memset(names, '#', sizeof names);
  EXPECT_EQ(Command_Unzip(archive.c_str(), "out", 1, 8, &names[0][0]), 2);
  EXPECT_STREQ(names[0], "out/a_r");
  EXPECT_EQ(names[1][0], '#');  // only one slot was offered
  EXPECT_EQ(Command_Unzip((root + "/missing.zip").c_str(), "out", 0, 0, nullptr), 0);
}

TEST_F(Unzip, EntriesLeavingTheDestinationAreNotWritten) {
  const std::string archive = root + "/evil.zip";
  // The absolute name lies in this test's own folder, where no other
  // process writes.
  const std::string absolute = outside + "absolute_planted.txt";
  MakeArchive(archive, {{"../../outside/planted.txt", "bad", 0},
                        {absolute, "bad", 0},
                        {"a/../../outside/planted2.txt", "bad", 0},
                        {"fine.txt", "good", 0}});
  char names[4][64] = {};
  EXPECT_EQ(Command_Unzip(archive.c_str(), "out", 4, 64, &names[0][0]), 1);  // only fine.txt was written
  EXPECT_FALSE(std::filesystem::exists(outside + "planted.txt"));
  EXPECT_FALSE(std::filesystem::exists(outside + "planted2.txt"));
  EXPECT_FALSE(std::filesystem::exists(save + "outside/planted.txt"));
  EXPECT_FALSE(std::filesystem::exists(absolute));
  EXPECT_STREQ(names[0], "");
  EXPECT_STREQ(names[1], "");
  EXPECT_STREQ(names[2], "");
  EXPECT_EQ(Get(save + "out/fine.txt"), "good");
}

TEST_F(Unzip, EntryNameSafetyTable) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"a.txt", true},       {"dir/a.txt", true},   {"..a/b", true},      {"a../b", true},
      {"../a", false},       {"a/../../b", false},  {"a\\..\\b", false},  {"..", false},
      {"/etc/passwd", false}, {"\\share\\x", false}, {"C:evil", false},   {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Unzip_EntryNameIsSafe(c.name), c.safe) << c.name;
}

TEST_F(Unzip, PermissionBitsKeepExecuteButNeverOpenWritesOrSetIds) {
  const std::string archive = root + "/modes.zip";
  MakeArchive(archive, {{"tool", "#!/bin/sh\n", 0755}, {"open", "x", 0777}, {"readonly", "x", 0444}, {"setid", "x", 06755}});
  EXPECT_EQ(Command_Unzip(archive.c_str(), "m", 0, 0, nullptr), 4);
  EXPECT_EQ(ModeOf(save + "m/tool"), 0755u);
  EXPECT_EQ(ModeOf(save + "m/open"), 0755u);
  EXPECT_EQ(ModeOf(save + "m/readonly"), 0644u);  // the owner keeps write access
  EXPECT_EQ(ModeOf(save + "m/setid"), 0755u);
}
