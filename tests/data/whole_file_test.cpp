// whole_file_test.cpp -- whole-file reads and writes through the file layer:
// round trips, honest failures, and old contents kept when a write fails.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "engine/data/load_save.h"
#include "sandbox_fixture.h"

namespace {

// Copies by explicit length, so zero bytes inside the block survive, and then frees the block. The
// pointer is dead once this returns, so a block goes through here once and must not be null.
std::string Block(unsigned char* block, int length) {
  std::string text(reinterpret_cast<char*>(block), static_cast<size_t>(length));
  MEM_FREE(block);
  return text;
}

}  // namespace

TEST_F(Sandbox, SaveFilesRoundTrip) {
  // The count of 7 is needed because the string would otherwise end at the embedded zero. The CR
  // LF pair and the 0xFF byte would show up any text-mode translation on the way to disk or back.
  const std::string bytes("a\0b\r\nc\xff", 7);
  ASSERT_TRUE(LoadSave::WriteFile("dir/sub/data.bin", bytes.data(), static_cast<int>(bytes.size())));
  // Nothing in this test creates dir or dir/sub, so the write has to make the missing parent
  // folders itself.
  EXPECT_TRUE(std::filesystem::is_directory(save + "dir/sub"));
  EXPECT_TRUE(LoadSave::SaveFileExists("dir/sub/data.bin"));
  EXPECT_TRUE(LoadSave::SaveFileExists("dir"));  // folders count
  EXPECT_TRUE(FileExists("dir/sub/data.bin"));
  EXPECT_FALSE(LoadSave::BundleFileExists("dir/sub/data.bin"));

  int length = 0;
  unsigned char* block = LoadSave::ReadSaveFile("dir/sub/data.bin", &length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Block(block, length), bytes);

  // Overwriting replaces the whole file; no temporary file is left behind.
  ASSERT_TRUE(LoadSave::WriteFile("dir/sub/data.bin", "xy", 2));
  EXPECT_EQ(Get(save + "dir/sub/data.bin"), "xy");
  // A default-constructed iterator is the end marker, so the distance counts the entries in the
  // folder: 1 is data.bin alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(save + "dir/sub"), {}), 1);

  EXPECT_TRUE(LoadSave::RemoveSaveFile("dir/sub/data.bin"));
  EXPECT_FALSE(LoadSave::SaveFileExists("dir/sub/data.bin"));
  EXPECT_FALSE(LoadSave::RemoveSaveFile("dir/sub/data.bin"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadSave::ReadSaveFile("dir/sub/data.bin", &length), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "_ReadFile : " + save + "dir/sub/data.bin : No such file or directory\n");
  // The earlier read left 7 here, so 0 shows that a failed read resets the length.
  EXPECT_EQ(length, 0);
}

TEST_F(Sandbox, EmptyFilesReadAsAnEmptyBlock) {
  ASSERT_TRUE(LoadSave::WriteFile("empty", nullptr, 0));
  // Starting at -1 means the 0 expected below can only come from the call. An empty file still
  // gives a block that has to be freed; null is kept for failure.
  int length = -1;
  unsigned char* block = LoadSave::ReadSaveFile("empty", &length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(length, 0);
  MEM_FREE(block);
  // Null data is accepted only together with length 0. Both refusals come before a file named bad
  // appears.
  EXPECT_FALSE(LoadSave::WriteFile("bad", nullptr, 3));
  EXPECT_FALSE(LoadSave::WriteFile("bad", "x", -1));
  EXPECT_FALSE(LoadSave::SaveFileExists("bad"));
}

TEST_F(Sandbox, BundleFilesAreFoundUnderTheirFoldedNames) {
  std::filesystem::create_directories(bundle + "levels");
  Put(bundle + "levels/level_one.txt", "L1");
  int length = 0;
  // The requested name differs from the stored one in three ways: backslash against slash,
  // capitals against lower case, and a space against an underscore.
  unsigned char* block = LoadSave::ReadBundleFile("Levels\\Level One.TXT", &length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Block(block, length), "L1");
  EXPECT_TRUE(LoadSave::BundleFileExists("Levels/Level One.TXT"));
  EXPECT_TRUE(FileExists("Levels/Level One.TXT"));  // falls back to the bundle
  EXPECT_FALSE(LoadSave::SaveFileExists("Levels/Level One.TXT"));
  // Removal touches the save area only.
  EXPECT_FALSE(LoadSave::RemoveSaveFile("levels/level_one.txt"));
  EXPECT_TRUE(std::filesystem::exists(bundle + "levels/level_one.txt"));
}

TEST_F(Sandbox, FailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(LoadSave::WriteFile("keep.txt", "old contents", 12));
  // The file-size limit makes the operating system stop the write short.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit limit = old_limit;
  // The limit lies between the two sizes: the old contents are 12 bytes and the new ones 100, so
  // the write can place at most 16. With SIGXFSZ ignored the write returns an error instead of
  // ending the process. Only the soft limit is lowered, which lets the process raise it again.
  limit.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::string big(100, 'n');
  bool written = LoadSave::WriteFile("keep.txt", big.data(), 100);
  // The limit is restored before the result is checked, so an early exit from a failed assertion
  // cannot leave it in force for later tests.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  EXPECT_FALSE(written);
  EXPECT_EQ(Get(save + "keep.txt"), "old contents");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(save), {}), 1);
}

TEST_F(Sandbox, WriteKeepsTheFileModeAndRefusesFolders) {
  ASSERT_TRUE(LoadSave::WriteFile("mode.txt", "a", 1));
  // 0640 is set by hand so that a replacement file created with default permissions would be
  // noticed.
  ASSERT_EQ(chmod((save + "mode.txt").c_str(), 0640), 0);
  ASSERT_TRUE(LoadSave::WriteFile("mode.txt", "b", 1));
  struct stat st;
  ASSERT_EQ(stat((save + "mode.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  std::filesystem::create_directories(save + "folder/inner");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadSave::WriteFile("folder", "x", 1));
  EXPECT_FALSE(LoadSave::_WriteFile("", "x", 1));
  EXPECT_FALSE(LoadSave::_WriteFile((save + "folder/").c_str(), "x", 1));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_directory(save + "folder/inner"));
  // The two entries are mode.txt and folder, so the refused writes left nothing beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(save), {}), 2);
}

TEST_F(Sandbox, ReadRefusesFoldersAndFilesTooLargeToHold) {
  std::filesystem::create_directories(save + "folder");
  int length = 5;
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadSave::ReadSaveFile("folder", &length), nullptr);
  EXPECT_EQ(length, 0);
  // A sparse file longer than a length can say fails before allocating.
  const std::string huge = save + "huge.bin";
  Put(huge, "");
  // Cut down to 32 bits this size would be 10, so a reader that narrowed it before checking would
  // return ten bytes and report success.
  std::filesystem::resize_file(huge, (1ull << 32) + 10);
  length = 5;
  EXPECT_EQ(LoadSave::ReadSaveFile("huge.bin", &length), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(length, 0);
  EXPECT_NE(err.find("_ReadFile : " + huge + " : File too large"), std::string::npos) << err;
  EXPECT_NE(err.find("Is a directory"), std::string::npos) << err;
}
