// text_digests.cpp -- digests of texts and files and the Base64 forms.
#include "engine/services/text_digests.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/base64.h"
#include "engine/core/md5.h"
#include "engine/core/memory_manager.h"
#include "engine/core/sha1.h"
#include "engine/core/utf8.h"
#include "engine/data/file_handle.h"
#include "engine/data/load_save.h"

namespace {

// Computes MD5 and SHA-1 digests as lowercase hex, and converts text to UTF-16LE and to and from
// Base64. A Digest is built for one kind, fed by any number of Add calls and closed by Hex.
// DigestHex does this for one buffer, and DigestOfFile for a file of the save area or the bundle.
constexpr size_t kFilePiece = 2048;

}  // namespace

Digest::Digest(DigestKind kind) : kind_(kind) {
  if (kind_ == DigestKind::kMd5) {
    auto* c = new MD5_CTX;
    MD5Init(c);
    context_ = c;
  } else {
    auto* c = new SHA1Context;
    SHA1Reset(c);
    context_ = c;
  }
}

Digest::~Digest() {
  // context_ carries no type of its own, so kind_ must choose the same type here as in the
  // constructor.
  if (kind_ == DigestKind::kMd5)
    delete static_cast<MD5_CTX*>(context_);
  else
    delete static_cast<SHA1Context*>(context_);
}

void Digest::Add(const void* bytes, size_t length) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  // The core routines take 32-bit lengths; feed larger runs in slices.
  while (length > 0) {
    // Each slice is at most 1 GiB, so a 3 GiB run goes in as three; a length of 0 never touches
    // bytes.
    unsigned int n = length > 0x40000000u ? 0x40000000u : static_cast<unsigned int>(length);
    if (kind_ == DigestKind::kMd5)
      MD5Update(static_cast<MD5_CTX*>(context_), p, n);
    else
      SHA1Input(static_cast<SHA1Context*>(context_), p, n);
    p += n;
    length -= n;
  }
}

std::string Digest::Hex() {
  char out[41] = {};
  if (kind_ == DigestKind::kMd5) {
    auto* c = static_cast<MD5_CTX*>(context_);
    // This finishes the running hash, so all Add calls must come before Hex.
    MD5Final(c);
    // Each byte gives two digits and a terminator that the next pass overwrites: 10 becomes "0a".
    // The 16 bytes make 32 characters; SHA-1's five words of 8 make 40, which with the terminator
    // fills out.
    for (int i = 0; i < 16; ++i) snprintf(out + 2 * i, 3, "%02x", c->digest[i]);
  } else {
    auto* c = static_cast<SHA1Context*>(context_);
    if (!SHA1Result(c)) return "";
    for (int i = 0; i < 5; ++i) snprintf(out + 8 * i, 9, "%08x", static_cast<unsigned>(c->Message_Digest[i]));
  }
  return out;
}

std::string DigestHex(DigestKind kind, const void* bytes, size_t length) {
  Digest d(kind);
  d.Add(bytes, length);
  return d.Hex();
}

std::vector<uint8_t> TextToUtf16LE(const char* text) {
  std::vector<uint8_t> out;
  if (!text) return out;
  out.reserve(strlen(text) * 2);
  const char* p = text;
  while (*p) {
    const uint16_t unit = utf8_extract_char(&p);
    // The low byte goes first, so "A" becomes 41 00 in hex. No byte order mark or terminator is
    // added.
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return out;
}

bool DigestOfFile(DigestKind kind, const char* name, std::string* hex) {
  if (!name) return false;
  // The save-area copy wins over a bundled one; if it cannot be opened, the bundle is tried.
  if (LoadSave::SaveFileExists(name)) {
    char path[4096];
    LoadSave::_GetSaveFileName(path, sizeof path, name);
    std::unique_ptr<FILE, int (*)(FILE*)> f(path[0] ? ::fopen(path, "rb") : nullptr, ::fclose);
    if (f) {
      fseek(f.get(), 0, SEEK_END);
      long length = ftell(f.get());
      fseek(f.get(), 0, SEEK_SET);
      Digest d(kind);
      unsigned char piece[kFilePiece];
      long left = length < 0 ? 0 : length;
      while (left > 0) {
        // A file of 5000 bytes is read in pieces of 2048, 2048 and 904.
        size_t want = left > static_cast<long>(kFilePiece) ? kFilePiece : static_cast<size_t>(left);
        size_t got = fread(piece, 1, want, f.get());
        // Without this, a file that shrank after it was measured would keep the loop running
        // forever.
        if (got == 0) break;
        d.Add(piece, got);
        left -= static_cast<long>(got);
      }
      *hex = d.Hex();
      return true;
    }
  }
  if (!LoadSave::BundleFileExists(name)) return false;
  _QXFILE* file = LoadSave::fopen(name, "rb");
  if (!file) return false;
  Digest d(kind);
  // The digest reads the file's own buffer, so this must happen before fclose.
  d.Add(file->buffer.m_pData, static_cast<size_t>(file->buffer.m_UsedSize));
  LoadSave::fclose(file);
  *hex = d.Hex();
  return true;
}

std::string Base64Of(const char* text, size_t length) {
  // Four characters for each started group of three bytes, plus a terminator: 5 bytes need 8 + 1.
  // The resize below trims to the text written.
  std::string out(4 * ((length + 2) / 3) + 1, '\0');
  base64_encode(text, static_cast<uint32_t>(length), out.data());
  out.resize(strlen(out.c_str()));
  return out;
}

std::string Base64TextOf(const char* text) {
  size_t length = strlen(text);
  // Text of 8 characters gets 6 + 4 zeroed bytes. The result ends at the first zero byte, so
  // decoded data containing one is cut there; text must not be null.
  std::vector<unsigned char> out(3 * length / 4 + 4, 0);
  base64_decode(text, static_cast<int>(out.size()), out.data(), true);
  return std::string(reinterpret_cast<const char*>(out.data()));
}
