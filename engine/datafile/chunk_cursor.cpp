// chunk_cursor.cpp -- the bounded reads of chunk readers and the report of a
// read that falls outside the image.
#include "engine/datafile/chunk_cursor.h"

#include "engine/datafile/data_file.h"

// Turns bad offsets, lengths and counts from the file into a recorded failure instead of a stray
// memory access. Each cursor holds a range of image offsets and its own failed flag, while the
// chunk's flag is shared by its cursors, so the first fault is printed and later ones stay silent.
// Failing also moves the position to the end, which leaves nothing to read.
void DataChunk_Fail(DataChunk& chunk, const char* what, uint64_t imageOffset) {
  if (!chunk.failed) {
    DataFile_Error("Data file error in chunk %s: %s at offset %llu (data at %u, length %u, file of %u bytes)\n",
                   chunk.name, what, static_cast<unsigned long long>(imageOffset), chunk.offset, chunk.length,
                   chunk.imageLength);
  }
  chunk.failed = true;
}

ChunkCursor::ChunkCursor(DataChunk& chunk, uint32_t offset, uint32_t end)
    : chunk_(&chunk), begin_(offset), pos_(offset), end_(end) {
  // An end past the image is shortened without a failure; only a start past that end is a fault.
  if (end_ > chunk.imageLength) end_ = chunk.imageLength;
  if (pos_ > end_) {
    begin_ = end_;
    Fail("range outside the file", offset);
  }
}

void ChunkCursor::Fail(const char* what, uint64_t imageOffset) {
  DataChunk_Fail(*chunk_, what, imageOffset);
  failed_ = true;
  pos_ = end_;
}

bool ChunkCursor::Seek(uint32_t imageOffset) {
  if (failed_) return false;
  if (imageOffset > end_ || imageOffset < begin_) {
    Fail("seek outside the range", imageOffset);
    return false;
  }
  pos_ = imageOffset;
  return true;
}

bool ChunkCursor::Skip(uint32_t bytes) {
  if (failed_) return false;
  // Compares with what is left because pos_ + bytes could wrap in 32 bits.
  if (bytes > end_ - pos_) {
    Fail("skip past the end", static_cast<uint64_t>(pos_) + bytes);
    return false;
  }
  pos_ += bytes;
  return true;
}

uint8_t* ChunkCursor::Bytes(uint32_t size) {
  if (failed_ || size > end_ - pos_) {
    Fail("bytes past the end", pos_);
    return nullptr;
  }
  uint8_t* p = chunk_->image + pos_;
  pos_ += size;
  return p;
}

uint32_t ChunkCursor::Count(uint32_t elementSize) {
  uint32_t at = pos_;
  uint32_t count = U32();
  if (failed_) return 0;
  // The product needs 64 bits: 0x40000001 elements of 4 bytes would wrap to 4 and pass.
  if (static_cast<uint64_t>(count) * elementSize > end_ - pos_) {
    Fail("count larger than its data", at);
    return 0;
  }
  return count;
}

const char* ChunkCursor::String(uint32_t imageOffset) {
  if (failed_ || imageOffset == 0) return nullptr;
  if (imageOffset >= chunk_->imageLength) {
    Fail("string offset outside the file", imageOffset);
    return nullptr;
  }
  const char* text = reinterpret_cast<const char*>(chunk_->image + imageOffset);
  // The search is bounded by the image end, not end_, so a text may lie outside the cursor's
  // range.
  if (!memchr(text, 0, chunk_->imageLength - imageOffset)) {
    Fail("string without terminator", imageOffset);
    return nullptr;
  }
  return text;
}

uint8_t* ChunkCursor::Range(uint32_t imageOffset, uint32_t size) {
  if (failed_) return nullptr;
  if (imageOffset > chunk_->imageLength || size > chunk_->imageLength - imageOffset) {
    Fail("record outside the file", imageOffset);
    return nullptr;
  }
  return chunk_->image + imageOffset;
}

ChunkCursor ChunkCursor::At(uint32_t imageOffset, uint32_t minSize) {
  bool inside = Range(imageOffset, minSize) != nullptr;  // reports when outside
  // Range has already failed this cursor. The empty range at the image end passes the constructor
  // without a second fault, so the failed flag is set by hand below.
  ChunkCursor sub(*chunk_, inside ? imageOffset : chunk_->imageLength, chunk_->imageLength);
  if (!inside) {
    sub.failed_ = true;
  }
  return sub;
}
