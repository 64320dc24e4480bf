// stream.h -- CStream, the growable little-endian memory stream that older
// resource records are read from and that containers serialise into, with
// zlib sub-streams and the uppercase hexadecimal text form.
#pragma once

#include <cstdint>

class IBitmap;

class CStream {
 public:
  // A stream whose block holds initialSize zeroed bytes (none for 0 or less).
  explicit CStream(int64_t initialSize = 0);
  ~CStream();
  CStream(const CStream&) = delete;
  CStream& operator=(const CStream&) = delete;

  // Destroys a stream made with new; null is ignored.
  static void Free(CStream* stream);
  // Frees the block unless it is foreign; size and position become 0.
  void Clear();

  uint8_t* GetMemory() const { return m_data; }
  int64_t GetSize() const { return m_size; }
  int64_t GetPosition() const { return m_position; }
  // The cursor is kept inside [0, size]: a position outside is clamped.
  void SetPosition(int64_t position);
  // Origin 0 from the start, 1 from the position, 2 from the size; another
  // origin leaves the position. The result is clamped to [0, size] and
  // returned.
  int64_t Seek(int64_t offset, int origin);
  // Foreign memory is never freed or reallocated by the stream; a write that
  // needs more room first copies it into a block of the stream's own.
  bool IsExternal() const { return m_external; }
  void SetExternal(bool external) { m_external = external; }

  // Points the stream at memory (owned block freed first); the caller sets
  // the external flag when the memory is not a memory-manager block to hand
  // over.
  void LoadFromMemory(void* memory, int64_t length);
  // The part of LoadFromFile after the sandboxed file layer has read the
  // file: the stream becomes an owned copy of the bytes past the first skip.
  // False (and the stream left empty) for a negative skip or one larger than
  // the file.
  bool LoadFromFileBytes(const void* bytes, int64_t length, int64_t skip);
  // Writes the first position bytes to the plain path (system "wb"); false
  // when there is no memory or the file cannot be written whole.
  bool SaveToFile(const char* path) const;

  // Writing. Each grows the block as needed and advances the position.
  int64_t Write(const void* bytes, int64_t n);
  int64_t WriteBuffer(const void* bytes, int64_t n) { return Write(bytes, n); }
  // Grows for n more bytes past the position without writing; false when the
  // block could not be grown.
  bool _AllocExtraSpace(int64_t n);
  void WriteInteger(int32_t value);
  void WriteInteger64(int64_t value);
  void WriteReal(double value);
  void WriteBoolean(bool value);
  // Length then bytes, no terminator; null text writes length 0.
  void WriteString(const char* text);
  // zlib (default level) of the source's bytes 0..size, length-prefixed.
  void WriteCompressedStream(CStream* source);
  // Appends bytes from the source's position (n = 0: the whole source from
  // its start). With share this stream instead becomes a foreign view of
  // the next n bytes of the source. Returns the bytes taken.
  int64_t CopyFrom(CStream* source, int64_t n);
  int64_t CopyFrom(CStream* source, int64_t n, bool share);

  // Reading. Reads never pass the size; a field that does not fit whole in
  // what remains reads as 0 (or an empty text) and leaves the position.
  int64_t Read(void* bytes, int64_t n);
  int64_t ReadBuffer(void* bytes, int64_t n) { return Read(bytes, n); }
  int32_t ReadInteger();
  int64_t ReadInteger64();
  double ReadReal();
  bool ReadBoolean();
  // A new memory-manager text: empty at the end of the stream, none for a
  // length of 0 or less, else the bytes that remain of that length.
  void ReadString(char** text);
  char* ReadString();
  // A new stream (position 0) holding the next length-prefixed bytes.
  CStream* ReadStream();
  // A new stream (position 0) holding the inflated bytes of the next
  // compressed sub-stream; null when inflation fails. The position always
  // moves past the sub-stream.
  CStream* ReadCompressedStream();
  int64_t SkipCompressedStream();
  // An int32 flag, then (when not 0) a compressed BMP file; null for flag 0.
  IBitmap* ReadBitmap();

  // Uppercase hexadecimal of the first position bytes (a new memory-manager
  // text), or null for position 0.
  void ConvertToString(char** text) const;
  // Replaces the contents with the bytes of a hexadecimal text, position 0.
  // An empty or null text changes nothing. Otherwise the stream holds one
  // byte for every even offset whose two characters are both hexadecimal
  // digits, decoded from the text's first pairs in order (a damaged pair
  // among them is read as it stands), at position 0. False, the stream left
  // as it was, only when no memory is left.
  bool ConvertFromString(const char* text);

  // Kept for the older record writers; they do nothing.
  void WriteStream(CStream*) {}
  void WriteBitmap(IBitmap*) {}
  void Encrypt(int) {}
  void Encrypt2(int) {}
  int CheckSum() { return 0; }

 private:
  // Makes room for n bytes at the position (doubling); false on failure.
  bool Grow(int64_t n);
  // Drops the block (unless foreign) without touching size or position.
  void ReleaseBlock();

  bool m_external = false;
  int64_t m_size = 0;
  int64_t m_position = 0;
  uint8_t* m_data = nullptr;
};

// Hexadecimal digits of the text form.
char IntToHex(int n);
int Hex2Int(char c);
bool isHexdigit(char c);
