// buffer.h -- the engine's byte buffer: a block with a cursor, an end rule
// by kind (fixed, grow, wrap), an alignment applied before each typed item,
// and typed little-endian reads and writes of script values. The typed
// items built so far are s32, f64, string and u64.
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

class IBuffer {
 public:
  // An empty grow buffer (size 0, alignment 1).
  IBuffer();
  // A zero-filled owned block of size bytes; alignment is cut to its low 9
  // bits and rounded up to a power of two (1 to 512).
  IBuffer(int size, eBuffer_Format kind, int alignment);
  // Over existing memory at data; owns says whether destruction frees it.
  IBuffer(void* data, int size, eBuffer_Format kind, int alignment, bool owns);
  virtual ~IBuffer();
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  // Aligns the cursor and writes value as one item of type: 0 on success,
  // -1 for a type not handled, -2 when a fixed buffer has no room.
  virtual int Write(eBuffer_Type type, RValue* value);
  // Aligns the cursor and reads one item of type into result: 0 on success;
  // -1 with the number -3 in result at or beyond the end.
  virtual int Read(eBuffer_Type type, RValue* result);
  // Reads an s32 item; false at the end of the data.
  bool ReadS32(int32_t* out);
  // Moves the cursor; returns the new cursor.
  virtual int Seek(eBuffer_Seek base, int offset);
  // Resizes the block to size bytes (kept bytes copied, the rest zeroed).
  // A negative size, one above kMaxBufferSize or a failed allocation is
  // refused: false, and the buffer stays as it was.
  virtual bool Resize(int size);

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

  // Writes bytes offset..offset+size (size below 0: to the end) as the whole
  // save-area file of name; true only when every byte reached the file.
  virtual bool Save(const char* name, int offset, int size);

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
  bool m_OwnsStorage = true;

 protected:
  // A grow buffer doubles its size (from at least 1) until end fits; false
  // when that would pass kMaxBufferSize or the allocation fails.
  bool GrowToFit(int64_t end);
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
};

// The standard buffer: the operations above as they stand.
class Buffer_Standard : public IBuffer {
 public:
  using IBuffer::IBuffer;
};
