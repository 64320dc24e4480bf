// buffer.cpp -- the byte buffer: storage and alignment, cursor movement,
// and the typed little-endian items s32, f64, string and u64 with the end
// rules of fixed, grow and wrap buffers.
#include "engine/data/buffer.h"

#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"

namespace {

// Low 9 bits rounded up to a power of two: 0-1 give 1, 257-511 give 512.
int32_t RoundAlignment(int alignment) {
  int a = alignment & 0x1FF;
  int32_t p = 1;
  while (p < a) p <<= 1;
  return p;
}

uint8_t* AlignAddress(void* storage, int32_t alignment) {
  auto address = reinterpret_cast<uintptr_t>(storage);
  uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
  return reinterpret_cast<uint8_t*>((address + mask) & ~mask);
}

// The byte count of the fixed-size items handled here; 0 for the rest.
int ItemSize(eBuffer_Type type) {
  switch (type) {
    case buffer_s32: return 4;
    case buffer_f64:
    case buffer_u64: return 8;
    default: return 0;
  }
}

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

}  // namespace

IBuffer::IBuffer() {
  RValue_SetUndefined(&m_Scratch);
  Allocate(0);
}

IBuffer::IBuffer(int size, eBuffer_Format kind, int alignment) {
  RValue_SetUndefined(&m_Scratch);
  m_Type = kind;
  m_Alignment = RoundAlignment(alignment);
  // A size that cannot be held, or a block the system refuses, leaves an
  // empty buffer; the buffer table refuses such sizes before this.
  if (size < 0 || size > kMaxBufferSize || !Allocate(size)) Allocate(0);
}

IBuffer::IBuffer(void* data, int size, eBuffer_Format kind, int alignment, bool owns) {
  RValue_SetUndefined(&m_Scratch);
  m_Type = kind;
  m_Alignment = RoundAlignment(alignment);
  m_pStorage = data;
  m_pData = static_cast<uint8_t*>(data);
  m_Size = size < 0 ? 0 : size;
  m_AllocatedSize = static_cast<uint32_t>(m_Size);
  m_UsedSize = m_Size;
  m_OwnsStorage = owns;
}

IBuffer::~IBuffer() {
  FREE_RValue(&m_Scratch);
  if (m_OwnsStorage) MEM_FREE(m_pStorage);
}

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

bool IBuffer::Resize(int size) {
  if (size < 0 || size > kMaxBufferSize) return false;
  void* oldStorage = m_pStorage;
  uint8_t* oldData = m_pData;
  int32_t oldSize = m_Size;
  bool ownedOld = m_OwnsStorage;
  int32_t used = m_UsedSize;
  if (!Allocate(size)) return false;
  if (oldData) memcpy(m_pData, oldData, static_cast<size_t>(oldSize < size ? oldSize : size));
  if (ownedOld) MEM_FREE(oldStorage);
  if (m_Cursor >= m_Size) {
    m_Cursor = 0;
    m_WrapOffset = 0;
  }
  if (used < m_Cursor) used = m_Cursor;
  m_UsedSize = used < m_Size ? used : m_Size;
  return true;
}

bool IBuffer::GrowToFit(int64_t end) {
  if (end <= m_Size) return true;
  if (end > kMaxBufferSize) return false;
  int64_t size = m_Size > 0 ? m_Size : 1;
  while (size < end) size *= 2;
  if (size > kMaxBufferSize) size = kMaxBufferSize;
  return Resize(static_cast<int>(size));
}

int32_t IBuffer::ClampOffset(int offset) const {
  if (offset < 0 || m_Size <= 0) return 0;
  return offset < m_Size ? offset : m_Size - 1;
}

int32_t IBuffer::CutSize(int32_t from, int size) const {
  int32_t left = m_Size - from;
  if (left <= 0) return 0;
  return size < 0 || size > left ? left : size;
}

int IBuffer::Seek(eBuffer_Seek base, int offset) {
  switch (base) {
    case buffer_seek_start:
      m_Cursor = offset > 0 ? offset : 0;
      m_WrapOffset = 0;
      break;
    case buffer_seek_relative: {
      int64_t c = static_cast<int64_t>(m_Cursor) + offset;
      if (m_Type == buffer_wrap && m_Size > 0) {
        while (c < 0) {
          m_WrapOffset = (m_Alignment + m_WrapOffset - m_Size % m_Alignment) % m_Alignment;
          c += m_Size;
        }
        while (c >= m_Size) {
          m_WrapOffset = (m_Size + m_WrapOffset) % m_Alignment;
          c -= m_Size;
        }
      } else {
        if (c < 0) c = 0;
        if (c > INT32_MAX) c = INT32_MAX;
      }
      m_Cursor = static_cast<int32_t>(c);
      break;
    }
    case buffer_seek_end: {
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

bool IBuffer::AlignCursor() {
  int64_t a = m_Alignment;
  int64_t c = ((static_cast<int64_t>(m_Cursor) + m_WrapOffset + a - 1) / a) * a - m_WrapOffset;
  if (m_Type == buffer_wrap && c >= m_Size) {
    if (m_Size <= 0) return false;
    while (c >= m_Size) {
      m_WrapOffset = (m_WrapOffset + m_Size) % m_Alignment;
      c -= m_Size;
    }
  }
  m_Cursor = static_cast<int32_t>(c > INT32_MAX ? INT32_MAX : c);
  return true;
}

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
      }
    }
  }
  int32_t used = m_UsedSize > m_Cursor ? m_UsedSize : m_Cursor;
  m_UsedSize = used < m_Size ? used : m_Size;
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

