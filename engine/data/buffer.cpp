// buffer.cpp -- the byte buffer: storage and alignment, cursor movement, the
// typed little-endian items with the end rules of fixed, grow and wrap
// buffers, peek and poke, raw transfers, and resizing; the fast kind.
// Block operations (copy, fill, files, digests, Base64, zlib, surfaces) are
// in buffer_blocks.cpp.
#include "engine/data/buffer.h"

#include <atomic>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"

namespace {

// Low 9 bits rounded up to a power of two: 0-1 give 1, 257-511 give 512.
int32_t RoundAlignment(int alignment) {
  // An alignment of 3 gives 4. 512 has no low bits set, so it gives 1. The result must be a power
  // of two, because AlignAddress and AlignCursor use it as a bit mask.
  int a = alignment & 0x1FF;
  int32_t p = 1;
  while (p < a) p <<= 1;
  return p;
}

// Rounds the address up, for example 0x1003 with alignment 16 to 0x1010. It moves by at most
// alignment - 1 bytes, which the extra bytes requested in Allocate cover.
uint8_t* AlignAddress(void* storage, int32_t alignment) {
  auto address = reinterpret_cast<uintptr_t>(storage);
  uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
  return reinterpret_cast<uint8_t*>((address + mask) & ~mask);
}

// Rests on the order of the enum values. buffer_f16 has a size in SizeOf but no case in Encode or
// Decode, so it is kept out here.
bool Supported(eBuffer_Type type) { return type >= buffer_u8 && type <= buffer_text && type != buffer_f16; }

// Shifting instead of copying memory fixes the byte order whatever the host's is: 0x1234 with n =
// 2 is stored as 34 12.
void PutLE(uint8_t* out, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint64_t GetLE(const uint8_t* in, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(in[i]) << (8 * i);
  return v;
}

void SetResult(RValue* result, double d) {
  FREE_RValue(result);
  RValue_SetReal(result, d);
}

// Floor modulo of a 64-bit value into 0..m-1.
int64_t Mod(int64_t v, int64_t m) {
  // The % operator keeps the sign of the dividend, so -3 % 4 is -3 and the correction makes it 1.
  // Seek needs this for backward turns.
  int64_t r = v % m;
  return r < 0 ? r + m : r;
}

// The bytes of one item: fixed types in item[], strings pointing at their
// text (with the terminator for string, without for text).
struct Item {
  uint8_t item[8];
  // Points into the object itself, so a copied Item would still refer to the old one's array. For
  // strings it borrows the text of the RValue, which must outlive the Item.
  const uint8_t* bytes = item;
  int length = 0;
};

// Encodes value as type; false for an unsupported type.
inline bool Encode(eBuffer_Type type, RValue* value, Item* out) {
  out->bytes = out->item;
  out->length = SizeOf(type);
  switch (type) {
    case buffer_u8:
    case buffer_s8:
      // Narrowing keeps the low byte: an integer of 300 is stored as 44, and -1 as 255 for both
      // types.
      out->item[0] = static_cast<uint8_t>(QXGetInt32(value, 0));
      return true;
    case buffer_u16:
      PutLE(out->item, QXGetUint32(value, 0), 2);
      return true;
    case buffer_s16:
      PutLE(out->item, static_cast<uint32_t>(QXGetInt32(value, 0)), 2);
      return true;
    case buffer_u32:
      PutLE(out->item, QXGetUint32(value, 0), 4);
      return true;
    case buffer_s32:
      PutLE(out->item, static_cast<uint32_t>(QXGetInt32(value, 0)), 4);
      return true;
    case buffer_f32: {
      float f = QXGetFloat(value, 0);
      uint32_t bits;
      memcpy(&bits, &f, sizeof bits);
      PutLE(out->item, bits, 4);
      return true;
    }
    case buffer_f64: {
      double d = QXGetReal(value, 0);
      uint64_t bits;
      memcpy(&bits, &d, sizeof bits);
      PutLE(out->item, bits, 8);
      return true;
    }
    case buffer_bool:
      out->item[0] = QXGetBool(value, 0) ? 1 : 0;
      return true;
    case buffer_u64:
      PutLE(out->item, static_cast<uint64_t>(QXGetInt64(value, 0)), 8);
      return true;
    case buffer_string:
    case buffer_text: {
      const char* text = QXGetString(value, 0);
      if (!text) text = "";
      out->bytes = reinterpret_cast<const uint8_t*>(text);
      size_t n = strlen(text) + (type == buffer_string ? 1 : 0);
      // Checked while still a size_t, so that the cast to int below cannot lose bits.
      if (n > static_cast<size_t>(kMaxBufferSize)) return false;
      out->length = static_cast<int>(n);
      return true;
    }
    default:
      return false;
  }
}

// The value of a fixed-size item read as type.
void Decode(eBuffer_Type type, const uint8_t* in, RValue* result) {
  FREE_RValue(result);
  // Sets the kind to real, which the two float cases rely on as they fill in val alone. The
  // integer cases replace the kind.
  RValue_SetReal(result, 0);
  uint64_t bits = GetLE(in, SizeOf(type));
  auto int32 = [&](int32_t v) {
    result->v64 = 0;
    result->v32 = v;
    result->kind = VALUE_INT32;
  };
  switch (type) {
    case buffer_u8:
    case buffer_bool: int32(static_cast<uint8_t>(bits)); break;
    case buffer_s8: int32(static_cast<int8_t>(bits)); break;
    case buffer_u16: int32(static_cast<uint16_t>(bits)); break;
    case buffer_s16: int32(static_cast<int16_t>(bits)); break;
    case buffer_s32: int32(static_cast<int32_t>(static_cast<uint32_t>(bits))); break;
    case buffer_u32:
    case buffer_u64:
      // A u32 is widened without its sign, so 0xFFFFFFFF reads as 4294967295. A u64 keeps its
      // bits, so values from 2^63 up read as negative.
      result->v64 = type == buffer_u32 ? static_cast<int64_t>(static_cast<uint32_t>(bits)) : static_cast<int64_t>(bits);
      result->kind = VALUE_INT64;
      break;
    case buffer_f32: {
      uint32_t b = static_cast<uint32_t>(bits);
      float f;
      memcpy(&f, &b, sizeof f);
      result->val = f;
      break;
    }
    case buffer_f64: memcpy(&result->val, &bits, sizeof bits); break;
    default: break;
  }
}

uint64_t NextSerial() {
  // The first serial is 1, which leaves 0 free to mean "no buffer" in queued events. The counter
  // is atomic, so buffers made on different threads still get different serials.
  static std::atomic<uint64_t> s_serial{0};
  return ++s_serial;
}

}  // namespace

int SizeOf(int type) {
  switch (type) {
    case buffer_u8:
    case buffer_s8:
    case buffer_bool: return 1;
    case buffer_u16:
    case buffer_s16:
    case buffer_f16: return 2;
    case buffer_u32:
    case buffer_s32:
    case buffer_f32: return 4;
    case buffer_f64:
    case buffer_u64: return 8;
    // Strings and texts land here: their length depends on the value, so callers must handle them
    // apart from the fixed sizes.
    default: return 0;
  }
}

int GetPOW2Alignment(int n) {
  int p = 1;
  while (p < n && p < 1024) p <<= 1;
  return p;
}

IBuffer::IBuffer() : m_Serial(NextSerial()) {
  // Must come before any use of the scratch value, since Write(const char*) and the destructor
  // free what it holds.
  RValue_SetUndefined(&m_Scratch);
  Allocate(0);
}

IBuffer::IBuffer(int size, eBuffer_Format kind, int alignment) : m_Serial(NextSerial()) {
  RValue_SetUndefined(&m_Scratch);
  m_Type = kind;
  m_Alignment = RoundAlignment(alignment);
  // A size that cannot be held, or a block the system refuses, leaves an
  // empty buffer; the buffer table refuses such sizes before this.
  if (size < 0 || size > kMaxBufferSize || !Allocate(size)) Allocate(0);
}

// Adopts a block instead of allocating one. The data stays at the address given, whatever the
// alignment. With owns set, the destructor and Resize release it through MEM_FREE, so it must come
// from the matching allocator.
IBuffer::IBuffer(void* data, int size, eBuffer_Format kind, int alignment, bool owns) : m_Serial(NextSerial()) {
  RValue_SetUndefined(&m_Scratch);
  m_Type = kind;
  m_Alignment = RoundAlignment(alignment);
  m_pStorage = data;
  m_pData = static_cast<uint8_t*>(data);
  m_Size = size < 0 || !data ? 0 : size;
  m_AllocatedSize = static_cast<uint32_t>(m_Size);
  m_UsedSize = m_Size;
  m_OwnsStorage = owns;
}

IBuffer::~IBuffer() {
  FREE_RValue(&m_Scratch);
  // Frees the address that was allocated, as m_pData may lie some bytes further on.
  if (m_OwnsStorage) MEM_FREE(m_pStorage);
}

// Does not release the previous block: Resize keeps hold of that itself. Members change only once
// the allocation has succeeded, so a failure leaves the buffer as it was.
bool IBuffer::Allocate(int size) {
  uint32_t bytes = static_cast<uint32_t>(size) + static_cast<uint32_t>(m_Alignment);
  void* storage = MEM_ALLOC_CLEAR(bytes);
  if (!storage) return false;
  m_AllocatedSize = bytes;
  m_pStorage = storage;
  m_pData = AlignAddress(m_pStorage, m_Alignment);
  m_Size = size;
  m_UsedSize = size;
  m_OwnsStorage = true;
  return true;
}

// Moves the contents to a new block, so pointers taken from m_pData earlier no longer point at the
// buffer's bytes. A block the buffer did not own is left to its owner, and the buffer owns the new
// one.
bool IBuffer::Resize(int size) {
  if (size < 0 || size > kMaxBufferSize) return false;
  void* oldStorage = m_pStorage;
  uint8_t* oldData = m_pData;
  int32_t oldSize = m_Size;
  bool ownedOld = m_OwnsStorage;
  int32_t used = m_UsedSize;
  if (!Allocate(size)) return false;
  if (oldData && oldSize > 0 && size > 0) memcpy(m_pData, oldData, static_cast<size_t>(oldSize < size ? oldSize : size));
  if (ownedOld) MEM_FREE(oldStorage);
  // A cursor exactly at the new size goes back to the start too: after cutting 16 bytes to 8, a
  // cursor of 8 becomes 0 while 7 stays.
  if (m_Cursor >= m_Size) {
    m_Cursor = 0;
    m_WrapOffset = 0;
  }
  // Allocate has just marked the whole block as used, so the old mark is put back, raised to the
  // cursor and cut to the size. With 10 bytes used, resizing from 16 to 32 keeps 10, and to 8
  // gives 8.
  if (used < m_Cursor) used = m_Cursor;
  m_UsedSize = used < m_Size ? used : m_Size;
  return true;
}

bool IBuffer::GrowToFit(int64_t end) {
  if (end <= m_Size) return true;
  if (end > kMaxBufferSize) return false;
  // Doubling starts from 1 for an empty buffer, since doubling 0 would never end. A size of 10
  // that must hold 35 bytes goes 20, 40. The cap below still covers end, which was checked against
  // the same limit.
  int64_t size = m_Size > 0 ? m_Size : 1;
  while (size < end) size *= 2;
  if (size > kMaxBufferSize) size = kMaxBufferSize;
  return Resize(static_cast<int>(size));
}

// Forces an offset onto an existing byte. An empty buffer also gives 0, where there is no byte, so
// the caller has to check the size as well.
int32_t IBuffer::ClampOffset(int offset) const {
  if (offset < 0 || m_Size <= 0) return 0;
  return offset < m_Size ? offset : m_Size - 1;
}

// A negative size means everything up to the end. In a buffer of 10 bytes, from 7 with size 5
// gives 3.
int32_t IBuffer::CutSize(int32_t from, int size) const {
  int32_t left = m_Size - from;
  if (left <= 0) return 0;
  return size < 0 || size > left ? left : size;
}

// The mark only rises here. Reads of strings stop at it, so a write that left it behind would hide
// its text from them.
void IBuffer::CoverUsed(int64_t end) {
  if (end > m_Size) end = m_Size;
  if (end > m_UsedSize) m_UsedSize = static_cast<int32_t>(end);
}

int IBuffer::Seek(eBuffer_Seek base, int offset) {
  switch (base) {
    case buffer_seek_start:
      // The cursor is not held to the size: it may lie past the end, and a later write then grows
      // the buffer, folds the cursor or is refused, depending on the kind.
      m_Cursor = offset > 0 ? offset : 0;
      m_WrapOffset = 0;
      break;
    case buffer_seek_relative: {
      int64_t c = static_cast<int64_t>(m_Cursor) + offset;
      // With size 10 and alignment 4, moving by -5 from 2 gives c = -3 and turns = -1, so the
      // cursor becomes 7. The wrap offset goes from 0 to 2, and 7 + 2 agrees with -3 modulo 4.
      if (m_Type == buffer_wrap && m_Size > 0) {
        // Each whole turn around the buffer moves the stream position by
        // the size; the wrap offset keeps that modulo the alignment.
        int64_t turns = c >= 0 ? c / m_Size : -((-c + m_Size - 1) / m_Size);
        // Reducing turns modulo the alignment first keeps the product small and makes it
        // non-negative for backward moves.
        m_WrapOffset = static_cast<int32_t>(Mod(m_WrapOffset + Mod(turns, m_Alignment) * m_Size, m_Alignment));
        c -= turns * m_Size;
      } else {
        if (c < 0) c = 0;
        if (c > INT32_MAX) c = INT32_MAX;
      }
      m_Cursor = static_cast<int32_t>(c);
      break;
    }
    case buffer_seek_end: {
      // The offset counts back from the end: 3 in a buffer of 10 gives 7, and 20 gives 0. A
      // negative offset is taken as the end itself.
      int o = offset > 0 ? offset : 0;
      m_Cursor = m_Size - (o < m_Size ? o : m_Size);
      m_WrapOffset = 0;
      break;
    }
    default:
      break;
  }
  return m_Cursor;
}

// Aligns the position in the endless stream, cursor plus wrap offset, not the cursor alone. With
// size 6, alignment 4 and cursor 5, c is 8; one turn makes the wrap offset 2 and the cursor 2,
// whose sum is again a multiple of 4. False means a wrap buffer without bytes. For other kinds the
// cursor may end past the size, which callers test.
bool IBuffer::AlignCursor() {
  int64_t a = m_Alignment;  // a power of two
  int64_t c = ((static_cast<int64_t>(m_Cursor) + m_WrapOffset + a - 1) & ~(a - 1)) - m_WrapOffset;
  if (m_Type == buffer_wrap && c >= m_Size) {
    if (m_Size <= 0) return false;
    int64_t turns = c / m_Size;
    m_WrapOffset = static_cast<int32_t>(Mod(m_WrapOffset + Mod(turns, a) * m_Size, a));
    c -= turns * m_Size;
  }
  m_Cursor = static_cast<int32_t>(c > INT32_MAX ? INT32_MAX : c);
  return true;
}

// The caller has made room first: nothing is checked here. A wrap buffer must have a cursor below
// the size on entry.
void IBuffer::StoreBytes(const uint8_t* bytes, int n) {
  if (m_Type != buffer_wrap) {
    memcpy(m_pData + m_Cursor, bytes, static_cast<size_t>(n));
    m_Cursor += n;
  } else {
    for (int i = 0; i < n; ++i) {
      m_pData[m_Cursor++] = bytes[i];
      if (m_Cursor >= m_Size) {
        m_Cursor = 0;
        m_WrapOffset = (m_WrapOffset + m_Size) % m_Alignment;
        // Once the end has been passed the cursor is small again, and CoverUsed alone would miss
        // the bytes written before the turn.
        m_UsedSize = m_Size;
      }
    }
  }
  CoverUsed(m_Cursor);
}

void IBuffer::LoadBytes(uint8_t* bytes, int n) {
  if (m_Type != buffer_wrap) {
    memcpy(bytes, m_pData + m_Cursor, static_cast<size_t>(n));
    m_Cursor += n;
    return;
  }
  for (int i = 0; i < n; ++i) {
    bytes[i] = m_pData[m_Cursor++];
    if (m_Cursor >= m_Size) {
      m_Cursor = 0;
      m_WrapOffset = (m_WrapOffset + m_Size) % m_Alignment;
    }
  }
}

// Returns 0 when written, -1 for a type or value that cannot be encoded, else what NoRoom gives.
// Alignment comes before the room check, so a refused write can still have moved the cursor.
int IBuffer::Write(eBuffer_Type type, RValue* value) {
  if (!Supported(type)) return -1;
  if (!AlignCursor()) return NoRoom();
  // The common case first: a number item that fits before the end.
  if (m_Type != buffer_wrap && type != buffer_string && type != buffer_text && m_Cursor >= 0 &&
      static_cast<int64_t>(m_Cursor) + SizeOf(type) <= m_Size) {
    Item item;
    // The result can be ignored: Supported has passed and the two text types, the other way to
    // fail, are excluded above.
    Encode(type, value, &item);
    uint8_t* at = m_pData + m_Cursor;
    switch (item.length) {  // fixed lengths let the copies inline
      case 1: at[0] = item.item[0]; break;
      case 2: memcpy(at, item.item, 2); break;
      case 4: memcpy(at, item.item, 4); break;
      default: memcpy(at, item.item, 8); break;
    }
    m_Cursor += item.length;
    if (m_Cursor > m_UsedSize) m_UsedSize = m_Cursor;
    return 0;
  }
  // Needed for an empty buffer_text: its length is 0, so the end test below would accept it at the
  // very end of a full buffer.
  if (m_Cursor >= m_Size && m_Type != buffer_grow && m_Type != buffer_wrap) return NoRoom();
  Item item;
  if (!Encode(type, value, &item)) return -1;
  int64_t end = static_cast<int64_t>(m_Cursor) + item.length;
  if (end > m_Size) {
    if (m_Type == buffer_grow) {
      if (!GrowToFit(end)) return NoRoom();
    } else if (m_Type != buffer_wrap) {
      return NoRoom();
    }
  }
  StoreBytes(item.bytes, item.length);
  return 0;
}

// The result must already hold a valid value, because it is freed first. Reading at the end gives
// -3.0 as the result and -1 as the return value.
int IBuffer::Read(eBuffer_Type type, RValue* result) {
  SetResult(result, 0.0);
  if (!Supported(type)) {
    // An unsupported type is still stepped over by its size, so an f16 moves the cursor by 2 and
    // yields 0.
    int64_t c = static_cast<int64_t>(m_Cursor) + SizeOf(type);
    m_Cursor = static_cast<int32_t>(c > INT32_MAX ? INT32_MAX : c);
    return -1;
  }
  if (!AlignCursor() || m_Cursor >= m_Size) {
    SetResult(result, -3.0);
    return -1;
  }
  if (type == buffer_string || type == buffer_text) {
    // Text written without a terminator ends at the used mark. The search does not go round the
    // end, even in a wrap buffer.
    int32_t limit = m_UsedSize < m_Size ? m_UsedSize : m_Size;
    int32_t end = m_Cursor;
    while (end < limit && m_pData[end] != 0) ++end;
    int32_t n = end > m_Cursor ? end - m_Cursor : 0;
    if (!Text_Allow(static_cast<uint64_t>(n), "buffer_read")) {
      // Passed over as a read would, so a loop of reads goes on.
      QXCreateString(result, "");
      int64_t c = static_cast<int64_t>(m_Cursor) + n + 1;
      m_Cursor = static_cast<int32_t>(c > INT32_MAX ? INT32_MAX : c);
      return -1;
    }
    char* text = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(n) + 1));
    if (!text) {
      dbg_csol->Output("buffer_read: not enough memory for a text of %d bytes\n", n);
      return -1;
    }
    if (n > 0) memcpy(text, m_pData + m_Cursor, static_cast<size_t>(n));
    text[n] = '\0';
    QXCreateString(result, text);
    MEM_FREE(text);
    // The extra 1 steps over the terminator: "abc" read from 0 leaves the cursor at 4. When the
    // text stopped at the limit instead, the cursor lands one past it.
    int64_t c = static_cast<int64_t>(m_Cursor) + n + 1;
    m_Cursor = static_cast<int32_t>(c > INT32_MAX ? INT32_MAX : c);
    return 0;
  }
  int n = SizeOf(type);
  if (static_cast<int64_t>(m_Cursor) + n > m_Size) {
    if (m_Type != buffer_wrap) {
      SetResult(result, -3.0);
      return -1;
    }
    // The item straddles the end: with size 10 and alignment 1, a u32 at 8 takes bytes 8, 9, 0 and
    // 1 and leaves the cursor at 2.
    uint8_t item[8];
    LoadBytes(item, n);
    Decode(type, item, result);
    return 0;
  }
  Decode(type, m_pData + m_Cursor, result);
  // In a wrap buffer the cursor may now equal the size. The next AlignCursor or raw transfer
  // brings it round.
  m_Cursor += n;
  return 0;
}

