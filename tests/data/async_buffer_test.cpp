// async_buffer_test.cpp -- buffers saved and loaded without waiting: a group
// of saves written together and loaded back with one save/load event and its
// map, lone requests, misuse of groups, and names or buffers that must not
// be written to or read into.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/builtins/buffer_builtins.h"
#include "engine/data/async_buffer.h"
#include "engine/data/async_requests.h"
#include "engine/data/buffer_table.h"
#include "engine/data/file_whitelist.h"
#include "file_fixture.h"
#include "tests/support/address_cap.h"
#include "tests/support/script_errors.h"

namespace {

using dstest::V;
namespace fs = std::filesystem;

struct Event {
  int subtype;
  double id, status, error;
};
std::vector<Event> g_events;

void Record(int subtype) {
  auto number = [](const char* key) { return dstest::DsTest::Call("ds_map_find_value", {g_HTTP_AsyncLoad, key}).Real(); };
  g_events.push_back(Event{subtype, number("id"), number("status"), number("error")});
}

class AsyncBuffers : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    g_ErrorSettings.launchedFromPlayer = true;  // fatal errors return here
    g_events.clear();
    InitBufferFunctions();
  }
  void TearDown() override {
    AsyncRequests_Clear();
    FreeAllBuffers();
    FileTest::TearDown();
  }
  static int Buffer(const std::string& bytes) {
    int id = CreateBuffer(0, buffer_grow, 1);
    if (!bytes.empty()) GetIBuffer(id)->Write(bytes.data(), 1, static_cast<int>(bytes.size()));
    GetIBuffer(id)->Resize(static_cast<int>(bytes.size()));  // a grow buffer doubles; keep it exact
    GetIBuffer(id)->m_Cursor = 0;
    return id;
  }
  static std::string Bytes(int id) {
    IBuffer* b = GetIBuffer(id);
    return b ? std::string(reinterpret_cast<char*>(b->m_pData), static_cast<size_t>(b->m_Size)) : "<none>";
  }
  static int Int(const V& v) { return static_cast<int>(v.Real()); }
  static std::string Fatal() { return test_errors::TakeLastErrorMessage(); }
  std::string save_path(const std::string& name) const { return save + name; }
};

TEST_F(AsyncBuffers, GroupSavedTogetherAndLoadedBackWithOneEventEach) {
  int a = Buffer("abc"), b = Buffer("12345");
  Call("buffer_async_group_begin", {"slot1"});
  EXPECT_EQ(Call("buffer_async_group_option", {"subtitle", "Day 3"}).Real(), 1);
  EXPECT_EQ(Call("buffer_async_group_option", {"savepadindex", 2}).Real(), 0);
  EXPECT_EQ(Call("buffer_save_async", {a, "a.bin", 0, 3}).Real(), -1);
  EXPECT_EQ(Call("buffer_save_async", {b, "sub/b.bin", 1, 3}).Real(), -1);
  // The bytes are taken at the call: a later change is not saved.
  GetIBuffer(a)->m_pData[0] = 'X';
  const int save = Int(Call("buffer_async_group_end"));
  ASSERT_GE(save, 0);
  EXPECT_FALSE(fs::exists(save_path("slot1/a.bin")));
  AsyncRequests_Dispatch(Record);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].subtype, 72);
  EXPECT_EQ(g_events[0].id, save);
  EXPECT_EQ(g_events[0].status, 1);
  EXPECT_EQ(g_events[0].error, 0);
  EXPECT_EQ(Get(save_path("slot1/a.bin")), "abc");
  EXPECT_EQ(Get(save_path("slot1/sub/b.bin")), "234");

  int c = Buffer(""), d = Buffer("..");
  Call("buffer_async_group_begin", {"slot1"});
  Call("buffer_load_async", {c, "a.bin", 0, -1});
  Call("buffer_load_async", {d, "sub/b.bin", 2, 2});
  const int load = Int(Call("buffer_async_group_end"));
  AsyncRequests_Dispatch(Record);
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[1].id, load);
  EXPECT_EQ(g_events[1].status, 1);
  EXPECT_EQ(Bytes(c), "abc");
  EXPECT_EQ(Bytes(d), "..23");
  EXPECT_TRUE(console.Printed("LOAD: checking file sub/b.bin\n"));
  EXPECT_TRUE(console.Printed("LOAD: numFiles 2, numBundleFiles 0\n"));
  EXPECT_EQ(Fatal(), "");
  // The event's maps went with their events.
  EXPECT_EQ(Call("ds_exists", {0, 1}).Real(), 0);
}

// A save whose bytes cannot be copied at the call (no memory for them) is
// said, its event's status is 0 and the file it would replace keeps its
// bytes; the old code wrote an empty file and answered success.
TEST_F(AsyncBuffers, ASaveWithNoMemoryForItsBytesLeavesTheFileAndFails) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no cap to set";
  constexpr int kBig = 256 << 20;
  const int big = CreateBuffer(kBig, buffer_fixed, 1);
  ASSERT_GE(big, 0);
  fs::create_directories(save_path("default"));
  Put(save_path("default/slot.bin"), "old save");
  EXPECT_EQ(RunUnderAddressCap(size_t(64) << 20,
                               [&] {
                                 const int id = Int(Call("buffer_save_async", {big, "slot.bin", 0, -1}));
                                 AsyncRequests_Dispatch(Record);
                                 return id >= 0 && g_events.size() == 1 && g_events[0].id == id &&
                                        g_events[0].status == 0 && Get(save_path("default/slot.bin")) == "old save" &&
                                        console.Printed("buffer_save_async: out of memory for the bytes of "
                                                        "\"slot.bin\"; it is not saved\n");
                               }),
            0);
  // With the memory there, the same save is written.
  EXPECT_GE(Int(Call("buffer_save_async", {big, "slot.bin", 0, 4})), 0);
  AsyncRequests_Dispatch(Record);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].status, 1);
  EXPECT_EQ(Get(save_path("default/slot.bin")), std::string(4, '\0'));
}

