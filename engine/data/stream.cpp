// stream.cpp -- the memory stream: geometric growth in memory-manager
// blocks, bounded typed reads, zlib sub-streams in 16 KiB pieces and the
// hexadecimal text form.
#include "engine/data/stream.h"

#include <zlib.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/image/bitmap.h"

namespace {

// Holds a block of bytes with one position that reads and writes share. Writes pass through Write
// or CopyFrom, which have Grow enlarge the block first, so m_size is the size of the block and
// m_position marks how far the data goes after writing. SaveToFile and ConvertToString therefore
// stop at the position. Typed reads copy a field out and advance, giving zero when it is not
// wholly there. A compressed sub-stream is a four-byte length followed by zlib data. Fields are
// copied in host order, hence this check.
static_assert(std::endian::native == std::endian::little, "the stream stores host-order fields");

constexpr int kZlibPiece = 16384;

// zlib's allocation hooks: zero-filled memory-manager blocks.
voidpf ZAlloc(voidpf, uInt items, uInt size) {
  // Widened before multiplying, so the product of two 32-bit counts cannot wrap.
  size_t bytes = size_t{items} * size_t{size};
  return MEM_ALLOC_CLEAR(bytes ? bytes : 1);
}
void ZFree(voidpf, voidpf address) { MEM_FREE(address); }

template <typename T>
T LoadField(const uint8_t* at) {
  // Copied rather than cast, because a field may start at any offset, aligned or not.
  T value;
  memcpy(&value, at, sizeof(T));
  return value;
}

// Digit values of the text form; -1 for a character that is not a digit.
constexpr auto kHexValue = [] {
  struct Table {
    int8_t v[256];
  } t{};
  // The table starts zeroed, which would make every character a digit of value 0; -1 has to go in
  // before the real digits.
  for (int c = 0; c < 256; ++c) t.v[c] = -1;
  for (int c = 0; c < 10; ++c) t.v['0' + c] = static_cast<int8_t>(c);
  for (int c = 0; c < 6; ++c) {
    t.v['A' + c] = static_cast<int8_t>(10 + c);
    t.v['a' + c] = static_cast<int8_t>(10 + c);
  }
  return t;
}();

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Hands zlib the next piece of the input once it has taken the last one:
// at most kZlibPiece bytes, so the size always fits zlib's counter.
void FeedPiece(z_stream* z, const uint8_t* input, int64_t size, int64_t* consumed) {
  // Input zlib has not used yet must stay in place, so nothing is fed until avail_in is 0. An
  // input of 40000 bytes goes in as 16384, 16384 and 7232.
  if (z->avail_in != 0 || *consumed >= size) return;
  int64_t piece = size - *consumed < kZlibPiece ? size - *consumed : kZlibPiece;
  z->next_in = const_cast<Bytef*>(input + *consumed);
  z->avail_in = static_cast<uInt>(piece);
  *consumed += piece;
}

}  // namespace

char IntToHex(int n) { return kHexDigits[n & 0xF]; }

// Letters have bit 0x40 set and count from 1 in their low four bits: "A" (0x41) gives 1 + 9 = 10,
// "f" (0x66) gives 6 + 9 = 15, "7" (0x37) gives 7. It does not test for a digit; isHexdigit does.
int Hex2Int(char c) { return (c & 0xF) + ((c & 0x40) ? 9 : 0); }

// The cast keeps a character above 127 from becoming a negative index where char is signed.
bool isHexdigit(char c) { return kHexValue.v[static_cast<uint8_t>(c)] >= 0; }

// ---- construction and memory ----

CStream::CStream(int64_t initialSize) {
  if (initialSize <= 0) return;
  m_data = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(initialSize)));
  // The size is set only once the block exists, so a failed allocation leaves no size without
  // memory behind it.
  if (m_data) m_size = initialSize;
}

CStream::~CStream() { ReleaseBlock(); }

void CStream::Free(CStream* stream) { delete stream; }

