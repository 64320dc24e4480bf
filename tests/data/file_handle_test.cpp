// file_handle_test.cpp -- sandboxed file handles: opening by mode (bundle,
// save area, byte order mark, append, rewrite), the character helpers, and
// write-back on close with its failure reported.
#include "engine/data/file_handle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sandbox_fixture.h"

namespace {

std::string Contents(_QXFILE* f) {
  return std::string(reinterpret_cast<const char*>(f->buffer.m_pData), static_cast<size_t>(f->buffer.m_UsedSize));
}

}  // namespace

TEST_F(Sandbox, HandlesOpenByMode) {
  Put(bundle + "bom.txt", "\xEF\xBB\xBFhi");
  Put(bundle + "shipped.txt", "old");
  struct Case {
    const char* name;
    const char* mode;
    bool opens;
    int cursor;
    std::string bytes;
    bool writable;
  } cases[] = {
      {"bom.txt", "rt", true, 3, "\xEF\xBB\xBFhi", false},  // the mark is skipped in text mode
      {"bom.txt", "rb", true, 0, "\xEF\xBB\xBFhi", false},  // and is data otherwise
      {"shipped.txt", "a", true, 3, "old", true},           // append starts at the end
      {"shipped.txt", "w", true, 0, "", true},              // rewrite always starts empty
      {"shipped.txt", "r+", true, 0, "old", true},
      {"missing.txt", "r", false, 0, "", false},
      {"missing.txt", "a", true, 0, "", true},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();  // the whole-file read reports missing files
    _QXFILE* f = LoadSave::fopen(c.name, c.mode);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(f != nullptr, c.opens) << c.name << " " << c.mode;
    if (!f) continue;
    EXPECT_EQ(LoadSave::ftell(f), c.cursor) << c.name << " " << c.mode;
    EXPECT_EQ(Contents(f), c.bytes) << c.name << " " << c.mode;
    EXPECT_EQ(f->writable, c.writable) << c.name << " " << c.mode;
    f->writable = false;  // nothing written back here
    EXPECT_EQ(LoadSave::fclose(f), 0);
  }
}

TEST_F(Sandbox, AppendedBundleFileIsWrittenToTheSaveArea) {
  Put(bundle + "log.txt", "ab");
  _QXFILE* f = LoadSave::fopen("log.txt", "a");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(LoadSave::fwrite("cd", 1, 2, f), 2);
  EXPECT_FALSE(std::filesystem::exists(save + "log.txt"));  // nothing reaches the disk before closing
  EXPECT_EQ(LoadSave::fclose(f), 0);
  EXPECT_EQ(Get(save + "log.txt"), "abcd");
  EXPECT_EQ(Get(bundle + "log.txt"), "ab");

  // Seeking back and overwriting keeps the length; only the used part is
  // written back.
  f = LoadSave::fopen("new.bin", "w");
  EXPECT_EQ(LoadSave::fwrite("12345678", 2, 4, f), 8);
  EXPECT_EQ(LoadSave::fseek(f, 2, 0), 2);
  EXPECT_EQ(LoadSave::fwrite("x", 1, 1, f), 1);
  EXPECT_EQ(LoadSave::fseek(f, 0, 7), 3);  // an unknown origin moves nothing
  EXPECT_EQ(LoadSave::fclose(f), 0);
  EXPECT_EQ(Get(save + "new.bin"), "12x45678");
}

TEST_F(Sandbox, FailedWriteBackIsReported) {
  std::filesystem::create_directories(save + "taken");  // a folder where the file should go
  _QXFILE* f = LoadSave::fopen("taken", "w");
  ASSERT_NE(f, nullptr);
  LoadSave::fputs(f, "data");
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadSave::fclose(f), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(std::filesystem::is_directory(save + "taken"));
}

TEST_F(Sandbox, TextHelpersOfHandles) {
  _QXFILE* f = LoadSave::fopen("t.txt", "w");
  EXPECT_EQ(LoadSave::fputs(f, "a\nb\r\nc\n"), 9);
  EXPECT_EQ(LoadSave::fputs(f, ""), 0);
  EXPECT_EQ(Contents(f), "a\r\nb\r\nc\r\n");

  f->buffer.m_pData[2] = static_cast<char>(0xFF);
  EXPECT_EQ(LoadSave::fclose(f), 0);

  // Reading back: end-of-line tests, sign-extended bytes, -1 at the end.
  f = LoadSave::fopen("t.txt", "rt");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(LoadSave::qxfeoln(f));
  EXPECT_EQ(LoadSave::fgetc(f), 'a');
  EXPECT_TRUE(LoadSave::qxfeoln(f));
  EXPECT_EQ(LoadSave::fgetc(f), '\r');
  EXPECT_EQ(LoadSave::fgetc(f), -1);  // byte 0xFF
  EXPECT_FALSE(LoadSave::qxfeof(f));
  LoadSave::fseek(f, 0, 2);
  EXPECT_TRUE(LoadSave::qxfeoln(f));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(LoadSave::fgetc(f), -1);
    EXPECT_TRUE(LoadSave::qxfeof(f));
  }
  EXPECT_EQ(LoadSave::ftell(f), 11);
  EXPECT_EQ(LoadSave::fclose(f), 0);
}

TEST_F(Sandbox, NumbersAreReadWithinTheData) {
  // The last number has no terminator after it: reading must stop at the
  // end of the data.
  Put(save + "n.txt", "  12.5\n-3e2 x 7");
  _QXFILE* f = LoadSave::fopen("n.txt", "r");
  ASSERT_NE(f, nullptr);
  double v = -1;
  EXPECT_EQ(LoadSave::freadreal(f, &v), 4);
  EXPECT_EQ(v, 12.5);
  EXPECT_EQ(LoadSave::freadreal(f, &v), 4);
  EXPECT_EQ(v, -300);
  EXPECT_EQ(LoadSave::freadreal(f, &v), 0);  // "x" is no number
  EXPECT_EQ(v, 0);
  LoadSave::fseek(f, 1, 1);
  EXPECT_EQ(LoadSave::freadreal(f, &v), 1);
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(LoadSave::qxfeof(f));
  EXPECT_EQ(LoadSave::freadreal(f, &v), 0);
  LoadSave::fclose(f);

  f = LoadSave::fopen("raw.bin", "w");
  char out[4] = {};
  EXPECT_EQ(LoadSave::fread(out, 1, 4, f), 0);  // nothing to read yet
  EXPECT_EQ(LoadSave::fwrite(nullptr, 1, 4, f), 0);
  LoadSave::fwrite("wxyz", 1, 4, f);
  LoadSave::fseek(f, 1, 0);
  EXPECT_EQ(LoadSave::fread(out, 2, 2, f), 3);  // cut at the end
  EXPECT_EQ(std::string(out, 3), "xyz");
  LoadSave::fclose(f);
}
