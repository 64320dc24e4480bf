// debug_wire.h -- the byte forms every debugger request and reply uses: a
// reply written with no padding (little-endian fields, counted strings,
// back-patched counts) under a size cap, and a request read with every field
// checked against the bytes the packet holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The largest reply the engine builds (bytes); a reply that would grow
// beyond it is not sent.
extern size_t g_DebuggerReplyLimit;

class DebugReply {
 public:
  DebugReply() = default;
  // Empties the reply (rewound to 0) and clears the overflow mark.
  void Rewind() {
    m_bytes.clear();
    m_overflow = false;
  }
  size_t Size() const { return m_bytes.size(); }
  const uint8_t* Data() const { return m_bytes.data(); }
  // A write would have taken the reply past the cap: the reply is not sent.
  bool Overflowed() const { return m_overflow; }

  void Bytes(const void* data, size_t count);
  void U8(uint8_t v) { Bytes(&v, 1); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U64(uint64_t v);
  void F32(float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    U32(bits);
  }
  void F64(double v) {
    uint64_t bits;
    memcpy(&bits, &v, 8);
    U64(bits);
  }
  // u32 byte count with the zero byte, the bytes and the zero byte; a null
  // text is sent as "<null>".
  void String(const char* text);
  // Reserves a u32 0 and answers where, for PatchU32.
  size_t Reserve() {
    size_t at = m_bytes.size();
    U32(0);
    return at;
  }
  void PatchU32(size_t at, uint32_t v);

 private:
  std::vector<uint8_t> m_bytes;
  bool m_overflow = false;
};

// The request's bytes from a start; every read is checked, and a read past
// the end answers 0 and marks the request bad (later reads answer 0 too).
class DebugRequest {
 public:
  DebugRequest(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}
  bool Bad() const { return m_bad; }
  void MarkBad() { m_bad = true; }
  size_t Left() const { return m_bad ? 0 : m_length - m_pos; }
  size_t Position() const { return m_pos; }
  void Skip(size_t count);
  uint32_t U32();
  int32_t S32() { return static_cast<int32_t>(U32()); }
  uint64_t U64();
  double F64();
  // The next count bytes in place (null and bad when fewer are left).
  const uint8_t* Take(size_t count);
  // A counted string: u32 n, n bytes; an owned copy terminated at n (the
  // peer's zero byte included or not), or null when bad.
  char* String();
  // A count of items each at least itemBytes long: bad when the bytes left
  // could not hold that many.
  uint32_t Count(size_t itemBytes);
  // The same for a signed count: a negative one stands for no items and is
  // answered as sent.
  int32_t SignedCount(size_t itemBytes);

 private:
  const uint8_t* m_data;
  size_t m_length;
  size_t m_pos = 0;
  bool m_bad = false;
};