// Frees the block only when the stream owns it. Size and position are left alone, so a caller that
// goes on using the stream must set both.
void CStream::ReleaseBlock() {
  if (m_data && !m_external) MEM_FREE(m_data);
  m_data = nullptr;
  m_external = false;
}

void CStream::Clear() {
  ReleaseBlock();
  m_size = 0;
  m_position = 0;
}

void CStream::SetPosition(int64_t position) {
  // Keeps the position within 0 to m_size; the subtractions m_size - m_position in Grow and the
  // reads rely on that.
  m_position = position < 0 ? 0 : (position > m_size ? m_size : position);
}

int64_t CStream::Seek(int64_t offset, int origin) {
  int64_t base;
  switch (origin) {
    case 0:
      base = 0;
      break;
    case 1:
      base = m_position;
      break;
    case 2:
      base = m_size;
      break;
    default:
      // An unknown origin leaves the position where it is.
      return m_position;
  }
  // Both lie in [0, size], so only the offset's own extremes can overflow.
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target))
    target = offset < 0 ? 0 : m_size;
  SetPosition(target);
  return m_position;
}

// Takes the block over without copying: it is later resized or released through the memory
// manager, so it must come from there and the caller must not free it.
void CStream::LoadFromMemory(void* memory, int64_t length) {
  ReleaseBlock();
  m_data = static_cast<uint8_t*>(memory);
  m_size = (memory && length > 0) ? length : 0;
  m_position = 0;
}

bool CStream::LoadFromFileBytes(const void* bytes, int64_t length, int64_t skip) {
  // Clearing comes first, so a refused call also leaves the stream empty, and bytes must not point
  // into this stream's own block. A skip equal to length succeeds with no data.
  Clear();
  if (!bytes || length < 0 || skip < 0 || skip > length) return false;
  int64_t n = length - skip;
  if (n == 0) return true;
  m_data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(n)));
  if (!m_data) return false;
  memcpy(m_data, static_cast<const uint8_t*>(bytes) + skip, static_cast<size_t>(n));
  m_size = n;
  return true;
}

bool CStream::SaveToFile(const char* path) const {
  if (!m_data || !path) return false;
  FILE* file = fopen(path, "wb");
  if (!file) return false;
  size_t n = static_cast<size_t>(m_position);
  bool whole = fwrite(m_data, 1, n, file) == n;
  // fclose writes out what is still buffered and can fail too, so its result counts; it runs first
  // so that the file is closed even after a short write.
  return fclose(file) == 0 && whole;
}

// ---- writing ----

bool CStream::Grow(int64_t n) {
  // Comparing with the room left avoids a sum that could overflow.
  if (n <= m_size - m_position) return true;
  int64_t needed;
  if (__builtin_add_overflow(m_position, n, &needed)) return false;
  int64_t doubled = m_size > std::numeric_limits<int64_t>::max() / 2 ? needed : 2 * m_size;
  // At least doubling keeps many small writes cheap. With size 100 and position 90, 50 more bytes
  // need 140 and get 200, while 300 more need 390 and get just that.
  int64_t newSize = needed < doubled ? doubled : needed;
  uint8_t* block;
  if (m_external) {
    // Never reallocate memory the stream does not own: take a copy.
    block = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(newSize)));
    if (!block) return false;
    if (m_data && m_size > 0) memcpy(block, m_data, static_cast<size_t>(m_size));
    m_external = false;
  } else {
    block = static_cast<uint8_t*>(MEM_REALLOC(m_data, static_cast<size_t>(newSize)));
    if (!block) return false;
  }
  m_data = block;
  m_size = newSize;
  return true;
}

// Makes room for n bytes after the position without moving it.
bool CStream::_AllocExtraSpace(int64_t n) { return n <= 0 || Grow(n); }

