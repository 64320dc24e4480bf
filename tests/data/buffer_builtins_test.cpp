// buffer_builtins_test.cpp -- the buffer built-ins: their registration,
// ids handed out lowest first in a doubling table, the id and argument
// errors, and typed data, digests, Base64, compression and files through
// the script-facing calls.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/address_cap.h"
#include "ds_fixture.h"
#include "engine/builtins/buffer_builtins.h"
#include "engine/core/function_table.h"
#include "engine/data/buffer_table.h"
#include "sandbox_fixture.h"
#include "tests/support/script_errors.h"

using dstest::V;

namespace {

// Shared by both fixtures below, neither of which derives from DsTest. The argument list is taken
// by value and moved on, so a braced list of numbers, strings and V values can be written at the
// call.
V Call(const char* name, std::vector<V> args = {}) { return dstest::DsTest::Call(name, std::move(args)); }

// Starts a test with the built-ins registered and ends it with the buffer table emptied. Tests
// rely on this when they name ids outright: the first buffer a test makes is expected to get id 0.
class BufferBuiltins : public test_errors::ScriptErrors {
 protected:
  void SetUp() override {
    ScriptErrors::SetUp();
    InitBufferFunctions();
  }
  // Undoes SetUp in reverse: the buffers go while the error handling of the base fixture is still
  // in place.
  void TearDown() override {
    FreeAllBuffers();
    ScriptErrors::TearDown();
  }
  // Makes a buffer through the script call, so an argument the built-in refuses comes back as -1
  // with an error recorded. Nothing is checked here, and callers use the result directly as an id.
  static int Create(int size, int kind = buffer_grow, int alignment = 1) {
    return static_cast<int>(Call("buffer_create", {size, kind, alignment}).Real());
  }
};

}  // namespace

TEST_F(BufferBuiltins, EveryRowIsRegisteredWithItsArgumentCount) {
  const std::pair<const char*, int> rows[] = {
      {"buffer_create", 3},        {"buffer_delete", 1},       {"buffer_write", 3},
      {"buffer_read", 2},          {"buffer_peek", 3},         {"buffer_poke", 4},
      {"buffer_seek", 3},          {"buffer_tell", 1},         {"buffer_get_size", 1},
      {"buffer_resize", 2},        {"buffer_get_type", 1},     {"buffer_get_alignment", 1},
      {"buffer_exists", 1},        {"buffer_sizeof", 1},       {"buffer_get_address", 1},
      {"buffer_fill", 5},          {"buffer_copy", 5},         {"buffer_save", 2},
      {"buffer_save_ext", 4},      {"buffer_load", 1},         {"buffer_load_ext", 3},
      {"buffer_load_partial", 5},  {"buffer_save_async", 4},   {"buffer_load_async", 4},
      {"buffer_async_group_begin", 1}, {"buffer_async_group_option", 2}, {"buffer_async_group_end", 0},
      {"buffer_md5", 3},           {"buffer_sha1", 3},
      {"buffer_base64_encode", 3}, {"buffer_base64_decode", 1}, {"buffer_base64_decode_ext", 3},
      {"buffer_compress", 3},      {"buffer_decompress", 1},   {"buffer_get_surface", 5},
      {"buffer_set_surface", 5},
  };
  // Starts below any valid id, so the first row passes the order check. From there the ids must
  // strictly rise, but gaps are allowed: swapping two rows fails, while another function
  // registered between them does not.
  int previous = -1;
  for (const auto& [name, count] : rows) {
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(name, &id)) << name;
    EXPECT_EQ(Function_GetArguments(id), count) << name;
    EXPECT_GT(id, previous) << name;  // in the family's order
    previous = id;
  }
}