int IBuffer::Write(eBuffer_Type type, RValue* value) {
  if (type != buffer_s32 && type != buffer_f64 && type != buffer_string && type != buffer_u64) return -1;
  if (!AlignCursor()) return -2;
  if (m_Cursor >= m_Size && (m_Type == buffer_fixed || m_Type == buffer_vbuffer)) return -2;
  uint8_t item[8];
  const uint8_t* bytes = item;
  int n = ItemSize(type);
  switch (type) {
    case buffer_s32:
      PutLE(item, static_cast<uint32_t>(QXGetInt32(value, 0)), 4);
      break;
    case buffer_f64: {
      double d = QXGetReal(value, 0);
      uint64_t bits;
      memcpy(&bits, &d, sizeof bits);
      PutLE(item, bits, 8);
      break;
    }
    case buffer_u64:
      PutLE(item, static_cast<uint64_t>(QXGetInt64(value, 0)), 8);
      break;
    default: {
      const char* text = QXGetString(value, 0);
      if (!text) text = "";
      bytes = reinterpret_cast<const uint8_t*>(text);
      n = static_cast<int>(strlen(text)) + 1;
      break;
    }
  }
  int64_t end = static_cast<int64_t>(m_Cursor) + n;
  if (end > m_Size) {
    if (m_Type == buffer_grow) {
      if (!GrowToFit(end)) return -2;
    } else if (m_Type != buffer_wrap) {
      return -2;
    }
  }
  StoreBytes(bytes, n);
  return 0;
}

int IBuffer::Read(eBuffer_Type type, RValue* result) {
  SetResult(result, 0.0);
  if (type != buffer_s32 && type != buffer_f64 && type != buffer_string && type != buffer_u64) {
    m_Cursor += ItemSize(type);
    return -1;
  }
  if (!AlignCursor() || m_Cursor >= m_Size) {
    SetResult(result, -3.0);
    return -1;
  }
  if (type == buffer_string) {
    int32_t limit = m_UsedSize < m_Size ? m_UsedSize : m_Size;
    int32_t end = m_Cursor;
    while (end < limit && m_pData[end] != 0) ++end;
    int32_t n = end > m_Cursor ? end - m_Cursor : 0;
    char* text = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(n) + 1));
    if (n > 0) memcpy(text, m_pData + m_Cursor, static_cast<size_t>(n));
    text[n] = '\0';
    QXCreateString(result, text);
    MEM_FREE(text);
    m_Cursor += n + 1;
    return 0;
  }
  int n = ItemSize(type);
  if (static_cast<int64_t>(m_Cursor) + n > m_Size && m_Type != buffer_wrap) {
    SetResult(result, -3.0);
    return -1;
  }
  uint8_t item[8];
  LoadBytes(item, n);
  uint64_t bits = GetLE(item, n);
  switch (type) {
    case buffer_s32:
      result->v64 = 0;
      result->v32 = static_cast<int32_t>(static_cast<uint32_t>(bits));
      result->kind = VALUE_INT32;
      break;
    case buffer_f64:
      memcpy(&result->val, &bits, sizeof bits);
      break;
    default:
      result->v64 = static_cast<int64_t>(bits);
      result->kind = VALUE_INT64;
      break;
  }
  return 0;
}

int IBuffer::Write(const char* text) {
  FREE_RValue(&m_Scratch);
  QXCreateString(&m_Scratch, text ? text : "\x04");
  int r = Write(buffer_string, &m_Scratch);
  FREE_RValue(&m_Scratch);
  RValue_SetUndefined(&m_Scratch);
  return r;
}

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
  RValue_SetUndefined(&v);
  if (Read(buffer_s32, &v) != 0) return false;
  *out = v.v32;
  return true;
}

namespace {

// The byte count of size * count, or -1 when it is not a usable length.
int64_t RawLength(const void* data, int size, int count) {
  if (!data || size <= 0 || count <= 0) return -1;
  int64_t n = static_cast<int64_t>(size) * count;
  return n > INT32_MAX ? -1 : n;
}

}  // namespace

int IBuffer::Write(const void* data, int size, int count) {
  int64_t n = RawLength(data, size, count);
  if (n < 0 || m_Cursor < 0) return 0;
  int64_t end = static_cast<int64_t>(m_Cursor) + n;
  if (m_Type == buffer_grow) {
    if (end > m_Size && !GrowToFit(end)) return 0;
  } else if (m_Type == buffer_wrap) {
    if (m_Size <= 0) return 0;
    if (m_Cursor >= m_Size) m_Cursor %= m_Size;
  } else {
    if (m_Cursor >= m_Size) return 0;
    if (end > m_Size) n = m_Size - m_Cursor;
  }
  StoreBytes(static_cast<const uint8_t*>(data), static_cast<int>(n));
  return static_cast<int>(n);
}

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

bool IBuffer::Save(const char* name, int offset, int size) {
  int32_t from = ClampOffset(offset);
  int32_t count = CutSize(from, size);
  return LoadSave::WriteFile(name, m_pData + from, count);
}