// Writes all n bytes or none: the result is n, or 0 with the position unmoved.
int64_t CStream::Write(const void* bytes, int64_t n) {
  if (!bytes || n <= 0) return 0;
  // Bytes from this stream's own block move with it when it grows.
  const auto* from = static_cast<const uint8_t*>(bytes);
  bool own = m_data && from >= m_data && from < m_data + m_size;
  int64_t offset = own ? from - m_data : 0;
  if (!Grow(n)) return 0;
  if (own) from = m_data + offset;
  memmove(m_data + m_position, from, static_cast<size_t>(n));
  m_position += n;
  return n;
}

void CStream::WriteInteger(int32_t value) { Write(&value, sizeof value); }
void CStream::WriteInteger64(int64_t value) { Write(&value, sizeof value); }
void CStream::WriteReal(double value) { Write(&value, sizeof value); }
void CStream::WriteBoolean(bool value) { WriteInteger(value ? 1 : 0); }

// Stored as a four-byte length and the characters, without a terminator. Null, and a text too long
// for the length field, are stored as length 0.
void CStream::WriteString(const char* text) {
  size_t length = text ? strlen(text) : 0;
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) length = 0;
  WriteInteger(static_cast<int32_t>(length));
  Write(text, static_cast<int64_t>(length));
}

void CStream::WriteCompressedStream(CStream* source) {
  if (!source) return;
  const uint8_t* input = source->m_data;
  // The source's whole block is compressed, whatever its position.
  int64_t inputSize = source->m_data ? source->m_size : 0;
  uint8_t* snapshot = nullptr;
  if (source == this && inputSize > 0) {
    // Growing this stream would move the bytes being compressed.
    snapshot = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(inputSize)));
    if (!snapshot) return;
    memcpy(snapshot, input, static_cast<size_t>(inputSize));
    input = snapshot;
  }
  int64_t lengthAt = m_position;
  // Holds the place of the length, which is known only after compressing. WriteInteger reports
  // nothing, so the position shows whether the four bytes went in.
  WriteInteger(0);
  if (m_position != lengthAt + 4) {
    MEM_FREE(snapshot);
    return;
  }

  z_stream z{};
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  bool ok = deflateInit(&z, Z_DEFAULT_COMPRESSION) == Z_OK;
  int64_t consumed = 0;
  int64_t written = 0;
  uint8_t out[kZlibPiece];
  int status = Z_OK;
  while (ok && status != Z_STREAM_END) {
    FeedPiece(&z, input, inputSize, &consumed);
    // Z_FINISH once the last piece is handed over; further rounds drain the output until
    // Z_STREAM_END. An empty source finishes at once and still gives a valid zlib stream.
    int flush = consumed == inputSize ? Z_FINISH : Z_NO_FLUSH;
    z.next_out = out;
    z.avail_out = kZlibPiece;
    status = deflate(&z, flush);
    if (status == Z_STREAM_ERROR) ok = false;
    int64_t produced = kZlibPiece - z.avail_out;
    if (ok && produced > 0 && Write(out, produced) != produced) ok = false;
    written += produced;
  }
  deflateEnd(&z);
  MEM_FREE(snapshot);
  if (!ok || written > std::numeric_limits<int32_t>::max()) {
    // Leave a well-formed empty sub-stream rather than a wrong length.
    m_position = lengthAt;
    WriteInteger(0);
    return;
  }
  int32_t length = static_cast<int32_t>(written);
  // Addressed by offset, since the writes in between may have moved the block.
  memcpy(m_data + lengthAt, &length, sizeof length);
}

int64_t CStream::CopyFrom(CStream* source, int64_t n) { return CopyFrom(source, n, false); }