// Neither aligns nor moves the cursor. An offset out of range leaves result untouched, unlike
// Read, so the caller should set a default beforehand.
void IBuffer::Peek(int offset, eBuffer_Type type, RValue* result) {
  if (offset < 0 || m_Size <= 0 || type < buffer_u8 || type > buffer_text) return;
  int n = SizeOf(type);
  int64_t at = offset;
  if (m_Type == buffer_wrap) {
    at %= m_Size;
  } else if (at + n > m_Size) {
    return;
  }
  if (!Supported(type) || n == 0) {  // f16, string and text
    SetResult(result, 0.0);
    return;
  }
  uint8_t item[8];
  for (int i = 0; i < n; ++i) item[i] = m_pData[(at + i) % m_Size];
  Decode(type, item, result);
}

// Ignores what does not fit: a u32 at 1 in a 4-byte buffer changes nothing, and a grow buffer is
// not enlarged. The cursor stays, but the used mark may rise.
void IBuffer::Poke(int offset, eBuffer_Type type, RValue* value) {
  if (offset < 0 || m_Size <= 0 || !Supported(type)) return;
  Item item;
  if (!Encode(type, value, &item)) return;
  int64_t at = offset;
  if (m_Type == buffer_wrap) {
    at %= m_Size;
    for (int i = 0; i < item.length; ++i) m_pData[(at + i) % m_Size] = item.bytes[i];
  } else {
    if (at + item.length > m_Size) return;
    if (item.length > 0) memcpy(m_pData + at, item.bytes, static_cast<size_t>(item.length));
  }
  CoverUsed(at + item.length);
}

