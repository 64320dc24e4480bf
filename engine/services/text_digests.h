// text_digests.h -- the bytes the digest and Base64 built-ins feed to the
// core's MD5, SHA-1 and Base64 routines: UTF-16 units of a text, whole files
// of the save area or the bundle, and the lower-case hexadecimal forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class DigestKind { kMd5, kSha1 };

// An MD5 or SHA-1 digest fed in pieces.
class Digest {
 public:
  explicit Digest(DigestKind kind);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;
  void Add(const void* bytes, size_t length);
  // 32 (MD5, "%02x" per byte) or 40 (SHA-1, "%08x" per word) digits.
  std::string Hex();

 private:
  DigestKind kind_;
  void* context_;
};

std::string DigestHex(DigestKind kind, const void* bytes, size_t length);

// The characters of the zero-terminated text as the engine's UTF-8 reader
// takes them (sequences of one to three bytes, the length read from the
// first byte), each a 16-bit unit stored little-endian.
std::vector<uint8_t> TextToUtf16LE(const char* text);

// The digest of a script file: the save-area copy read in pieces of at most
// 2048 bytes, else the bundle copy through the sandboxed file handles. False
// when the name is found in neither place (or cannot be read).
bool DigestOfFile(DigestKind kind, const char* name, std::string* hex);

// Base64 of the text's bytes, no line breaks.
std::string Base64Of(const char* text, size_t length);
// The decoded bytes of text up to the first "=" or character outside the
// alphabet, read as a text: it ends at the first zero byte among them.
std::string Base64TextOf(const char* text);
