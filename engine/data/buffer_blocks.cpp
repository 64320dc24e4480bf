// buffer_blocks.cpp -- the byte buffer's block operations: the block copy,
// copy between buffers, fill, files, digests, Base64, zlib compression and
// surface transfers. Every range is cut to the buffer it touches.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/base64.h"
#include "engine/core/console.h"
#include "engine/core/md5.h"
#include "engine/core/memory_manager.h"
#include "engine/core/sha1.h"
#include "engine/data/buffer.h"
#include "engine/data/load_save.h"

namespace {

int64_t Mod(int64_t v, int64_t m) {
  int64_t r = v % m;
  return r < 0 ? r + m : r;
}

int64_t RoundUp(int64_t v, int64_t a) { return (v + a - 1) / a * a; }

void SetString(RValue* result, const char* text) {
  FREE_RValue(result);
  QXCreateString(result, text);
}

// A buffer file's bytes: the save area's copy, else the bundle's; null when
// neither exists or it cannot be read.
unsigned char* ReadBufferFile(const char* name, int* length) {
  if (LoadSave::SaveFileExists(name)) return LoadSave::ReadSaveFile(name, length);
  if (LoadSave::BundleFileExists(name)) return LoadSave::ReadBundleFile(name, length);
  return nullptr;
}

// The length of a Base64 text, and how many characters from its start are
// of the alphabet: decoding stops at the first that is not ("=", a space,
// any other byte), so those are the ones that give bytes. False for a text
// too long for a buffer.
bool Base64Extent(const char* text, size_t* length, size_t* digits) {
  size_t n = strlen(text), k = 0;
  if (n > static_cast<size_t>(kMaxBufferSize)) return false;
  for (; k < n; ++k) {
    unsigned char c = static_cast<unsigned char>(text[k]);
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter && c != '+' && c != '/') break;
  }
  *length = n;
  *digits = k;
  return true;
}

// zlib's allocation hooks: memory-manager blocks.
voidpf ZAlloc(voidpf, uInt items, uInt size) { return MEM_ALLOC(static_cast<size_t>(items) * size); }
void ZFree(voidpf, voidpf address) { MEM_FREE(address); }

}  // namespace

namespace {

// The source side of a block copy: the start and the count, the offset
// wrapped or clamped and the count cut when the source does not wrap.
void SourceRange(int srcLength, int srcOffset, int count, bool srcWraps, int64_t* from, int64_t* n) {
  *n = count < 0 ? srcLength : count;
  *from = 0;
  if (srcLength <= 0) {
    *n = 0;
  } else if (srcWraps) {
    *from = Mod(srcOffset, srcLength);
  } else {
    *from = srcOffset < 0 ? 0 : (srcOffset < srcLength ? srcOffset : srcLength - 1);
    if (*n > srcLength - *from) *n = srcLength - *from;
  }
}

// Copies n bytes from src (from, wrapping when asked) into dst of dstLength
// bytes at to; *highest gets the furthest end written. The end position,
// or -1 when nothing fits.
int CopyBlock(uint8_t* dst, int64_t dstLength, const uint8_t* src, int64_t srcLength, int64_t from, int64_t n,
              int64_t to, bool dstWraps, bool srcWraps, int64_t* highest) {
  if (dstLength <= 0 || !dst) return -1;
  if (dstWraps) {
    to = Mod(to, dstLength);
  } else {
    if (to >= dstLength) return -1;
    if (n > dstLength - to) n = dstLength - to;
  }
  // Around a wrapping destination only its last turn stays: bytes that
  // would be overwritten later in the same copy are skipped.
  if (dstWraps && n > dstLength) {
    int64_t skip = n - dstLength;
    from = srcWraps ? Mod(from + skip, srcLength) : from + skip;
    to = Mod(to + skip, dstLength);
    n = dstLength;
  }
  // Chunks end at the destination end, the count or the source end.
  while (n > 0) {
    if (to >= dstLength) to = 0;
    if (from >= srcLength) from = 0;
    int64_t chunk = n;
    if (chunk > dstLength - to) chunk = dstLength - to;
    if (chunk > srcLength - from) chunk = srcLength - from;
    memmove(dst + to, src + from, static_cast<size_t>(chunk));
    n -= chunk;
    to += chunk;
    from += chunk;
    if (to > *highest) *highest = to;
  }
  if (dstWraps && to >= dstLength) to = 0;
  return static_cast<int>(to);
}

}  // namespace