// With n of 0 the source's whole block is copied from its first byte, and share is ignored.
// Otherwise up to n bytes are taken from the source's position, copied or, with share, only
// viewed.
int64_t CStream::CopyFrom(CStream* source, int64_t n, bool share) {
  if (!source || n < 0) return 0;
  if (n == 0) {
    int64_t count = source->m_data ? source->m_size : 0;
    if (count > 0 && !Grow(count)) return 0;
    // Grow may have moved the block when the source is this stream.
    if (count > 0) memmove(m_data + m_position, source->m_data, static_cast<size_t>(count));
    m_position += count;
    source->m_position = source->m_size;
    return count;
  }
  int64_t available = source->m_size - source->m_position;
  int64_t count = n < available ? n : available;
  if (share) {
    // A view of the source's bytes; never wider than what the source holds.
    if (source == this) return 0;
    ReleaseBlock();
    m_data = source->m_data ? source->m_data + source->m_position : nullptr;
    m_size = m_data ? count : 0;
    m_position = m_size;
    // The view does not own its bytes, so the source's block must stay in place while it is used.
    // A write that fits inside the view changes the source's bytes; one that needs more room makes
    // Grow take a copy. The position stands at the end, so reading needs a seek back.
    m_external = true;
    source->m_position += m_size;
    return m_size;
  }
  if (count <= 0) return 0;
  // Taken before anything moves: when a stream copies from itself, both positions are the same
  // field.
  int64_t from = source->m_position;
  if (!Grow(count)) return 0;
  memmove(m_data + m_position, source->m_data + from, static_cast<size_t>(count));
  m_position += count;
  source->m_position = from + count;
  return count;
}

// ---- reading ----

int64_t CStream::Read(void* bytes, int64_t n) {
  int64_t count = m_size - m_position;
  // A short stream gives what is left, and a negative n ends as a count below zero that reads
  // nothing.
  if (n < count) count = n;
  if (count <= 0 || !bytes) return 0;
  memcpy(bytes, m_data + m_position, static_cast<size_t>(count));
  m_position += count;
  return count;
}

int32_t CStream::ReadInteger() {
  // With fewer than four bytes left the result is 0 and the position stays, which a caller cannot
  // tell from a stored 0.
  if (m_size - m_position < 4) return 0;
  int32_t v = LoadField<int32_t>(m_data + m_position);
  m_position += 4;
  return v;
}

int64_t CStream::ReadInteger64() {
  if (m_size - m_position < 8) return 0;
  int64_t v = LoadField<int64_t>(m_data + m_position);
  m_position += 8;
  return v;
}

double CStream::ReadReal() {
  if (m_size - m_position < 8) return 0.0;
  double v = LoadField<double>(m_data + m_position);
  m_position += 8;
  return v;
}

bool CStream::ReadBoolean() { return ReadInteger() != 0; }

void CStream::ReadString(char** text) { *text = ReadString(); }

char* CStream::ReadString() {
  // No room for a length gives an allocated empty text, while a stored length of 0 or less gives
  // null, so callers must expect both. The caller frees the text.
  if (m_size - m_position < 4) return static_cast<char*>(MEM_ALLOC_CLEAR(1));
  int32_t length = ReadInteger();
  if (length <= 0) return nullptr;
  // Only the bytes that are there are taken, so a damaged length cannot
  // make a block bigger than the stream.
  int64_t count = m_size - m_position;
  if (length < count) count = length;
  char* text = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<size_t>(count) + 1));
  if (!text) return nullptr;
  Read(text, count);
  return text;
}

CStream* CStream::ReadStream() {
  int64_t n = ReadInteger();
  int64_t available = m_size - m_position;
  if (n > available) n = available;
  if (n < 0) n = 0;
  auto* stream = new CStream(n);
  // A size other than n means the allocation failed; the new stream is then returned empty and
  // this position stays just after the length.
  if (stream->m_size == n) Read(stream->m_data, n);
  return stream;
}

