// buffer.h -- the engine's byte buffer: a block with a cursor, an end rule
// by kind (fixed, grow, wrap, fast), an alignment applied before each typed
// item, typed little-endian reads and writes of script values, and the block
// operations (peek, poke, fill, copy, digests, Base64, zlib, files, surfaces).
// Every access stays inside the buffer's size.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

enum eBuffer_Format : int32_t {
  buffer_fixed = 0,
  buffer_grow = 1,
  buffer_wrap = 2,
  buffer_fast = 3,
  buffer_vbuffer = 4,
  buffer_network = 5,
};

enum eBuffer_Type : int32_t {
  buffer_u8 = 1,
  buffer_s8 = 2,
  buffer_u16 = 3,
  buffer_s16 = 4,
  buffer_u32 = 5,
  buffer_s32 = 6,
  buffer_f16 = 7,
  buffer_f32 = 8,
  buffer_f64 = 9,
  buffer_bool = 10,
  buffer_string = 11,
  buffer_u64 = 12,
  buffer_text = 13,
};

enum eBuffer_Seek : int32_t {
  buffer_seek_start = 0,
  buffer_seek_relative = 1,
  buffer_seek_end = 2,
};

// The largest size a buffer takes: its block (size + alignment) and every
// offset into it stay within int32.
constexpr int32_t kMaxBufferSize = INT32_MAX - 1024;
// The most bytes a decompression produces; a stream that inflates to more
// is refused rather than allowed to take the memory.
constexpr int64_t kMaxInflatedSize = int64_t{256} << 20;

// The byte size of a type: 1, 2, 4 or 8 for types 1 to 12 (0 for a string),
// 0 for text and anything else.
int SizeOf(int type);
// The alignment rounding without the 9-bit cut: 1, 2, 4 ... 512, and 1024
// for anything above 512.
int GetPOW2Alignment(int n);

class IBuffer {
 public:
  // An empty grow buffer (size 0, alignment 1).
  IBuffer();
  // A zero-filled owned block of size bytes; alignment is cut to its low 9
  // bits and rounded up to a power of two (1 to 512). A size below 0 or above
  // kMaxBufferSize gives an empty buffer.
  IBuffer(int size, eBuffer_Format kind, int alignment);
  // Over existing memory at data; owns says whether destruction frees it.
  IBuffer(void* data, int size, eBuffer_Format kind, int alignment, bool owns);
  virtual ~IBuffer();
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  // Aligns the cursor and writes value as one item of type: 0 on success,
  // -1 for an unsupported type (f16, or outside 1..13), -2 when there is no
  // room (a fixed buffer's end, or growth past kMaxBufferSize).
  virtual int Write(eBuffer_Type type, RValue* value);
  // Aligns the cursor and reads one item of type into result: 0 on success;
  // -1 with the number -3 in result at or beyond the end, -1 with 0 for an
  // unsupported type.
  virtual int Read(eBuffer_Type type, RValue* result);
  // Moves the cursor; returns the new cursor.
  virtual int Seek(eBuffer_Seek base, int offset);
  // Reads and writes at an absolute offset, without alignment and without
  // moving the cursor. Outside the buffer (or a negative offset) nothing
  // happens and the result stays as it was; a wrap buffer takes the offset
  // modulo its size and runs around its end. Poke never grows the buffer.
  virtual void Peek(int offset, eBuffer_Type type, RValue* result);
  virtual void Poke(int offset, eBuffer_Type type, RValue* value);
  // Writes bytes offset..offset+size (size below 0: to the end) as the whole
  // save-area file of name; true only when every byte reached the file.
  virtual bool Save(const char* name, int offset, int size);
  // Reads the file of name (save area first, then the bundle; never a URL)
  // and copies size bytes from srcOffset (size below 0: all) to dstOffset.
  // A grow buffer (or one of size 0) grows to take them. False when the file
  // cannot be read or nothing could be placed.
  virtual bool Load(const char* name, int srcOffset, int size, int dstOffset);
  // Load and Save with a block in memory in place of a file: the range as a
  // new memory-manager block the caller frees (its length in *length), and
  // a block placed as Load places a file.
  uint8_t* SaveToFileInMemory(int offset, int size, int* length);
  bool LoadFromFileInMemory(const uint8_t* data, int length, int srcOffset, int size, int dstOffset);
  // The Base64 text of a range (offset clamped, size below 0: all) as a
  // string in result.
  virtual void Base64encode(RValue* result, int offset, int size);
  // Decodes Base64 text up to its first character outside the alphabet
  // (padding included) into a zero-filled block of length * 3 / 4 + 4 bytes
  // and copies size bytes of it (below 0: the decoded bytes) to dstOffset,
  // growing a grow buffer. False when the copy fails or the text is too long
  // for a buffer.
  virtual bool Base64decode(const char* text, int dstOffset, int size);
  // Lower-case hexadecimal MD5 (32 digits) and SHA-1 (40 digits) of a range
  // (size below 0: all; a wrap buffer runs around its end) as a string in
  // result; an empty buffer leaves result untouched.
  virtual void MD5(RValue* result, int offset, int size);
  virtual void SHA1(RValue* result, int offset, int size);
  // Resizes the block to size bytes (kept bytes copied, the rest zeroed).
  // A negative size, one above kMaxBufferSize or a failed allocation is
  // refused: false, and the buffer stays as it was.
  virtual bool Resize(int size);
  // Copies size bytes from offset of this buffer to destination at
  // dstOffset (grow and wrap rules of both kinds); the end position in the
  // destination, or -1 when nothing could be copied.
  virtual int Copy(int offset, int size, IBuffer* destination, int dstOffset);
  // Fills a range (size below 0: all) with value encoded as type, one
  // element at each multiple of stride (below 1: the alignment); with
  // zeroGaps the bytes between elements are zeroed.
  virtual void Fill(int offset, int size, eBuffer_Type type, RValue* value, int stride, bool zeroGaps);
  // zlib form (default level) of a range in a new memory-manager block the
  // caller frees, its length in *outLength; null for an empty range.
  virtual uint8_t* Compress(int offset, int size, int* outLength);
  // Inflates bytes 0 to the used size into a new block the caller frees;
  // null when the data is not a complete zlib stream or would inflate to
  // more than limit bytes.
  virtual uint8_t* Decompress(int* outLength, int64_t limit = kMaxInflatedSize);