int CopyMemoryToBuffer(IBuffer* buffer, const uint8_t* src, int srcLength, int srcOffset, int count, int dstOffset,
                       bool grow, bool dstWraps, bool srcWraps) {
  if (!buffer || (!src && srcLength > 0) || srcLength < 0) return -1;
  int64_t from, n;
  SourceRange(srcLength, srcOffset, count, srcWraps, &from, &n);
  int64_t to = dstOffset < 0 ? 0 : dstOffset;
  if (grow && buffer->m_Size < to + n) {
    if (to + n > kMaxBufferSize || !buffer->Resize(static_cast<int>(to + n))) return -1;
  }
  int64_t used = buffer->m_UsedSize;
  int end = CopyBlock(buffer->m_pData, buffer->m_Size, src, srcLength, from, n, to, dstWraps, srcWraps, &used);
  buffer->m_UsedSize = static_cast<int32_t>(used < buffer->m_Size ? used : buffer->m_Size);
  return end;
}

int CopyMemoryToMemory(uint8_t* dst, int dstLength, const uint8_t* src, int srcLength, int srcOffset, int count,
                       int dstOffset, bool dstWraps, bool srcWraps) {
  if ((!src && srcLength > 0) || srcLength < 0) return -1;
  int64_t from, n, highest = 0;
  SourceRange(srcLength, srcOffset, count, srcWraps, &from, &n);
  return CopyBlock(dst, dstLength, src, srcLength, from, n, dstOffset < 0 ? 0 : dstOffset, dstWraps, srcWraps,
                   &highest);
}

int IBuffer::Copy(int offset, int size, IBuffer* destination, int dstOffset) {
  if (!destination || destination == this) return -1;
  bool grow = destination->m_Type == buffer_grow || destination->m_Size == 0;
  return CopyMemoryToBuffer(destination, m_pData, m_Size, offset, size, dstOffset, grow,
                            destination->m_Type == buffer_wrap, m_Type == buffer_wrap);
}