TEST_F(AsyncBuffers, LoneRequestsAndFilesThatFail) {
  int a = Buffer("hi");
  const int save = Int(Call("buffer_save_async", {a, "lone.bin", 0, -1}));
  ASSERT_GE(save, 0);
  int into = Buffer("");
  Put(bundle + "shipped.bin", "from bundle");
  const int shipped = Int(Call("buffer_load_async", {into, "shipped.bin", 0, -1}));
  int other = Buffer("");
  const int missing = Int(Call("buffer_load_async", {other, "missing.bin", 0, -1}));
  for (int frame = 0; frame < 2; ++frame) AsyncRequests_Dispatch(Record);
  ASSERT_EQ(g_events.size(), 3u);
  EXPECT_EQ(Get(save_path("default/lone.bin")), "hi");
  for (const Event& e : g_events) {
    if (e.id == save || e.id == shipped) {
      EXPECT_EQ(e.status, 1) << e.id;
    }
    if (e.id == missing) {
      EXPECT_EQ(e.status, 0);
    }
  }
  EXPECT_EQ(Bytes(into), "from bundle");
}

TEST_F(AsyncBuffers, GroupMisuseIsAFatalError) {
  int a = Buffer("x");
  struct Case {
    std::vector<std::pair<const char*, std::vector<V>>> calls;
    const char* message;
  };
  const Case cases[] = {
      {{{"buffer_async_group_begin", {"a/b"}}}, "Group name should not contain whitespace or slash characters."},
      {{{"buffer_async_group_begin", {"a b"}}}, "Group name should not contain whitespace or slash characters."},
      {{{"buffer_async_group_begin", {"a\\b"}}}, "Group name should not contain whitespace or slash characters."},
      {{{"buffer_async_group_end", {}}}, "no matching buffer_group_begin"},
      {{{"buffer_async_group_begin", {"g"}}, {"buffer_async_group_begin", {"h"}}}, "only one buffer group at a time"},
      {{{"buffer_async_group_begin", {"g"}}, {"buffer_async_group_end", {}}}, "no content in group to save"},
      {{{"buffer_async_group_begin", {"g"}}, {"buffer_save_async", {a, "s", 0, 1}}, {"buffer_load_async", {a, "l", 0, 1}}},
       "mixing async save and loads in the same group"},
      {{{"buffer_save_async", {99, "s", 0, 1}}}, "Illegal Buffer Index 99"},
  };
  for (const Case& c : cases) {
    for (const auto& [name, args] : c.calls) Call(name, args);
    EXPECT_EQ(Fatal(), c.message);
    AsyncBuffer_Reset();
  }
  Call("buffer_async_group_option", {"colour", 1});
  EXPECT_TRUE(console.Printed("unknown option colour passed to F_BUFFER_Async_Group_Option\n"));
}

TEST_F(AsyncBuffers, NamesAndBuffersThatMustNotBeUsed) {
  int a = Buffer("pwned");
  // Out of the group's folder and out of the save area: not written.
  Call("buffer_async_group_begin", {"g"});
  Call("buffer_save_async", {a, "../../../outside/x.bin", 0, -1});
  Call("buffer_save_async", {a, "../inside.bin", 0, -1});
  Call("buffer_async_group_end");
  AsyncRequests_Dispatch(Record);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].status, 0);
  EXPECT_FALSE(fs::exists(outside + "x.bin"));
  EXPECT_EQ(Get(save_path("inside.bin")), "pwned");  // still inside the save area
  // A range past the buffer's end is cut to what it holds.
  Call("buffer_save_async", {a, "cut.bin", 3, 100});
  AsyncRequests_Dispatch(Record);
  EXPECT_EQ(Get(save_path("default/cut.bin")), "ed");

  // A buffer deleted before the file work takes nothing, nor does the
  // buffer that takes its id over.
  Put(save_path("default/data.bin"), "data");
  int gone = Buffer("");
  Call("buffer_load_async", {gone, "data.bin", 0, -1});
  Call("buffer_delete", {gone});
  int later = Buffer("");
  ASSERT_EQ(later, gone);
  AsyncRequests_Dispatch(Record);
  EXPECT_EQ(g_events.back().status, 0);
  EXPECT_EQ(Bytes(later), "");

  // The temporary location is kept, but it opens no path to the sandbox:
  // the list keeps the entries it had (earlier cases may have added some).
  const QXWhitelistFilename* listed = g_pSaveWhitelist;
  EXPECT_EQ(Call("buffer_async_group_option", {"temprloc", outside.c_str()}).Real(), 0);
  EXPECT_EQ(g_pSaveWhitelist, listed);
}

}  // namespace
