// chunk_cursor.h -- bounded reading of the loaded data-file image: a chunk as
// the walk hands it to its reader, and the cursor every chunk reader reads
// through, so that no length, count or offset from the file reaches memory
// outside the image.
#pragma once

#include <cstdint>
#include <cstring>

// One chunk of the image as the walk hands it to a reader. Offsets inside
// chunks count from the start of the image, so the reader gets the image too.
struct DataChunk {
  uint32_t tag = 0;       // the four letters as a little-endian number
  char name[5] = {};      // the four letters as text
  uint8_t* image = nullptr;
  uint32_t imageLength = 0;
  uint32_t offset = 0;    // image offset of the chunk's data
  uint32_t length = 0;    // length of the chunk's data
  bool failed = false;    // a read of this chunk fell outside the image

  uint8_t* Data() const { return image + offset; }
};

// Reads little-endian values from a range of the image. A read that does not
// fit reports the chunk and the offset once, marks the chunk failed, answers
// 0 (or null) and stops the cursor: every later read answers 0 too, so a
// reader may read a whole record and test Ok() once at the end.
class ChunkCursor {
 public:
  // Sequential reads over the chunk's own data.
  explicit ChunkCursor(DataChunk& chunk)
      : chunk_(&chunk), begin_(chunk.offset), pos_(chunk.offset), end_(chunk.offset + chunk.length) {}
  // Sequential reads from an image offset up to end (an image offset too).
  ChunkCursor(DataChunk& chunk, uint32_t offset, uint32_t end);

  bool Ok() const { return !failed_; }
  uint32_t Position() const { return pos_; }  // image offset of the next read
  uint32_t End() const { return end_; }
  uint32_t Remaining() const { return end_ - pos_; }

  // Moves to an image offset within the cursor's range.
  bool Seek(uint32_t imageOffset);
  bool Skip(uint32_t bytes);

  uint8_t U8() { uint8_t v = 0; Read(&v, 1); return v; }
  uint16_t U16() { uint16_t v = 0; Read(&v, 2); return v; }
  uint32_t U32() { uint32_t v = 0; Read(&v, 4); return v; }
  int32_t S32() { int32_t v = 0; Read(&v, 4); return v; }
  uint64_t U64() { uint64_t v = 0; Read(&v, 8); return v; }
  float F32() { float v = 0; Read(&v, 4); return v; }
  // The next bytes in place (the image stays alive for the whole game).
  uint8_t* Bytes(uint32_t size);

  // Reads a u32 count and checks that count elements of elementSize bytes
  // follow within the cursor's range; 0 and a failure when they do not.
  uint32_t Count(uint32_t elementSize);

  // The zero-terminated text at an image offset: null for offset 0 (none);
  // null and a failure when the offset lies outside the image or the text
  // runs to the image end without its terminator.
  const char* String(uint32_t imageOffset);
  // Reads a u32 string offset and answers String of it.
  const char* ReadString() { return String(U32()); }
  // size bytes at an image offset in place; null and a failure when outside.
  uint8_t* Range(uint32_t imageOffset, uint32_t size);
  // A cursor over the record at an image offset, reaching to the image end;
  // a failure when its first minSize bytes lie outside the image.
  ChunkCursor At(uint32_t imageOffset, uint32_t minSize);

  // Reports a fault of the data at an image offset and stops the cursor.
  void Fail(const char* what, uint64_t imageOffset);

 private:
  void Read(void* out, uint32_t size) {
    if (size <= end_ - pos_ && !failed_) {
      memcpy(out, chunk_->image + pos_, size);
      pos_ += size;
    } else {
      Fail("read past the end", pos_);
    }
  }

  DataChunk* chunk_;
  uint32_t begin_;
  uint32_t pos_;
  uint32_t end_;
  bool failed_ = false;
};

// Reports a fault of the data in a chunk (once per chunk) and marks it failed.
void DataChunk_Fail(DataChunk& chunk, const char* what, uint64_t imageOffset);