// Ids 0 and 1 are taken, 0 is given back, and the next creation must return 0 rather than 2.
TEST_F(BufferBuiltins, IdsAreReusedLowestFirstAndTheTableDoubles) {
  EXPECT_EQ(Create(4), 0);
  EXPECT_EQ(Create(4), 1);
  Call("buffer_delete", {0});
  EXPECT_EQ(Create(4), 0);
  Call("buffer_delete", {500});  // never made: nothing, no error
  EXPECT_EQ(LastError(), "");
  // Ids 0 and 1 are live here, so thirty more fill slots 0 to 31. g_BufferCount is the length of
  // the table and not the number of live buffers: the 33rd buffer gets id 32 and takes the count
  // from 32 to 64.
  for (int i = 2; i < 32; ++i) Create(1);
  EXPECT_EQ(g_BufferCount, 32);
  EXPECT_EQ(Create(1), 32);
  EXPECT_EQ(g_BufferCount, 64);

  // The quiet queries: any id kind, no error.
  EXPECT_EQ(Call("buffer_exists", {V()}).Kind(), static_cast<uint32_t>(VALUE_BOOL));
  EXPECT_EQ(Call("buffer_exists", {V()}).v.val, 0);
  // A string is converted to a number before the lookup, so "1" finds buffer 1, while the
  // undefined value above finds nothing.
  EXPECT_EQ(Call("buffer_exists", {"1"}).v.val, 1);
  Call("buffer_delete", {1});
  EXPECT_EQ(Call("buffer_get_type", {1}).Real(), -1);
  EXPECT_EQ(Call("buffer_get_alignment", {V()}).Real(), -1);
  // An alignment of 600 is accepted, unlike 0 or 2000, but the value kept is 128 and not the one
  // asked for.
  EXPECT_EQ(Call("buffer_get_alignment", {Create(4, buffer_wrap, 600)}).Real(), 128);
  EXPECT_EQ(Call("buffer_get_type", {0}).Real(), buffer_grow);
  EXPECT_EQ(LastError(), "");
}

TEST_F(BufferBuiltins, ErrorsNameTheFault) {
  // The table below uses these two ids, so they must exist before it is built. Rows that need an
  // unknown id use numbers far above them, such as 77 or 97 to 99.
  int fixed = Create(4, buffer_fixed);
  int fast = Create(1, buffer_fast);
  struct Case {
    const char* name;
    std::vector<V> args;
    std::string error;
    double result;
  } cases[] = {
      {"buffer_create", {0, 1, 1}, "buffer_create: Illegal size 0", -1},
      {"buffer_create", {-5, 1, 1}, "buffer_create: Illegal size -5", -1},
      {"buffer_create", {4, 1, 0}, "buffer_create: Illegal alignment size 0", -1},
      {"buffer_create", {4, 1, 2000}, "buffer_create: Illegal alignment size 2000", -1},
      {"buffer_create", {4, buffer_network, 1},
       "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer", -1},
      {"buffer_write", {77, buffer_u8, 1}, "Illegal Buffer Index 77", -1},
      {"buffer_seek", {-1, 0, 0}, "Illegal Buffer Index -1", -1},
      {"buffer_read", {fixed, buffer_u64}, "Attempting to read from outside the buffer, returning 0", 0},
      {"buffer_read", {fast, buffer_u16}, "", 0},  // a fast buffer says nothing
      {"buffer_copy", {fixed, 0, -1, fixed, 0}, "Source and Destination buffers can't be the same", 0},
      {"buffer_copy", {99, 0, -1, fixed, 0}, "Illegal Source Buffer Index 99", 0},
      {"buffer_copy", {fixed, 0, -1, 98, 0}, "Illegal Destination Buffer Index 98", 0},
      {"buffer_compress", {97, 0, -1}, "Error in buffer_compress(): Illegal Buffer Index", -1},
      {"buffer_decompress", {97}, "Error in buffer_compress(): Illegal Buffer Index", -1},
      {"buffer_decompress", {fixed}, "", -1},  // not a zlib stream
      {"buffer_resize", {fixed, -1}, "buffer_resize: Illegal size -1", 0},
      {"buffer_get_surface", {fixed, 5, 0, 0, 0}, "surface does not exist 5", 0},
  };
  // The rows run in order on the same two buffers. LastError has to clear what it returns: the
  // fast-buffer read expects an empty message directly after a row that raised one.
  for (Case& c : cases) {
    V r = Call(c.name, c.args);
    EXPECT_EQ(LastError(), c.error) << c.name;
    // The number is compared when the call returned a real. For a result of another kind the row
    // checks its message alone.
    if (r.Kind() == VALUE_REAL) {
      EXPECT_EQ(r.v.val, c.result) << c.name;
    }
  }
  // A nonzero count of other users blocks deletion, and the message quotes it. The buffer must
  // survive with its 4 bytes, which also shows that the refused resize to -1 in the table changed
  // nothing.
  GetIBuffer(fixed)->m_Others = 2;
  Call("buffer_delete", {fixed});
  EXPECT_EQ(LastError(), "Cannot delete buffer, it's in use by 2 others");
  EXPECT_NE(GetIBuffer(fixed), nullptr);
  EXPECT_EQ(Call("buffer_get_size", {fixed}).Real(), 4);
}

