// utf8.cpp -- the UTF-8 walkers; everything decodes in place over the bytes.
#include "engine/core/utf8.h"

#include <cctype>

namespace {

// Byte length of the sequence that starts with b0.
inline int SequenceLength(unsigned char b0) {
  if (b0 < 0x80) return 1;
  return (b0 & 0x20) ? 3 : 2;
}

// Steps over one sequence, stopping on the terminator if it comes first.
inline const char* SkipChar(const char* p) {
  const int length = SequenceLength(static_cast<unsigned char>(*p));
  ++p;
  for (int k = 1; k < length && *p; ++k) ++p;
  return p;
}

// C library lower-casing, applied only to codes its tables cover.
inline int LowerCode(int code) { return code < 0x100 ? tolower(code) : code; }

}  // namespace

uint16_t utf8_extract_char(const char** cursor) {
  const auto* p = reinterpret_cast<const unsigned char*>(*cursor);
  const unsigned b0 = p[0];
  if (b0 < 0x80) {
    *cursor += 1;
    return static_cast<uint16_t>(b0);
  }
  unsigned b1 = p[1];
  if (b1 == 0) {
    *cursor += 1;
    return static_cast<uint16_t>((b0 & 0x20) ? (b0 << 12) : ((b0 & 0x1F) << 6));
  }
  if (!(b0 & 0x20)) {
    *cursor += 2;
    return static_cast<uint16_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
  }
  const unsigned b2 = p[2];
  if (b2 == 0) {
    *cursor += 2;
    return static_cast<uint16_t>((b0 << 12) | ((b1 & 0x3F) << 6));
  }
  *cursor += 3;
  return static_cast<uint16_t>((b0 << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

void utf8_add_char(char** cursor, uint16_t character) {
  auto* p = reinterpret_cast<unsigned char*>(*cursor);
  const unsigned c = character;
  if (c < 0x80) {
    *p++ = static_cast<unsigned char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<unsigned char>(0xC0 | ((c >> 6) & 0x1F));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<unsigned char>(0xE0 | ((c >> 12) & 0x0F));
    *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  *cursor = reinterpret_cast<char*>(p);
}

int utf8_strlen(const char* text) {
  if (!text) return 0;
  int count = 0;
  while (*text) {
    text = SkipChar(text);
    ++count;
  }
  return count;
}

const char* utf8_strrchr(const char* text, char a, char b) {
  if (!text) return nullptr;
  const int codeA = static_cast<signed char>(a);
  const int codeB = static_cast<signed char>(b);
  const char* p = text;
  while (*p) ++p;
  for (;;) {
    const char* q = p;
    const int code = utf8_extract_char(&q);
    if (code == codeA || code == codeB) return p;
    if (p == text) return nullptr;
    // Back one byte; from a byte of 0x80 or above, on over the continuation
    // bytes before it, never before the start of the text.
    const bool wide = static_cast<unsigned char>(*p) >= 0x80;
    --p;
    if (wide)
      while (p > text && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) --p;
  }
}

int utf8_stricmp(const char* text1, const char* text2) {
  for (;;) {
    const int c1 = utf8_extract_char(&text1);
    const int c2 = utf8_extract_char(&text2);
    if (c1 == 0 || c2 == 0 || LowerCode(c1) != LowerCode(c2)) return c1 - c2;
  }
}

int utf8_strncmp(const char* text1, const char* text2, int n) {
  for (int i = 0; i < n; ++i) {
    const int c1 = utf8_extract_char(&text1);
    const int c2 = utf8_extract_char(&text2);
    if (c1 != c2) return c1 - c2;
    if (c1 == 0) return 0;
  }
  return 0;
}

const char* utf8_strstr(const char* text, const char* pattern) {
  if (!text || !*text) return nullptr;
  if (!pattern) return nullptr;
  const int characters = utf8_strlen(pattern);
  if (characters == 0) return text;
  for (const char* p = text; *p; p = SkipChar(p))
    if (utf8_strncmp(p, pattern, characters) == 0) return p;
  return nullptr;
}
