// archive_unpack_test.cpp -- archives unpacked into the save area: files and their
// names, the count of files written (folders and refused entries are not
// written), names that leave the destination refused, restored permission
// bits kept from opening files to others, and hostile archives (too many
// entries, too many bytes, names of one file) refused or written whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/file_fixture.h"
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

// ---- hostile archives, through the built-in ----

namespace {

// Raw deflate data of n zero bytes, made directly in fixed-code blocks (one
// zero, then copies of 258 bytes from one back), so a gigabyte takes a few
// megabytes and no compressing.
std::string DeflatedZeros(uint64_t n) {
  std::string out;
  uint64_t bits = 0;
  int count = 0;
  auto put = [&](uint32_t value, int width) {  // value's low bits, first bit first
    bits |= uint64_t(value) << count;
    count += width;
    while (count >= 8) {
      out += char(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  auto code = [&](uint32_t c, int width) {  // a code is sent from its top bit
    uint32_t reversed = 0;
    for (int i = 0; i < width; ++i) reversed |= ((c >> i) & 1) << (width - 1 - i);
    put(reversed, width);
  };
  put(1, 1);  // the last block
  put(1, 2);  // fixed codes
  uint64_t left = n;
  if (left) code(0x30, 8), --left;  // literal 0
  for (; left >= 258; left -= 258) {
    code(0xC5, 8);  // length 258
    code(0, 5);     // distance 1
  }
  for (; left; --left) code(0x30, 8);
  code(0, 7);  // end of block
  if (count) put(0, 8 - count);
  return out;
}

uint32_t CrcOfZeros(uint64_t n) {
  const std::vector<unsigned char> block(1 << 20, 0);
  uLong crc = crc32(0, nullptr, 0);
  for (uint64_t done = 0; done < n;) {
    const uInt step = uInt(std::min<uint64_t>(block.size(), n - done));
    crc = crc32(crc, block.data(), step);
    done += step;
  }
  return uint32_t(crc);
}

void Le(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// An archive of entries that each inflate to size zero bytes, written
// record by record (libzip would compress every byte of them).
void MakeZerosArchive(const std::string& path, const std::vector<std::string>& names, uint32_t size) {
  const std::string data = DeflatedZeros(size);
  const uint32_t crc = CrcOfZeros(size);
  std::ofstream file(path, std::ios::binary);
  std::string central;
  uint64_t offset = 0;
  for (const std::string& name : names) {
    std::string local;
    Le(local, 0x04034b50, 4);
    Le(local, 20, 2);  // version needed
    Le(local, 0, 2);   // flags
    Le(local, 8, 2);   // deflate
    Le(local, 0, 4);   // time and date
    Le(local, crc, 4);
    Le(local, data.size(), 4);
    Le(local, size, 4);
    Le(local, name.size(), 2);
    Le(local, 0, 2);
    local += name;
    file << local << data;
    Le(central, 0x02014b50, 4);
    Le(central, 20, 2);  // made by
    Le(central, 20, 2);
    Le(central, 0, 2);
    Le(central, 8, 2);
    Le(central, 0, 4);
    Le(central, crc, 4);
    Le(central, data.size(), 4);
    Le(central, size, 4);
    Le(central, name.size(), 2);
    Le(central, 0, 2);  // extra
    Le(central, 0, 2);  // comment
    Le(central, 0, 2);  // disk
    Le(central, 0, 2);  // internal attributes
    Le(central, 0, 4);  // external attributes
    Le(central, offset, 4);
    central += name;
    offset += local.size() + data.size();
  }
  std::string end;
  Le(end, 0x06054b50, 4);
  Le(end, 0, 4);
  Le(end, names.size(), 2);
  Le(end, names.size(), 2);
  Le(end, central.size(), 4);
  Le(end, offset, 4);
  Le(end, 0, 2);
  file << central << end;
}

std::vector<Entry> TinyEntries(int n) {
  std::vector<Entry> entries;
  entries.reserve(size_t(n));
  for (int i = 0; i < n; ++i) entries.push_back({"f/" + std::to_string(i), std::to_string(i), 0});
  return entries;
}

int FilesBelow(const std::string& folder) {
  if (!std::filesystem::exists(folder)) return 0;
  int n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) n += e.is_regular_file();
  return n;
}

class HostileUnzip : public FileTest {};

}  // namespace

TEST_F(HostileUnzip, ArchivesPastALimitAreRefusedBeforeAnythingIsWritten) {
  // Through the built-in: what it answers, what it prints, and that the
  // save area gains no file at all.
  auto tooLarge = [this](const char* archive) {
    return "UNZIP: " + bundle + archive + " unpacks to more than " + std::to_string(kUnzipMaxBytes) +
           " bytes; nothing is written\n";
  };
  // Three gigabytes of zeros; three entries each within the limit, not in all.
  MakeZerosArchive(bundle + "big.zip", {"a.bin", "b.bin", "c.bin"}, 1u << 30);
  MakeZerosArchive(bundle + "sum.zip", {"a.bin", "b.bin", "c.bin"}, uint32_t(kUnzipMaxBytes / 3 + 1));
  MakeArchive(bundle + "many.zip", TinyEntries(int(kUnzipMaxEntries) + 1));
  struct Case {
    const char* archive;
    std::string message;
  } cases[] = {
      {"big.zip", tooLarge("big.zip")},
      {"sum.zip", tooLarge("sum.zip")},
      {"many.zip", "UNZIP: " + bundle + "many.zip has " + std::to_string(kUnzipMaxEntries + 1) + " entries, more than " +
                       std::to_string(kUnzipMaxEntries) + "; nothing is written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    EXPECT_EQ(Call("zip_unzip", {c.archive, "out"}).Real(), 0);
    EXPECT_TRUE(console.Printed(c.message));
    EXPECT_EQ(FilesBelow(save), 0);
  }
}

TEST_F(HostileUnzip, AnArchiveAtTheEntryLimitIsUnpacked) {
  // Folders count as entries but write no file, which keeps the case light.
  std::vector<Entry> entries = TinyEntries(100);
  for (int i = 100; i < kUnzipMaxEntries; ++i) entries.push_back({"d" + std::to_string(i) + "/", "", 0});
  MakeArchive(bundle + "many.zip", entries);
  EXPECT_EQ(Call("zip_unzip", {"many.zip", "out"}).Real(), 100);
  EXPECT_EQ(FilesBelow(save + "out"), 100);
  for (int i : {0, 1, 99}) EXPECT_EQ(Get(save + "out/f/" + std::to_string(i)), std::to_string(i));
}

TEST_F(HostileUnzip, ADeflatedEntryOfZerosIsWrittenWhole) {
  // The zeros archives above are real: one within the limit unpacks.
  MakeZerosArchive(bundle + "zeros.zip", {"z.bin"}, 3u << 20);
  EXPECT_EQ(Call("zip_unzip", {"zeros.zip", "out"}).Real(), 1);
  EXPECT_EQ(Get(save + "out/z.bin"), std::string(3u << 20, '\0'));
}

TEST_F(HostileUnzip, EachEntryIsWrittenWholeByItsOwnIndex) {
  const std::string small = "sixsix", large(224, 'L');
  struct Case {
    std::vector<Entry> entries;
    int written;
    std::vector<std::pair<std::string, std::string>> files;  // name, contents
  } cases[] = {
      // Names that differ in case are two files, each its own size.
      {{{"Save.txt", small, 0}, {"save.txt", large, 0}}, 2, {{"Save.txt", small}, {"save.txt", large}}},
      {{{"save.txt", large, 0}, {"Save.txt", small, 0}}, 2, {{"Save.txt", small}, {"save.txt", large}}},
      // Names of one file: the later entry is the file, whole.
      {{{"d/x.txt", small, 0}, {"d/./x.txt", large, 0}}, 1, {{"d/x.txt", large}}},
      {{{"d/x.txt", large, 0}, {"d\\x.txt", small, 0}}, 1, {{"d/x.txt", small}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string archive = "twins" + std::to_string(n) + ".zip", out = "out" + std::to_string(n++);
    SCOPED_TRACE(archive);
    MakeArchive(bundle + archive, c.entries);
    EXPECT_EQ(Call("zip_unzip", {archive.c_str(), out.c_str()}).Real(), c.written);
    for (const auto& [name, contents] : c.files) EXPECT_EQ(Get(save + out + "/" + name), contents) << name;
    EXPECT_EQ(FilesBelow(save + out), int(c.files.size()));
  }
}