TEST_F(BufferBuiltins, TypedDataAndBlocksThroughTheBuiltins) {
  int b = Create(1, buffer_grow, 4);
  EXPECT_EQ(Call("buffer_write", {b, buffer_u8, 300}).Real(), 0);
  EXPECT_EQ(Call("buffer_write", {b, buffer_f32, 0.5}).Real(), 0);  // aligned to 4
  EXPECT_EQ(Call("buffer_write", {b, buffer_string, "ok"}).Real(), 0);
  EXPECT_EQ(Call("buffer_write", {b, buffer_f16, 1}).Real(), -1);
  // The u8 takes byte 0, the f32 is moved from 1 to 4 and ends at 8, and "ok" with its terminator
  // takes 8 to 10. The refused f16 leaves the cursor at 11.
  EXPECT_EQ(Call("buffer_tell", {b}).Real(), 11);
  // Growth goes by doubling from 1: the f32 needs 8 bytes and gets 8, then the string needs 11 and
  // gets 16.
  EXPECT_EQ(Call("buffer_get_size", {b}).Real(), 16);
  EXPECT_EQ(Call("buffer_seek", {b, buffer_seek_start, 0}).Real(), 0);
  // 300 is stored in one byte as 300 - 256 = 44.
  EXPECT_EQ(Call("buffer_read", {b, buffer_u8}).v.v32, 44);
  EXPECT_EQ(Call("buffer_read", {b, buffer_f32}).Real(), 0.5);
  EXPECT_EQ(Call("buffer_read", {b, buffer_string}).Text(), "ok");
  EXPECT_EQ(Call("buffer_peek", {b, 4, buffer_f32}).Real(), 0.5);
  // Bytes 14 to 17 would be needed and the buffer ends at 16, so the result is left undefined and
  // no number is made up.
  EXPECT_TRUE(Call("buffer_peek", {b, 14, buffer_f32}).IsUndefined());  // does not fit
  Call("buffer_poke", {b, 0, buffer_u8, 9});
  EXPECT_EQ(Call("buffer_peek", {b, 0, buffer_u8}).v.v32, 9);
  EXPECT_EQ(Call("buffer_sizeof", {buffer_f64}).Real(), 8);
  V address = Call("buffer_get_address", {b});
  EXPECT_EQ(address.Kind(), static_cast<uint32_t>(VALUE_PTR));
  EXPECT_EQ(address.v.ptr, GetIBuffer(b)->m_pData);

  // Fill, copy, digests and Base64 of the same bytes.
  int c = Create(3, buffer_fixed);
  // The script call takes the value before the length, unlike IBuffer::Fill, which takes the
  // length second. A length of -1 runs to the end, so the buffer holds "aaa" for the checks that
  // follow.
  Call("buffer_fill", {c, 0, buffer_u8, 'a', -1});
  EXPECT_EQ(Call("buffer_base64_encode", {c, 0, -1}).Text(), "YWFh");
  EXPECT_EQ(Call("buffer_md5", {c, 0, -1}).Text(), "47bce5c74f589f4867dbd57e9ca9f808");
  EXPECT_EQ(Call("buffer_sha1", {c, 0, 3}).Text(), "7e240de74fb1ed08fa08d38063f6a6a91462a815");
  int d = static_cast<int>(Call("buffer_base64_decode", {"YWJj"}).Real());
  // The new buffer is sized from the text and not from the decoded bytes: 4 * 3 / 4 + 4 = 7, of
  // which the first 3 hold "abc".
  EXPECT_EQ(Call("buffer_get_size", {d}).Real(), 7);
  EXPECT_EQ(Call("buffer_get_type", {d}).Real(), buffer_grow);
  Call("buffer_base64_decode_ext", {c, "eg==", 1});
  EXPECT_EQ(Call("buffer_peek", {c, 1, buffer_u8}).v.v32, 'z');
  EXPECT_EQ(Call("buffer_peek", {c, 2, buffer_u8}).v.v32, 'a');  // only the decoded byte is placed
  // The target is "aza" at this point. Copying "ab" to offset 1 makes it "aab", so byte 2 changes
  // from 'a' to 'b'.
  Call("buffer_copy", {d, 0, 2, c, 1});
  EXPECT_EQ(Call("buffer_peek", {c, 2, buffer_u8}).v.v32, 'b');

  // Compressed and back: two new fixed buffers.
  int z = static_cast<int>(Call("buffer_compress", {b, 0, -1}).Real());
  ASSERT_GE(z, 0);
  int u = static_cast<int>(Call("buffer_decompress", {z}).Real());
  ASSERT_GE(u, 0);
  EXPECT_EQ(Call("buffer_get_type", {u}).Real(), buffer_fixed);
  // A length of -1 compresses the whole 16-byte buffer, including the bytes after the cursor at
  // 11.
  EXPECT_EQ(Call("buffer_get_size", {u}).Real(), 16);
  EXPECT_EQ(Call("buffer_peek", {u, 4, buffer_f32}).Real(), 0.5);
  // The C++ entry point is called directly here and must answer like the script call: 0 when
  // written, -1 with the same message for an unknown id.
  V one(1);
  EXPECT_EQ(QXOSL_BUFFER_Write(u, buffer_u8, &one.v), 0);
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(QXOSL_BUFFER_Write(1000, buffer_u8, &one.v), -1);
  EXPECT_EQ(LastError(), "Illegal Buffer Index 1000");
}