void IBuffer::Fill(int offset, int size, eBuffer_Type type, RValue* value, int stride, bool zeroGaps) {
  if (m_Size <= 0 || type < buffer_u8 || type > buffer_text || type == buffer_f16) return;
  // The element: u16 and u32 take the int32 getter here.
  uint8_t item[8] = {};
  const uint8_t* bytes = item;
  int64_t length = SizeOf(type);
  switch (type) {
    case buffer_u16:
    case buffer_u32: {
      auto v = static_cast<uint32_t>(QXGetInt32(value, 0));
      for (int i = 0; i < length; ++i) item[i] = static_cast<uint8_t>(v >> (8 * i));
      break;
    }
    case buffer_string:
    case buffer_text: {
      const char* text = QXGetString(value, 0);
      if (!text) text = "";
      bytes = reinterpret_cast<const uint8_t*>(text);
      length = static_cast<int64_t>(strlen(text)) + (type == buffer_string ? 1 : 0);
      break;
    }
    default: {
      // The other types encode as a poke would: through a scratch buffer.
      Buffer_Standard scratch(8, buffer_fixed, 1);
      scratch.Poke(0, type, value);
      memcpy(item, scratch.m_pData, 8);
      break;
    }
  }
  int64_t from = offset, n = size < 0 ? m_Size : size;
  if (m_Type == buffer_wrap) {
    from = Mod(offset, m_Size);
    // The range may run around the buffer more than once. One of nothing
    // but zeros gives the same bytes in one turn, and one whose gaps are
    // left as they stand (no caller asks for that) is cut to one turn.
    if (n > m_Size && (length == 0 || !zeroGaps)) n = m_Size;
  } else {
    if (offset < 0 || offset >= m_Size) return;
    if (n > m_Size - from) n = m_Size - from;
  }
  const int64_t a = stride >= 1 ? stride : m_Alignment;
  const int64_t end = from + n;  // positions past m_Size run on from the start
  auto put = [&](int64_t at, const uint8_t* b, int64_t count) {
    if (at + count <= m_Size) {  // no turn around the end
      if (b) memcpy(m_pData + at, b, static_cast<size_t>(count));
      else memset(m_pData + at, 0, static_cast<size_t>(count));
      return;
    }
    for (int64_t i = 0; i < count; ++i) m_pData[(at + i) % m_Size] = b ? b[i] : 0;
  };
  auto zero = [&](int64_t at, int64_t to) {
    if (zeroGaps && to > at) put(at, nullptr, to - at);
  };
  int64_t p = RoundUp(from, a);
  if (end - from > m_Size && p < end - m_Size) {
    // A range that runs around a wrap buffer more than once writes every
    // byte of each turn, so only its last turn stays: the walk starts at
    // the element that reaches into it (elements follow each other a whole
    // number of alignments apart).
    const int64_t step = RoundUp(length, a);
    p += (end - m_Size - p) / step * step;
  } else {
    zero(from, p < end ? p : end);
  }
  while (p < end) {
    if (length == 0 || p + length > end) {  // no whole element fits: the rest is a gap
      zero(p, end);
      break;
    }
    put(p, bytes, length);
    int64_t q = p + length, next = RoundUp(q, a);
    zero(q, next < end ? next : end);
    p = next;
  }
  CoverUsed(end);
}

bool IBuffer::Save(const char* name, int offset, int size) {
  int32_t from = ClampOffset(offset);
  int32_t count = CutSize(from, size);
  return LoadSave::WriteFile(name, m_Size > 0 ? m_pData + from : nullptr, count);
}

bool IBuffer::Load(const char* name, int srcOffset, int size, int dstOffset) {
  if (!name || strncmp(name, "http://", 7) == 0 || strncmp(name, "https://", 8) == 0) return false;
  int length = 0;
  unsigned char* block = ReadBufferFile(name, &length);
  if (!block) return false;
  bool ok = LoadFromFileInMemory(block, length, srcOffset, size, dstOffset);
  MEM_FREE(block);
  return ok;
}

bool IBuffer::LoadFromFileInMemory(const uint8_t* data, int length, int srcOffset, int size, int dstOffset) {
  bool grow = m_Type == buffer_grow || m_Size == 0;
  int end = CopyMemoryToBuffer(this, data, length, srcOffset, size, dstOffset, grow, m_Type == buffer_wrap, false);
  return end >= 0 || length == 0;
}

uint8_t* IBuffer::SaveToFileInMemory(int offset, int size, int* length) {
  int32_t from = ClampOffset(offset);
  int32_t count = CutSize(from, size);
  *length = count;
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(count > 0 ? static_cast<size_t>(count) : 1));
  if (block && count > 0) memcpy(block, m_pData + from, static_cast<size_t>(count));
  if (!block) *length = 0;
  return block;
}

namespace {

// The 20-byte record some buffer files begin with: "BUFF", version 1.
bool HasHeader(const uint8_t* data, int length) {
  return data && length >= 20 && memcmp(data, "BUFF", 4) == 0 && data[4] == 1 && data[5] == 0 && data[6] == 0 &&
         data[7] == 0;
}

}  // namespace

bool GetBufferFileHeader(const char* name) {
  int length = 0;
  unsigned char* block = ReadBufferFile(name, &length);
  bool present = HasHeader(block, length);
  MEM_FREE(block);
  return present;
}