CStream* CStream::ReadCompressedStream() {
  int32_t declared = ReadInteger();
  int64_t available = m_size - m_position;
  // A declared 500 with 300 bytes left is cut to 300, and a negative length counts as 0.
  int64_t n = declared < 0 ? 0 : (declared > available ? available : declared);
  const uint8_t* input = m_data ? m_data + m_position : nullptr;
  // Moved past the sub-stream before inflating, so the next read starts in the right place even
  // when this one fails.
  m_position += n;
  dbg_csol->Output("ZDecompressStream %d\n", declared);

  auto* result = new CStream(0);
  z_stream z{};
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  // A length of 0 gives null, not an empty stream.
  bool ok = n > 0 && inflateInit(&z) == Z_OK;
  bool begun = ok;
  int64_t consumed = 0;
  int64_t inflated = 0;
  uint8_t out[kZlibPiece];
  int status = Z_OK;
  while (ok && status != Z_STREAM_END) {
    FeedPiece(&z, input, n, &consumed);
    z.next_out = out;
    z.avail_out = kZlibPiece;
    status = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR here means the data ended before the zlib stream did.
    if (status != Z_OK && status != Z_STREAM_END) {
      ok = false;
      break;
    }
    int64_t produced = kZlibPiece - z.avail_out;
    // Write grows the result by doubling: 20000 inflated bytes end in a block of 32768, so the
    // true length is counted separately.
    if (produced > 0 && result->Write(out, produced) != produced) ok = false;
    inflated += produced;
  }
  if (begun) inflateEnd(&z);
  if (!ok) {
    delete result;
    return nullptr;
  }
  // The stream holds exactly the inflated bytes, not its grown block size.
  result->m_size = inflated;
  result->m_position = 0;
  dbg_csol->Output("Done ZDecompressStream\n");
  return result;
}

int64_t CStream::SkipCompressedStream() {
  int64_t n = ReadInteger();
  // SetPosition stops at the end of the stream when the stored length runs past it.
  if (n > 0) SetPosition(m_position + n);
  return m_position;
}

IBitmap* CStream::ReadBitmap() {
  // A leading 0 stands for no bitmap. After any other value a bitmap object is returned even when
  // its pixel data could not be inflated.
  if (ReadInteger() == 0) return nullptr;
  IBitmap* bitmap = IBitmap::Create();
  CStream* pixels = ReadCompressedStream();
  if (pixels && pixels->m_size <= std::numeric_limits<int>::max())
    bitmap->LoadFromMemory(pixels->m_data, static_cast<int>(pixels->m_size));
  delete pixels;
  return bitmap;
}

// ---- hexadecimal text form ----

void CStream::ConvertToString(char** text) const {
  // Only bytes before the position are converted, so a stream just rewound gives null. The bytes
  // 0x1F 0xA0 become "1FA0".
  int64_t n = m_position < m_size ? m_position : m_size;
  if (n <= 0 || !m_data) {
    *text = nullptr;
    return;
  }
  char* out = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(n) * 2 + 1));
  if (!out) {
    *text = nullptr;
    return;
  }
  for (int64_t i = 0; i < n; ++i) {
    out[2 * i] = kHexDigits[m_data[i] >> 4];
    out[2 * i + 1] = kHexDigits[m_data[i] & 0xF];
  }
  out[2 * n] = '\0';
  *text = out;
}

bool CStream::ConvertFromString(const char* text) {
  // A null or empty text succeeds and leaves the current contents as they are.
  if (!text || !*text) return true;
  size_t length = strlen(text);
  // One byte for every even offset whose two characters are both digits; the
  // bytes come from the first pairs in order, each read as it stands.
  int64_t n = 0;
  for (size_t j = 0; j + 1 < length; j += 2)
    if (isHexdigit(text[j]) && isHexdigit(text[j + 1])) ++n;
  if (n == 0) {
    ReleaseBlock();
    m_size = 0;
    m_position = 0;
    return true;
  }
  uint8_t* block;
  if (m_external || !m_data) {
    // A block the stream does not own cannot be resized. The new one is obtained before the old is
    // let go, so a failure keeps the contents.
    block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(n)));
    if (!block) return false;
    ReleaseBlock();
  } else {
    block = static_cast<uint8_t*>(MEM_REALLOC(m_data, static_cast<size_t>(n)));
    if (!block) return false;
  }
  m_data = block;
  m_size = n;
  m_position = 0;
  for (int64_t i = 0; i < n; ++i)
    m_data[i] = static_cast<uint8_t>(Hex2Int(text[2 * i]) * 16 + Hex2Int(text[2 * i + 1]));
  return true;
}