// Derives from Sandbox for its save and bundle folders, so the error settings that ScriptErrors
// would otherwise supply are set by hand.
class BufferFiles : public Sandbox {
 protected:
  void SetUp() override {
    Sandbox::SetUp();
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
    InitBufferFunctions();
  }
  void TearDown() override {
    FreeAllBuffers();
    test_errors::TakeLastErrorMessage();
    Sandbox::TearDown();
  }
};

TEST_F(BufferFiles, SaveAndLoadReportFailures) {
  int b = static_cast<int>(Call("buffer_create", {4, buffer_fixed, 1}).Real());
  Call("buffer_fill", {b, 0, buffer_u8, 'x', -1});
  EXPECT_EQ(Call("buffer_save", {b, "x.bin"}).Real(), 0);
  EXPECT_EQ(Get(save + "x.bin"), "xxxx");
  EXPECT_EQ(Call("buffer_save_ext", {b, "x2.bin", 1, 2}).Real(), 0);
  EXPECT_EQ(Get(save + "x2.bin"), "xx");
  int l = static_cast<int>(Call("buffer_load", {"x.bin"}).Real());
  EXPECT_EQ(Call("buffer_get_size", {l}).Real(), 4);
  Call("buffer_load_partial", {b, "x2.bin", 1, 1, 0});
  // Two bytes placed at offset 3 need 5, so the 4-byte buffer made by buffer_load must be able to
  // grow, and it grows to the exact fit without doubling.
  Call("buffer_load_ext", {l, "x2.bin", 3});
  EXPECT_EQ(Call("buffer_get_size", {l}).Real(), 5);

  std::filesystem::create_directories(save + "dir");
  // Saving over a directory fails and reports on stderr. The text is captured to keep it out of
  // the test output and then dropped, as the return value is what counts here.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Call("buffer_save", {b, "dir"}).Real(), -1);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_directory(save + "dir"));

  // A missing file is the fatal error (which returns here, as errors are
  // caught) and leaves no buffer.
  EXPECT_EQ(Call("buffer_load", {"missing.bin"}).Real(), -1);
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "Cannot load buffer file missing.bin");
  EXPECT_EQ(Call("buffer_exists", {l + 1}).v.val, 0);  // no buffer left behind
}