int IBuffer::Write(const char* text) {
  FREE_RValue(&m_Scratch);
  // A null text goes out as the byte 4 and a terminator, which differs from the lone terminator of
  // an empty text.
  QXCreateString(&m_Scratch, text ? text : "\x04");
  int r = Write(buffer_string, &m_Scratch);
  FREE_RValue(&m_Scratch);
  RValue_SetUndefined(&m_Scratch);
  return r;
}

// Gives the caller a copy of its own, or null when Read left a number in the scratch value, as it
// does at the end of the buffer.
char* IBuffer::ReadString() {
  Read(buffer_string, &m_Scratch);
  char* copy = nullptr;
  if (RValue_Kind(&m_Scratch) == VALUE_STRING && m_Scratch.pRefString)
    copy = QXStrDup(m_Scratch.pRefString->m_thing);
  FREE_RValue(&m_Scratch);
  RValue_SetUndefined(&m_Scratch);
  return copy;
}

bool IBuffer::ReadS32(int32_t* out) {
  RValue v;
  // Read frees the old content of its result, so the local must be given a valid kind first. On
  // failure *out keeps its value.
  RValue_SetUndefined(&v);
  if (Read(buffer_s32, &v) != 0) return false;
  *out = v.v32;
  return true;
}

namespace {

// The byte count of size * count, or -1 when it is not a usable length.
int64_t RawLength(const void* data, int size, int count) {
  if (!data || size <= 0 || count <= 0) return -1;
  // Multiplied in 64 bits, so a product too large for int is caught below instead of overflowing.
  int64_t n = static_cast<int64_t>(size) * count;
  return n > INT32_MAX ? -1 : n;
}

}  // namespace