bool GetBufferFileHeaderFromBase64(const char* text) {
  Buffer_Standard decoded(0, buffer_grow, 1);
  return decoded.Base64decode(text, 0, -1) && HasHeader(decoded.m_pData, decoded.m_Size);
}

void IBuffer::Base64encode(RValue* result, int offset, int size) {
  int32_t from = ClampOffset(offset);
  int32_t count = CutSize(from, size);
  size_t textLength = (static_cast<size_t>(count) + 2) / 3 * 4 + 1;
  if (!Text_Allow(textLength - 1, "buffer_base64_encode")) {
    SetString(result, "");
    return;
  }
  char* text = static_cast<char*>(MEM_ALLOC(textLength));
  if (!text) {
    dbg_csol->Output("buffer_base64_encode: not enough memory for a text of %zu bytes\n", textLength);
    return;
  }
  base64_encode(m_pData + from, static_cast<uint32_t>(count), text);
  SetString(result, text);
  MEM_FREE(text);
}

bool IBuffer::Base64decode(const char* text, int dstOffset, int size) {
  size_t length = 0, digits = 0;
  if (!text || !Base64Extent(text, &length, &digits)) return false;
  // The decoding block has room for every decoded byte and a few zero
  // bytes after them; a negative size takes only the decoded bytes.
  int64_t blockLength = static_cast<int64_t>(length) * 3 / 4 + 4;
  auto* block = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(blockLength)));
  if (!block) return false;
  base64_decode(text, static_cast<int>(blockLength), block, false);
  // Each four digits give three bytes; two or three left over give one or two.
  int64_t decoded = static_cast<int64_t>(digits) * 3 / 4;
  int64_t count = size < 0 ? decoded : (size < blockLength ? size : blockLength);
  bool grow = m_Type == buffer_grow || m_Size == 0;
  int end = CopyMemoryToBuffer(this, block, static_cast<int>(blockLength), 0, static_cast<int>(count), dstOffset, grow,
                               m_Type == buffer_wrap, false);
  MEM_FREE(block);
  return end >= 0 || count == 0;
}

int Base64DecodedBlockLength(const char* text) {
  size_t length = 0, digits = 0;
  if (!text || !Base64Extent(text, &length, &digits)) return -1;
  return static_cast<int>(static_cast<int64_t>(length) * 3 / 4 + 4);
}

void IBuffer::DigestFeed(int offset, int size, void (*feed)(void*, const uint8_t*, unsigned), void* context) const {
  int64_t at, left;
  if (m_Type == buffer_wrap) {
    // The range runs around the end, as often as its size asks.
    at = Mod(offset, m_Size);
    left = size < 0 ? m_Size : size;
  } else {
    at = ClampOffset(offset);
    left = CutSize(static_cast<int32_t>(at), size);
  }
  uint8_t* turns = nullptr;  // whole turns of a small buffer, fed as one block
  int64_t turnsLength = 0;
  while (left > 0) {
    if (at == 0 && left >= 2 * int64_t(m_Size) && m_Size < 65536 && !turns) {
      const int64_t k = std::min<int64_t>(65536 / m_Size, left / m_Size);
      turns = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(k * m_Size)));
      if (turns) {
        for (int64_t i = 0; i < k; ++i) memcpy(turns + i * m_Size, m_pData, static_cast<size_t>(m_Size));
        turnsLength = k * m_Size;
      }
    }
    if (at == 0 && turns && left >= turnsLength) {
      feed(context, turns, static_cast<unsigned>(turnsLength));
      left -= turnsLength;
      continue;
    }
    const int64_t run = std::min<int64_t>(left, m_Size - at);
    feed(context, m_pData + at, static_cast<unsigned>(run));
    left -= run;
    at = 0;
  }
  MEM_FREE(turns);
}

void IBuffer::MD5(RValue* result, int offset, int size) {
  if (m_Size <= 0) return;
  MD5_CTX context;
  MD5Init(&context);
  DigestFeed(
      offset, size,
      [](void* c, const uint8_t* bytes, unsigned n) { MD5Update(static_cast<MD5_CTX*>(c), bytes, n); }, &context);
  MD5Final(&context);
  char hex[33];
  for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", context.digest[i]);
  SetString(result, hex);
}

