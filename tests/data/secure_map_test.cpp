// secure_map_test.cpp -- maps saved behind this machine's device tag load
// back equal on the same machine and not at all with another tag, a changed
// tag or a short file.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "engine/data/buffer_table.h"
#include "engine/data/secure_map.h"
#include "file_fixture.h"

namespace {

using dstest::V;

std::string g_machine = "machine-one";
std::string Machine() { return g_machine; }

class SecureMap : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    g_pfnDeviceIdentifier = Machine;
    g_machine = "machine-one";
  }
  static int Id(const V& v) { return static_cast<int>(v.Real()); }
};

TEST_F(SecureMap, DeviceTagIsEightyHexDigitsFixedPerMachine) {
  const std::string tag = SecureMap_DeviceTag();
  ASSERT_EQ(tag.size(), 80u);
  for (char c : tag) EXPECT_TRUE(isxdigit(static_cast<unsigned char>(c)) && !isupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(SecureMap_DeviceTag(), tag);
  g_machine = "machine-two";
  EXPECT_NE(SecureMap_DeviceTag(), tag);
}

TEST_F(SecureMap, SavedMapLoadsBackOnlyOnItsMachine) {
  int map = Id(Call("ds_map_create"));
  Call("ds_map_add", {map, "gold", 12});
  Call("ds_map_add", {map, "name", "Ann"});
  EXPECT_EQ(Call("ds_map_secure_save", {map, "keep.dat"}).Real(), 0);
  const std::string saved = Get(save + "keep.dat");
  EXPECT_EQ(saved.substr(0, 80), SecureMap_DeviceTag());

  int back = Id(Call("ds_map_secure_load", {"keep.dat"}));
  ASSERT_GE(back, 0);
  EXPECT_EQ(Call("json_encode", {back}).Text(), Call("json_encode", {map}).Text());
  EXPECT_EQ(Call("ds_map_find_value", {back, "name"}).Text(), "Ann");

  std::string changed = saved;
  changed[0] = changed[0] == 'a' ? 'b' : 'a';
  Put(save + "changed.dat", changed);
  Put(save + "short.dat", saved.substr(0, 79));
  for (const char* name : {"changed.dat", "short.dat", "missing.dat", "../outside/secret.txt"})
    EXPECT_EQ(Call("ds_map_secure_load", {name}).Real(), -1) << name;
  g_machine = "machine-two";
  EXPECT_EQ(Call("ds_map_secure_load", {"keep.dat"}).Real(), -1);
}

TEST_F(SecureMap, MissingMapSavesAnEmptyOne) {
  EXPECT_EQ(Call("ds_map_secure_save", {99, "empty.dat"}).Real(), 0);
  int back = Id(Call("ds_map_secure_load", {"empty.dat"}));
  ASSERT_GE(back, 0);
  EXPECT_EQ(Call("ds_map_size", {back}).Real(), 0);
  // A save-area name only: nothing is written outside.
  Call("ds_map_secure_save", {back, "../outside/x.dat"});
  EXPECT_FALSE(std::filesystem::exists(outside + "x.dat"));
}

}  // namespace

namespace {

TEST_F(SecureMap, BufferFormsTravelInsideABuffer) {
  AllocBuffer_InitLock();
  int map = Id(Call("ds_map_create"));
  Call("ds_map_add", {map, "level", 4});
  int buffer = CreateBuffer(0, buffer_grow, 1);
  EXPECT_EQ(Call("ds_map_secure_save_buffer", {map, buffer}).Real(), 0);
  IBuffer* b = GetIBuffer(buffer);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b->m_pData), 80), SecureMap_DeviceTag());
  b->m_Cursor = 0;
  int back = Id(Call("ds_map_secure_load_buffer", {buffer}));
  ASSERT_GE(back, 0);
  EXPECT_EQ(Call("ds_map_find_value", {back, "level"}).Real(), 4);
  // Read from the position on: past the saved form there is nothing.
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {buffer}).Real(), -1);
  b->m_Cursor = 0;
  g_machine = "machine-two";
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {buffer}).Real(), -1);
  FreeAllBuffers();
}

}  // namespace

namespace {

// The text limit (lowered here) against the saved forms. A map whose JSON
// text is past it is not saved at all: the file saved before keeps loading
// and the buffer gets nothing. A map whose JSON text fits is saved to its
// file, but its Base64 form past the limit is no text for a buffer.
TEST_F(SecureMap, AMapPastTheTextLimitLeavesWhatWasSavedBefore) {
  AllocBuffer_InitLock();
  int map = Id(Call("ds_map_create"));
  Call("ds_map_add", {map, "gold", 12});
  Call("ds_map_secure_save", {map, "keep.dat"});
  const std::string before = Get(save + "keep.dat");
  int buffer = CreateBuffer(0, buffer_grow, 1);
  IBuffer* b = GetIBuffer(buffer);
  struct Case {
    size_t tale;  // the bytes of a text added to the map
    const char* error;
    bool fileWritten;
  } cases[] = {
      {150, "ds_map_secure_save_buffer : the result would be too long", true},
      {300, "json_encode : the result would be too long", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tale);
    Put(save + "keep.dat", before);
    Call("ds_map_replace", {map, "tale", std::string(c.tale, 't').c_str()});
    g_TextBytesLimit = 200;
    const double saved = Call("ds_map_secure_save", {map, "keep.dat"}).Real();
    const double intoBuffer = Call("ds_map_secure_save_buffer", {map, buffer}).Real();
    const std::string error = LastError();
    g_TextBytesLimit = kTextBytesMax;
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(intoBuffer, -1);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(b->m_Cursor, 0);
    EXPECT_EQ(Get(save + "keep.dat") != before, c.fileWritten);
    int back = Id(Call("ds_map_secure_load", {"keep.dat"}));
    ASSERT_GE(back, 0);
    EXPECT_EQ(Call("ds_map_find_value", {back, "gold"}).Real(), 12);
    EXPECT_EQ(Call("ds_map_exists", {back, "tale"}).Real(), c.fileWritten ? 1 : 0);
  }
  FreeAllBuffers();
}

}  // namespace