// Returns bytes, not items, and does not align the cursor. A grow buffer takes all or nothing. A
// fixed one takes what fits: 5 bytes at 8 in a buffer of 10 store 2.
int IBuffer::Write(const void* data, int size, int count) {
  int64_t n = RawLength(data, size, count);
  if (n < 0 || m_Cursor < 0) return 0;
  int64_t end = static_cast<int64_t>(m_Cursor) + n;
  if (m_Type == buffer_grow) {
    if (end > m_Size && !GrowToFit(end)) return NoRoom(), 0;
  } else if (m_Type == buffer_wrap) {
    if (m_Size <= 0) return 0;
    // A seek from the start or an earlier read may have left the cursor at or past the size, where
    // StoreBytes would write outside the block.
    if (m_Cursor >= m_Size) m_Cursor %= m_Size;
  } else {
    if (m_Cursor >= m_Size) {
      if (n > 0) NoRoom();
      return 0;
    }
    if (end > m_Size) {
      n = m_Size - m_Cursor;
      NoRoom();
    }
  }
  StoreBytes(static_cast<const uint8_t*>(data), static_cast<int>(n));
  return static_cast<int>(n);
}

// Ends at the size, not at the used mark, and returns a short count there. A wrap buffer delivers
// the full count, repeating its bytes when asked for more than it holds.
int IBuffer::Read(void* data, int size, int count) {
  int64_t n = RawLength(data, size, count);
  if (n < 0 || m_Cursor < 0) return 0;
  if (m_Type == buffer_wrap) {
    if (m_Size <= 0) return 0;
    if (m_Cursor >= m_Size) m_Cursor %= m_Size;
  } else {
    if (m_Cursor >= m_Size) return 0;
    if (static_cast<int64_t>(m_Cursor) + n > m_Size) n = m_Size - m_Cursor;
  }
  LoadBytes(static_cast<uint8_t*>(data), static_cast<int>(n));
  return static_cast<int>(n);
}