namespace {

// A zlib stream of n zero bytes, made in steps of a megabyte.
std::string ZlibZeros(int64_t n) {
  // Zero-initialised because deflateInit reads the allocator fields, and null there selects zlib's
  // own allocator.
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_SPEED), Z_OK);
  const std::vector<unsigned char> zeros(1 << 20, 0);
  std::string out;
  std::vector<unsigned char> chunk(1 << 16);
  for (int64_t left = n;;) {
    const uInt step = uInt(std::min<int64_t>(left, int64_t(zeros.size())));
    z.next_in = const_cast<unsigned char*>(zeros.data());
    z.avail_in = step;
    left -= step;
    // Chosen after left has been reduced, so the last step is the one that finishes the stream.
    // For a megabyte and one byte, the first step passes Z_NO_FLUSH and the second, of one byte,
    // passes Z_FINISH.
    const int flush = left ? Z_NO_FLUSH : Z_FINISH;
    // A completely filled chunk may mean that more output is waiting, so deflate is called again
    // until it leaves room. Stopping earlier would lose compressed bytes.
    do {
      z.next_out = chunk.data();
      z.avail_out = uInt(chunk.size());
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(chunk.data()), chunk.size() - z.avail_out);
    } while (z.avail_out == 0);
    if (!left) break;
  }
  deflateEnd(&z);
  return out;
}

}  // namespace

TEST_F(BufferBuiltins, DecompressionUpToTheLimitIsWholeAndPastItRefused) {
  // Streams a thousand times smaller than what they inflate to, either side
  // of the limit, through the built-in.
  struct Case {
    // The limit itself is accepted, and one byte more is refused.
    int64_t inflated;
    bool accepted;
  } cases[] = {{kMaxInflatedSize - (1 << 20), true}, {kMaxInflatedSize, true}, {kMaxInflatedSize + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inflated);
    const std::string packed = ZlibZeros(c.inflated);
    const int z = Create(int(packed.size()), buffer_fixed);
    IBuffer* b = GetIBuffer(z);
    memcpy(b->m_pData, packed.data(), packed.size());
    // The memcpy bypasses the buffer's own writes, and decompression takes its input length from
    // the used size, so that size is set by hand.
    b->m_UsedSize = int(packed.size());
    const int u = static_cast<int>(Call("buffer_decompress", {z}).Real());
    if (!c.accepted) {
      EXPECT_EQ(u, -1);
      continue;
    }
    ASSERT_GE(u, 0);
    const IBuffer* out = GetIBuffer(u);
    // Has to stop the test on a mismatch, since the loop below reads this many bytes from the
    // output.
    ASSERT_EQ(out->m_Size, c.inflated);
    // Every byte written by inflating, none left from the allocation.
    const std::vector<uint8_t> zeros(1 << 20, 0);
    for (int64_t at = 0; at < c.inflated; at += int64_t(zeros.size()))
      ASSERT_EQ(memcmp(out->m_pData + at, zeros.data(), size_t(std::min<int64_t>(int64_t(zeros.size()), c.inflated - at))), 0)
          << at;
    // Frees the large output before the next case inflates its own.
    Call("buffer_delete", {u});
    Call("buffer_delete", {z});
  }
  // Going past the limit is answered by -1 alone, with no script error raised.
  EXPECT_EQ(LastError(), "");
}

TEST_F(BufferBuiltins, DecompressionThatMemoryCannotHoldAnswersMinusOne) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no cap to set";
  // Exactly the limit, which the previous test shows is accepted, so a -1 here comes from memory
  // and not from the size check.
  const std::string packed = ZlibZeros(kMaxInflatedSize);
  const int z = Create(int(packed.size()), buffer_fixed);
  memcpy(GetIBuffer(z)->m_pData, packed.data(), packed.size());
  GetIBuffer(z)->m_UsedSize = int(packed.size());
  // Room for the halfway block, not for the whole: the failed allocation
  // is refused and the game goes on; with room the same call succeeds.
  auto answers = [z](bool buffer) {
    // Captures by value, because the returned function runs after the parameter of the outer one
    // is gone. With buffer true it wants a valid id, tested before the lookup, and the full size;
    // with false it wants exactly -1.
    return [z, buffer] {
      const double id = Call("buffer_decompress", {z}).Real();
      return buffer ? id >= 0 && GetIBuffer(int(id))->m_Size == kMaxInflatedSize : id == -1;
    };
  };
  // Input and call are the same in both runs. The cap alone differs, 200 MiB and then 1 GiB.
  EXPECT_EQ(RunUnderAddressCap(size_t(200) << 20, answers(false)), 0);
  EXPECT_EQ(RunUnderAddressCap(size_t(1) << 30, answers(true)), 0);
}