  // Reads an s32 item; false at the end of the data.
  bool ReadS32(int32_t* out);
  // Writes text as a string item (null writes the one-byte text "\x04").
  int Write(const char* text);
  // Reads a string item; a memory-manager copy of its text the caller owns,
  // or null when what was read is not a string.
  char* ReadString();

  // Raw transfer of size * count bytes at the cursor, without alignment: a
  // grow buffer grows to take a write, other kinds move only what fits
  // before the end (a wrap buffer runs on from its start). Returns the bytes
  // moved; 0 for a null pointer, a count or size of 0 or less, or a length
  // too large to hold.
  int Write(const void* data, int size, int count);
  int Read(void* data, int size, int count);

  void* m_pStorage = nullptr;
  uint32_t m_AllocatedSize = 0;
  uint8_t* m_pData = nullptr;
  int32_t m_Size = 0;
  int32_t m_Alignment = 1;
  eBuffer_Format m_Type = buffer_grow;
  int32_t m_Cursor = 0;
  int32_t m_UsedSize = 0;
  int32_t m_WrapOffset = 0;
  int32_t m_Others = 0;
  RValue m_Scratch;  // working value of the string helpers and value items
  // Writes refused (or cut short) since the buffer was made, for want of
  // room or of a kind the buffer takes: a writer of many items compares it
  // before and after.
  int64_t m_WritesRefused = 0;
  bool m_OwnsStorage = true;
  // One number per buffer ever made: holders of an id (asynchronous events)
  // tell their buffer from a later one that took over the same id.
  uint64_t m_Serial;

  // Raises the used size to cover bytes up to end.
  void CoverUsed(int64_t end);
 protected:
  // A grow buffer doubles its size (from at least 1) until end fits; false
  // when that would pass kMaxBufferSize or the allocation fails.
  bool GrowToFit(int64_t end);
  // Counts a write refused for want of room; answers its code, -2.
  int NoRoom() {
    ++m_WritesRefused;
    return -2;
  }
  // An offset clamped to 0..size-1 (0 for an empty buffer), and a size from
  // there (below 0: all) cut to what remains.
  int32_t ClampOffset(int offset) const;
  int32_t CutSize(int32_t from, int size) const;

 private:
  bool Allocate(int size);
  // Alignment and wrapping of the cursor before an item; false when a wrap
  // buffer has no bytes to wrap in.
  bool AlignCursor();
  // Copies n bytes at the cursor (wrapping on a wrap buffer) and advances.
  void StoreBytes(const uint8_t* bytes, int n);
  void LoadBytes(uint8_t* bytes, int n);
  // Hands the bytes of a digest's range to feed in order: from the start to
  // the end of the buffer, then (on a wrap buffer) on from its start, as
  // many turns as the size asks.
  void DigestFeed(int offset, int size, void (*feed)(void*, const uint8_t*, unsigned), void* context) const;
};

// The standard buffer: the operations above as they stand.
class Buffer_Standard : public IBuffer {
 public:
  using IBuffer::IBuffer;
};

// The fast kind: unsigned bytes only, no alignment and no used size.
// Write and Read answer -4 for any other type and -2 at the end.
class Buffer_Fast : public IBuffer {
 public:
  using IBuffer::IBuffer;
  int Write(eBuffer_Type type, RValue* value) override;
  int Read(eBuffer_Type type, RValue* result) override;
  void Peek(int offset, eBuffer_Type type, RValue* result) override;
  void Poke(int offset, eBuffer_Type type, RValue* value) override;
  using IBuffer::Read;
  using IBuffer::Write;
};

// The block copy behind load, copy and Base64 decoding: count bytes (below
// 0: the whole source) from srcOffset of src (srcLength bytes) to dstOffset
// of buffer. grow resizes the buffer to exactly fit; dstWraps and srcWraps
// make the copy run around the ends. The end position in the destination,
// or -1 when nothing could be placed.
int CopyMemoryToBuffer(IBuffer* buffer, const uint8_t* src, int srcLength, int srcOffset, int count, int dstOffset,
                       bool grow, bool dstWraps, bool srcWraps);
// The same into a plain block of dstLength bytes, which never grows.
int CopyMemoryToMemory(uint8_t* dst, int dstLength, const uint8_t* src, int srcLength, int srcOffset, int count,
                       int dstOffset, bool dstWraps, bool srcWraps);

// Whether a buffer file (save area, then bundle), or Base64 text, begins
// with the 20-byte record int32 "BUFF", int32 version 1, 12 further bytes.
bool GetBufferFileHeader(const char* name);
bool GetBufferFileHeaderFromBase64(const char* text);

// The length of the zero-filled block Base64 text decodes into (text length
// * 3 / 4 + 4), or -1 for no text or one too long for a buffer.
int Base64DecodedBlockLength(const char* text);