void IBuffer::SHA1(RValue* result, int offset, int size) {
  if (m_Size <= 0) return;
  SHA1Context context;
  SHA1Reset(&context);
  DigestFeed(
      offset, size,
      [](void* c, const uint8_t* bytes, unsigned n) { SHA1Input(static_cast<SHA1Context*>(c), bytes, n); }, &context);
  if (!SHA1Result(&context)) return;
  char hex[41];
  for (int i = 0; i < 5; ++i) snprintf(hex + 8 * i, 9, "%08x", context.Message_Digest[i]);
  SetString(result, hex);
}

uint8_t* IBuffer::Compress(int offset, int size, int* outLength) {
  *outLength = 0;
  int32_t from = ClampOffset(offset);
  int32_t count = CutSize(from, size);
  if (count <= 0) return nullptr;
  uLongf bound = compressBound(static_cast<uLong>(count));
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(bound));
  if (!block) return nullptr;
  if (compress2(block, &bound, m_pData + from, static_cast<uLong>(count), Z_DEFAULT_COMPRESSION) != Z_OK ||
      bound > static_cast<uLongf>(kMaxBufferSize)) {
    MEM_FREE(block);
    return nullptr;
  }
  *outLength = static_cast<int>(bound);
  return block;
}

uint8_t* IBuffer::Decompress(int* outLength, int64_t limit) {
  *outLength = 0;
  if (limit > kMaxBufferSize) limit = kMaxBufferSize;
  z_stream z{};
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  z.next_in = m_pData;
  z.avail_in = static_cast<uInt>(m_UsedSize > 0 ? m_UsedSize : 0);
  int status = inflateInit(&z);
  if (status != Z_OK) {
    dbg_csol->Output("inflateInit failed with error:{0}\n");
    return nullptr;
  }
  // The block starts at twice the input and doubles, but never past the
  // limit: a small input cannot claim more memory than that, and a stream
  // that inflates a thousandfold is copied only a few times.
  int64_t capacity = std::max<int64_t>(8192, 2 * static_cast<int64_t>(m_UsedSize));
  if (capacity > limit) capacity = limit;
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(capacity)));
  bool ok = false, noMemory = !block, tooLarge = false;
  int64_t produced = 0;
  while (block) {
    if (produced == capacity) {
      if (capacity >= limit) {  // more output than the limit allows
        tooLarge = true;
        break;
      }
      const int64_t grown = capacity < limit / 2 ? capacity * 2 : limit;
      // Not cleared: inflating writes every byte that is kept.
      auto* bigger = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(grown)));
      if (!bigger) {
        noMemory = true;
        break;
      }
      std::memcpy(bigger, block, static_cast<size_t>(produced));
      MEM_FREE(block);
      block = bigger;
      capacity = grown;
    }
    z.next_out = block + produced;
    z.avail_out = static_cast<uInt>(capacity - produced);
    status = inflate(&z, Z_NO_FLUSH);
    produced = capacity - z.avail_out;
    if (status == Z_STREAM_END) {
      ok = true;
      break;
    }
    if (status != Z_OK && status != Z_BUF_ERROR) break;
    // Output room left over means the input ran out before the stream ended.
    if (z.avail_out != 0) break;
  }
  inflateEnd(&z);
  if (!ok) {
    if (noMemory)
      dbg_csol->Output("inflate: not enough memory for more than %lld bytes\n", static_cast<long long>(produced));
    else if (tooLarge)
      dbg_csol->Output("inflate: the stream inflates to more than %lld bytes; refused\n", static_cast<long long>(limit));
    else
      dbg_csol->Output("inflate failed with error:{0}\n");
    MEM_FREE(block);
    return nullptr;
  }
  *outLength = static_cast<int>(produced);
  return block;
}