// ---- the fast kind ----

int Buffer_Fast::Write(eBuffer_Type type, RValue* value) {
  // This kind handles single bytes alone: other types are counted and refused with -4, and the
  // cursor does not move.
  if (type != buffer_u8) {
    ++m_WritesRefused;
    return -4;
  }
  if (m_Cursor < 0 || m_Cursor >= m_Size) return NoRoom();
  m_pData[m_Cursor++] = static_cast<uint8_t>(QXGetInt32(value, 0));
  return 0;
}

int Buffer_Fast::Read(eBuffer_Type type, RValue* result) {
  FREE_RValue(result);
  RValue_SetReal(result, 0);
  if (type != buffer_u8) return -4;
  // The end is told by -2 with a result of 0, where IBuffer::Read gives -1 and -3.0.
  if (m_Cursor < 0 || m_Cursor >= m_Size) return -2;
  // The byte is returned as a real, while IBuffer::Read returns it as an int32.
  result->val = m_pData[m_Cursor++];
  return 0;
}

// Sets the result to 0 for a wrong type or offset, where IBuffer::Peek can leave it as it was.
void Buffer_Fast::Peek(int offset, eBuffer_Type type, RValue* result) {
  FREE_RValue(result);
  RValue_SetReal(result, 0);
  if (type == buffer_u8 && offset >= 0 && offset < m_Size) result->val = m_pData[offset];
}

void Buffer_Fast::Poke(int offset, eBuffer_Type type, RValue* value) {
  if (type == buffer_u8 && offset >= 0 && offset < m_Size) m_pData[offset] = static_cast<uint8_t>(QXGetInt32(value, 0));
}
