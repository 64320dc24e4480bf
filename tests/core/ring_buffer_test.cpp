// ring_buffer_test.cpp -- QXRingBuffer capacity, wrapping, and one producer
// with one consumer; MemoryInWad's range.
#include "engine/core/ring_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "engine/core/memory_in_wad.h"
#include "engine/core/memory_manager.h"
#include "engine/core/thread.h"

namespace {

// A ring of size n holds n - 1 bytes. Of the ten bytes offered, seven are taken and the count
// comes back, so a caller must look at the result and offer the rest again.
TEST(RingBufferTest, SizeEightHoldsSevenBytes) {
  QXRingBuffer ring(8);
  const char data[] = "0123456789";
  EXPECT_EQ(ring.LengthFree(), 7);
  EXPECT_EQ(ring.Write(data, 10), 7);
  EXPECT_EQ(ring.LengthUsed(), 7);
  EXPECT_EQ(ring.LengthFree(), 0);
  EXPECT_EQ(ring.Write(data, 1), 0);
  char out[16] = {};
  // The ring adds no terminator; the zeroed, larger out supplies the one EXPECT_STREQ needs.
  EXPECT_EQ(ring.Read(out, 16), 7);
  EXPECT_STREQ(out, "0123456");
  EXPECT_EQ(ring.Read(out, 16), 0);
}

TEST(RingBufferTest, WriteAcrossTheEndWrapsToTheStart) {
  QXRingBuffer ring(8);
  char out[8] = {};
  ASSERT_EQ(ring.Write("abcdefg", 7), 7);
  ASSERT_EQ(ring.Read(out, 5), 5);
  EXPECT_EQ(memcmp(out, "abcde", 5), 0);
  // "fg" is still waiting at places 5 and 6, so 7 - 2 = 5 bytes are free. H goes to place 7 and
  // IJKL to 0 to 3, which makes the read below cross the end too.
  EXPECT_EQ(ring.Write("HIJKL", 5), 5);  // one byte at the end, four at the start
  EXPECT_EQ(ring.LengthUsed(), 7);
  EXPECT_EQ(ring.LengthFree(), 0);
  char all[8] = {};
  EXPECT_EQ(ring.Read(all, 8), 7);
  EXPECT_STREQ(all, "fgHIJKL");
  // The indices met at 4: the next write starts there and wraps again.
  EXPECT_EQ(ring.Write("wxyz12", 6), 6);
  char again[8] = {};
  EXPECT_EQ(ring.Read(again, 8), 6);
  EXPECT_STREQ(again, "wxyz12");
}

TEST(RingBufferTest, RingTooSmallOrBadLengthsMoveNothing) {
  for (int size : {-4, 0, 1}) {
    QXRingBuffer ring(size);
    char b[4] = "abc";
    EXPECT_EQ(ring.Write(b, 3), 0);
    EXPECT_EQ(ring.Read(b, 3), 0);
    EXPECT_EQ(ring.LengthUsed(), 0);
    EXPECT_EQ(ring.LengthFree(), 0);
  }
  QXRingBuffer ring(16);
  char b[4] = "abc";
  EXPECT_EQ(ring.Write(b, -3), 0);
  ring.Write(b, 3);
  EXPECT_EQ(ring.Read(b, -1), 0);
  EXPECT_EQ(ring.LengthUsed(), 3);
}

// Shared by both threads without a lock: ring and total stay fixed once the producer starts, and
// only the consumer writes inOrder.
struct Stream {
  QXRingBuffer* ring;
  int total;
  bool inOrder;
};

TEST(RingBufferTest, ProducerAndConsumerPassEveryByteInOrder) {
  // Chunks of 23 in and up to 37 out do not divide 61, so the wrap falls at changing places within
  // a chunk.
  QXRingBuffer ring(61);
  Stream stream{&ring, 300000, true};
  CThread producer;
  ASSERT_TRUE(producer.Start(
      [](CThread* self) -> void* {
        auto* s = static_cast<Stream*>(self->m_pUserData);
        unsigned char chunk[23];
        int sent = 0;
        while (sent < s->total) {
          int n = s->total - sent < 23 ? s->total - sent : 23;
          // A byte's value follows from its place in the stream: place 40 carries 280 mod 256 =
          // 24. After a short write sent grows only by what was taken, so the next chunk starts at
          // the first byte refused.
          for (int i = 0; i < n; ++i) chunk[i] = static_cast<unsigned char>((sent + i) * 7);
          int written = s->ring->Write(chunk, n);
          sent += written;
          // A full ring hands the processor to the reader: on a busy machine
          // spinning out a whole time slice would make the run crawl.
          if (written == 0) std::this_thread::yield();
        }
        return nullptr;
      },
      &stream, 0));
  int received = 0;
  unsigned char chunk[37];
  while (received < stream.total) {
    int n = ring.Read(chunk, sizeof chunk);
    for (int i = 0; i < n; ++i)
      if (chunk[i] != static_cast<unsigned char>((received + i) * 7)) stream.inOrder = false;
    received += n;
    if (n == 0) std::this_thread::yield();
  }
  // The producer uses stream and ring, which live on this stack frame, so it must have ended
  // before the test returns.
  EXPECT_EQ(producer.WaitForExit(), 0);
  EXPECT_TRUE(stream.inOrder);
  EXPECT_EQ(ring.LengthUsed(), 0);
}

TEST(MemoryInWadTest, BothEndsOfTheImageCount) {
  static unsigned char image[256];
  EXPECT_FALSE(MemoryInWad(image));  // no image loaded
  g_pWADBaseAddress = image;
  g_pWADEndAddress = image + 200;
  EXPECT_TRUE(MemoryInWad(image));
  EXPECT_TRUE(MemoryInWad(image + 199));
  // The end address itself counts as inside, one past the 200 bytes counted from the base.
  EXPECT_TRUE(MemoryInWad(image + 200));
  EXPECT_FALSE(MemoryInWad(image + 201));
  void* heap = MEM_ALLOC(32);
  EXPECT_FALSE(MemoryInWad(heap));
  MEM_FREE(heap);
  // Both are globals: left set, they would make later callers see an image here.
  g_pWADBaseAddress = g_pWADEndAddress = nullptr;
}

}  // namespace
