// string_builtins.cpp -- value/text conversions and the string built-ins.
// Characters are walked by their first byte alone; every step is clipped to
// the end of the text, so a sequence cut short by the end (malformed input)
// is a shorter last character, never a read past the text.
#include "engine/builtins/string_builtins.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/result_setters.h"
#include "engine/core/utf8.h"

namespace {

using Byte = unsigned char;

// An argument's text: its bytes without the terminator (which follows them).
struct Text {
  const Byte* begin;
  const Byte* end;
  size_t size() const { return static_cast<size_t>(end - begin); }
  bool empty() const { return begin == end; }
};

Text ArgText(RValue* args, int index) {
  const char* s = QXGetString(args, index);
  if (!s) s = "";
  const auto* b = reinterpret_cast<const Byte*>(s);
  return {b, b + strlen(s)};
}

// The byte count of a character by its first byte.
inline size_t StepOf(unsigned b0) { return b0 < 0x80 ? 1 : 2 + ((b0 >> 5) & 1); }

// The byte count of the character at p, clipped to end.
inline size_t CharBytes(const Byte* p, const Byte* end) {
  const size_t n = StepOf(*p);
  const size_t left = static_cast<size_t>(end - p);
  return n < left ? n : left;
}

// True when the 8 bytes at p are all below 0x80 (eight one-byte characters).
inline bool EightAscii(const Byte* p) {
  uint64_t w;
  memcpy(&w, p, sizeof w);
  return (w & 0x8080808080808080ull) == 0;
}

// Past count characters from p (stopping at end). Away from the end no step
// can cross it, so only the last few bytes need the clip; runs of eight
// one-byte characters are taken at once.
inline const Byte* SkipChars(const Byte* p, const Byte* end, int64_t count) {
  while (count > 0 && end - p >= 8) {
    if (*p >= 0x80) {
      p += StepOf(*p);
      --count;
    } else if (count >= 8 && EightAscii(p)) {
      p += 8;
      count -= 8;
    } else {
      ++p;
      --count;
    }
  }
  while (count > 0 && p < end) {
    p += CharBytes(p, end);
    --count;
  }
  return p;
}

// Walks from p, a character boundary, to the first boundary at or after
// target (within end), adding the characters passed to *count.
inline const Byte* WalkTo(const Byte* p, const Byte* target, const Byte* end, int64_t* count) {
  int64_t n = 0;
  while (target - p >= 8) {
    if (*p >= 0x80) {
      p += StepOf(*p);
      ++n;
    } else if (EightAscii(p)) {
      p += 8;
      n += 8;
    } else {
      ++p;
      ++n;
    }
  }
  while (p < target) {
    p += CharBytes(p, end);
    ++n;
  }
  *count += n;
  return p;
}

inline int64_t CountChars(const Byte* p, const Byte* end) {
  int64_t n = 0;
  WalkTo(p, end, end, &n);
  return n;
}

// Decodes the character at *p (within the text's terminator) and moves past it.
inline uint16_t TakeChar(const Byte** p) {
  const char* c = reinterpret_cast<const char*>(*p);
  const uint16_t code = utf8_extract_char(&c);
  *p = reinterpret_cast<const Byte*>(c);
  return code;
}

// Writes the character at *p (a character boundary) re-encoded and moves
// past it. A malformed character can decode to code 0 (a lead byte whose
// payload bits are clear, followed by a byte that is no continuation, as
// the last byte of a four-byte sequence before "@"): written as a zero byte
// it would cut the text there, so it is written back as the bytes it was
// read from.
inline void PutChar(char** out, const Byte** p) {
  const Byte* from = *p;
  const uint16_t code = TakeChar(p);
  if (code != 0) {
    utf8_add_char(out, code);
    return;
  }
  const size_t n = static_cast<size_t>(*p - from);
  memcpy(*out, from, n);
  *out += n;
}

// Writes [p, end) re-encoded: every character decoded and written back in
// its shortest form. Up to three bytes out per byte in (a lone first byte at
// the end of malformed text becomes a three-byte character).
char* ReEncode(char* out, const Byte* p, const Byte* end) {
  while (p < end) {
    if (*p < 0x80) {
      *out++ = static_cast<char>(*p++);
      continue;
    }
    PutChar(&out, &p);
  }
  return out;
}
constexpr size_t kReEncodeGrowth = 3;

// Grow-only scratch block for building results (main thread only), of at
// least bytes bytes; the first keep bytes survive a growth. Null when the
// block cannot be had (the old one, and its first keep bytes, stay).
char* ScratchBlock(size_t bytes, size_t keep = 0) {
  static char* s_block = nullptr;
  static size_t s_capacity = 0;
  if (bytes <= s_capacity) return s_block;
  if (keep == 0) {
    MEM_FREE(s_block);
    s_block = nullptr;
    s_capacity = 0;
  }
  // Doubling keeps a run of growths linear; when twice is not to be had,
  // exactly what is asked for may still be.
  for (size_t grown : {std::max(bytes, 2 * s_capacity), bytes}) {
    char* block = static_cast<char*>(keep > 0 ? MEM_REALLOC(s_block, grown) : MEM_ALLOC(grown));
    if (block) {
      s_block = block;
      s_capacity = grown;
      return block;
    }
  }
  return nullptr;
}

// Refuses a result: the error names the built-in, the result is the empty
// text and play goes on.
void Refuse(RValue& result, const char* message);

// The scratch block for a result of bytes bytes of the built-in name: null
// (the result refused) past the text limit or when the block cannot be had.
char* ResultBlock(RValue& result, size_t bytes, const char* name, size_t keep = 0) {
  char* block = Text_Fits(bytes) ? ScratchBlock(bytes + 1, keep) : nullptr;
  if (!block) {
    std::string message = std::string(name) + (Text_Fits(bytes) ? " : out of memory" : " : the result would be too long");
    Refuse(result, message.c_str());
  }
  return block;
}

// The result becomes a new string of the bytes up to the first zero byte
// among the n given (a text never holds a zero byte).
void SetText(RValue& result, const char* bytes, size_t n) {
  n = strnlen(bytes, n);
  if (!Text_Fits(n)) {
    Refuse(result, "string : the result would be too long");
    return;
  }
  char* block = static_cast<char*>(MEM_ALLOC(n + 1));
  if (!block) {
    Refuse(result, "string : out of memory");
    return;
  }
  memcpy(block, bytes, n);
  block[n] = '\0';
  RefString* s = RefString::Create(nullptr);
  s->m_thing = block;
  s->m_size = static_cast<int32_t>(n);
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_STRING;
  result.pRefString = s;
}
inline void SetText(RValue& result, const Byte* begin, const Byte* end) {
  SetText(result, reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
}
inline void SetText(RValue& result, Text t) { SetText(result, t.begin, t.end); }
inline void SetText(RValue& result, const char* begin, const char* end) {
  SetText(result, begin, static_cast<size_t>(end - begin));
}

void Refuse(RValue& result, const char* message) {
  FREE_RValue(&result);
  QXCreateString(&result, "");
  Error_Show_Action(message, false);
}

// The bytes ReEncode writes for [p, end).
size_t ReEncodedBytes(const Byte* p, const Byte* end) {
  size_t n = 0;
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      ++n;
      continue;
    }
    const Byte* from = p;
    const uint16_t code = TakeChar(&p);
    n += code == 0 ? static_cast<size_t>(p - from) : code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
  }
  return n;
}

// The first occurrence of sub in [from, t.end) that starts and ends on
// character boundaries of the walk from from, or null. *chars (when given)
// gets the number of characters before it.
const Byte* FindChars(const Byte* from, const Byte* end, Text sub, int64_t* chars) {
  const size_t n = sub.size();
  const Byte* walk = from;
  int64_t count = 0;
  const Byte* search = from;
  while (static_cast<size_t>(end - search) >= n) {
    const auto* hit = static_cast<const Byte*>(memmem(search, static_cast<size_t>(end - search), sub.begin, n));
    if (!hit) return nullptr;
    walk = WalkTo(walk, hit, end, &count);
    if (walk == hit && SkipChars(hit, end, CountChars(sub.begin, sub.end)) == hit + n) {
      if (chars) *chars = count;
      return hit;
    }
    // Inside a character, or the match ends inside one: look on from the
    // next character boundary.
    if (walk == hit) {
      walk += CharBytes(walk, end);
      ++count;
    }
    search = walk;
  }
  return nullptr;
}

// Replaces the first or every occurrence of sub in s by with; occurrences do
// not overlap and the inserted text is never searched.
void Replace(RValue& result, RValue* args, bool all) {
  const Text s = ArgText(args, 0);
  const Text sub = ArgText(args, 1);
  const Text with = ArgText(args, 2);
  if (s.empty() || sub.empty()) {
    SetText(result, s);
    return;
  }
  const Byte* hit = FindChars(s.begin, s.end, sub, nullptr);
  if (!hit) {
    SetText(result, s);
    return;
  }
  // The block grows as occurrences are met; each step makes room for the
  // rest of s too, so the tail always fits.
  size_t used = 0;
  char* out = nullptr;
  const Byte* p = s.begin;
  while (hit) {
    const size_t piece = static_cast<size_t>(hit - p);
    const size_t need = used + piece + with.size() + static_cast<size_t>(s.end - hit);
    out = ResultBlock(result, need, all ? "string_replace_all" : "string_replace", used);
    if (!out) return;
    memcpy(out + used, p, piece);
    used += piece;
    memcpy(out + used, with.begin, with.size());
    used += with.size();
    p = hit + sub.size();
    hit = all ? FindChars(p, s.end, sub, nullptr) : nullptr;
  }
  memcpy(out + used, p, static_cast<size_t>(s.end - p));
  used += static_cast<size_t>(s.end - p);
  SetText(result, out, used);
}

// ---- case mapping in the environment's locale ----

// Case mapping in the environment's locale, made once (the process locale
// is left alone), with the one-byte codes mapped ahead into tables.
struct CaseMaps {
  locale_t locale = nullptr;
  uint16_t lower[0x80];
  uint16_t upper[0x80];
  CaseMaps() {
    locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale) locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    for (uint16_t c = 0; c < 0x80; ++c) {
      lower[c] = Lower(c);
      upper[c] = Upper(c);
    }
  }
  uint16_t Lower(uint16_t code) const {
    return locale && iswupper_l(code, locale) ? static_cast<uint16_t>(towlower_l(code, locale)) : code;
  }
  uint16_t Upper(uint16_t code) const {
    return locale && iswlower_l(code, locale) ? static_cast<uint16_t>(towupper_l(code, locale)) : code;
  }
};

const CaseMaps& Cases() {
  static const CaseMaps s_maps;
  return s_maps;
}

void MapCase(RValue& result, RValue* args, bool toUpper) {
  const Text s = ArgText(args, 0);
  const CaseMaps& maps = Cases();
  const uint16_t* table = toUpper ? maps.upper : maps.lower;
  // A mapped character may take more bytes than it had: the block is sized
  // for the most, the result's size checked once it is known.
  char* out = ResultBlock(result, std::min(kReEncodeGrowth * s.size(), g_TextBytesLimit),
                          toUpper ? "string_upper" : "string_lower");
  if (!out) return;
  char* o = out;
  for (const Byte* p = s.begin; p < s.end;) {
    if (*p < 0x80) {
      *o++ = static_cast<char>(table[*p++]);
      continue;
    }
    const Byte* at = p;
    const uint16_t code = TakeChar(&at);
    const uint16_t mapped = toUpper ? maps.Upper(code) : maps.Lower(code);
    if (mapped == code) {
      PutChar(&o, &p);  // code 0 among them: back as it was read
    } else {
      p = at;
      utf8_add_char(&o, mapped);
    }
    if (!Text_Fits(static_cast<size_t>(o - out) + 3)) {
      Refuse(result, toUpper ? "string_upper : the result would be too long" : "string_lower : the result would be too long");
      return;
    }
  }
  SetText(result, out, o);
}

// Keeps the one-byte characters that keep() accepts.
template <typename Keep>
void Filter(RValue& result, RValue* args, const char* name, Keep keep) {
  const Text s = ArgText(args, 0);
  char* out = ResultBlock(result, s.size(), name);
  if (!out) return;
  char* o = out;
  for (const Byte* p = s.begin; p < s.end;) {
    if (*p < 0x80) {
      if (keep(*p)) *o++ = static_cast<char>(*p);
      ++p;
    } else {
      p += CharBytes(p, s.end);
    }
  }
  SetText(result, out, o);
}
inline bool IsLetter(Byte c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsDigit(Byte c) { return c >= '0' && c <= '9'; }

// The text form of a value (STRING_RValue) in a reused block; a conversion
// nested in another (an object's toString calling string()) gets a block
// of its own.
class ValueText {
 public:
  explicit ValueText(const RValue* v) {
    if (!s_busy) {
      s_busy = true;
      shared_ = true;
      if (!s_block) {
        s_capacity = 256;
        s_block = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(s_capacity)));
      }
      buffer_ = s_block;
      capacity_ = s_capacity;
    } else {
      capacity_ = 256;
      buffer_ = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(capacity_)));
    }
    buffer_[0] = '\0';
    char* cursor = buffer_;
    STRING_RValue(&cursor, &buffer_, &capacity_, v);
    length_ = static_cast<size_t>(cursor - buffer_);
  }
  ~ValueText() {
    if (!shared_) {
      MEM_FREE(buffer_);
      return;
    }
    // The conversion may have grown the block.
    s_block = buffer_;
    s_capacity = capacity_;
    s_busy = false;
  }
  ValueText(const ValueText&) = delete;
  ValueText& operator=(const ValueText&) = delete;
  const char* data() const { return buffer_; }
  size_t size() const { return length_; }

 private:
  static inline char* s_block = nullptr;
  static inline int s_capacity = 0;
  static inline bool s_busy = false;
  char* buffer_ = nullptr;
  int capacity_ = 0;
  size_t length_ = 0;
  bool shared_ = false;
};

// string_format's width and precision are kept to this many digits, which
// bounds the text whatever the script asks for.
constexpr int kFormatDigitsMax = 1 << 16;

}  // namespace

// ---- direct entry points ----

char* QXOSL_string(const RValue& value) {
  int capacity = 256;
  char* buffer = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(capacity)));
  buffer[0] = '\0';
  char* cursor = buffer;
  STRING_RValue(&cursor, &buffer, &capacity, &value);
  return buffer;
}

int32_t QXOSL_ord(const char* text) {
  if (!text || !*text) return 0;
  return utf8_extract_char(&text);
}

int32_t QXOSL_StringByteAt(const char* text, int32_t n) {
  if (!text || !*text) return 0;
  const size_t length = strlen(text);
  const size_t at = n < 1 ? 0 : std::min(static_cast<size_t>(n) - 1, length - 1);
  return static_cast<Byte>(text[at]);
}

// ---- conversions ----

void F_real(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (RValue_Kind(&args[0]) == VALUE_REAL) {
    RValue_SetReal(&result, args[0].val);
    return;
  }
  RValue_SetReal(&result, REAL_RValue_Ex(&args[0]));
}

void F_bool(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetBool(result, BOOL_RValue(&args[0]));
}

void F_string(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (RValue_Kind(&args[0]) == VALUE_STRING && args[0].pRefString) {
    // Texts never change once made: the result shares the argument's.
    FREE_RValue(&result);
    COPY_RValue(&result, &args[0]);
    return;
  }
  ValueText text(&args[0]);
  SetText(result, text.data(), text.size());
}

void F_int64(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int64_t v = INT64_RValue(&args[0]);
  result.v64 = v;
  result.flags = 0;
  result.kind = VALUE_INT64;
}

void F_ptr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int64_t v = PTR_RValue(&args[0]);
  result.v64 = v;
  result.flags = 0;
  result.kind = VALUE_PTR;
}

void F_string_format(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (RValue_Kind(&args[0]) == VALUE_STRING) {
    SetText(result, ArgText(args, 0));
    return;
  }
  const double v = QXGetReal(args, 0);
  const int total = std::clamp(QXGetInt32(args, 1), 0, kFormatDigitsMax);
  const int precision = std::clamp(QXGetInt32(args, 2), 0, kFormatDigitsMax);
  const int width = precision + total;
  char local[512];
  int n = snprintf(local, sizeof local, "%*.*f", width, precision, v);
  if (n < 0) n = 0;
  if (!Text_Fits(static_cast<size_t>(n))) return Refuse(result, "string_format : the result would be too long");
  if (static_cast<size_t>(n) < sizeof local) {
    SetText(result, local, static_cast<size_t>(n));
    return;
  }
  char* out = ResultBlock(result, static_cast<size_t>(n), "string_format");
  if (!out) return;
  snprintf(out, static_cast<size_t>(n) + 1, "%*.*f", width, precision, v);
  SetText(result, out, static_cast<size_t>(n));
}

void F_chr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t n = QXGetInt32(args, 0);
  char b[3];
  size_t length;
  if (n < 0x80) {
    b[0] = static_cast<char>(n & 0x7F);
    length = 1;
  } else if (n < 0x800) {
    b[0] = static_cast<char>(0xC0 | ((n >> 6) & 0x1F));
    b[1] = static_cast<char>(0x80 | (n & 0x3F));
    length = 2;
  } else {
    const unsigned c = static_cast<unsigned>(n) & 0xFFFF;
    b[0] = static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
    b[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    b[2] = static_cast<char>(0x80 | (c & 0x3F));
    length = 3;
  }
  SetText(result, b, length);
}

void F_ansi_char(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char b = static_cast<char>(QXGetInt32(args, 0) & 0xFF);
  SetText(result, &b, 1);
}

void F_ord(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(&result, QXOSL_ord(QXGetString(args, 0)));
}

// ---- length and access ----

void F_string_length(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text s = ArgText(args, 0);
  RValue_SetReal(&result, static_cast<double>(CountChars(s.begin, s.end)));
}

void F_string_byte_length(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text s = ArgText(args, 0);
  RValue_SetReal(&result, static_cast<double>(s.size()));
}

void F_string_char_at(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text s = ArgText(args, 0);
  const int32_t n = QXGetInt32(args, 1);
  const Byte* p = SkipChars(s.begin, s.end, n < 1 ? 0 : int64_t{n} - 1);
  if (p >= s.end) {
    SetText(result, "", size_t{0});
    return;
  }
  char b[3];
  char* o = b;
  PutChar(&o, &p);
  SetText(result, b, o);
}

void F_string_ord_at(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text s = ArgText(args, 0);
  const int32_t n = QXGetInt32(args, 1);
  const Byte* p = SkipChars(s.begin, s.end, n < 1 ? 0 : int64_t{n} - 1);
  RValue_SetReal(&result, p >= s.end ? -1.0 : static_cast<double>(TakeChar(&p)));
}

void F_string_byte_at(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* s = QXGetString(args, 0);
  const int32_t n = QXGetInt32(args, 1);
  RValue_SetReal(&result, QXOSL_StringByteAt(s, n));
}

void F_string_set_byte_at(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text s = ArgText(args, 0);
  const int32_t n = QXGetInt32(args, 1);
  const int32_t v = QXGetInt32(args, 2);
  if (n < 1 || static_cast<size_t>(n) > s.size()) {
    SetText(result, s);
    Error_Show_Action("string_set_byte_at : index beyond end of string", false);
    return;
  }
  char* out = ResultBlock(result, s.size(), "string_set_byte_at");
  if (!out) return;
  memcpy(out, s.begin, s.size());
  out[n - 1] = static_cast<char>(v & 0xFF);
  SetText(result, out, s.size());
}

// ---- search and editing ----

void F_string_pos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text sub = ArgText(args, 0);
  const Text s = ArgText(args, 1);
  int64_t chars = -1;
  if (!sub.empty() && !s.empty()) FindChars(s.begin, s.end, sub, &chars);
  RValue_SetReal(&result, static_cast<double>(chars + 1));
}

void F_string_count(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text sub = ArgText(args, 0);
  const Text s = ArgText(args, 1);
  size_t count = 0;
  if (sub.empty()) {
    count = s.size();
  } else {
    // Each search starts one byte after the previous match: overlapping
    // occurrences count.
    const Byte* p = s.begin;
    while (static_cast<size_t>(s.end - p) >= sub.size()) {
      const auto* hit = static_cast<const Byte*>(memmem(p, static_cast<size_t>(s.end - p), sub.begin, sub.size()));
      if (!hit) break;
      ++count;
      p = hit + 1;
    }
  }
  RValue_SetReal(&result, static_cast<double>(count));
}

void F_string_copy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text s = ArgText(args, 0);
  const int32_t index = QXGetInt32(args, 1);
  const int32_t count = QXGetInt32(args, 2);
  const Byte* start = SkipChars(s.begin, s.end, index < 1 ? 0 : int64_t{index} - 1);
  const Byte* stop = SkipChars(start, s.end, count < 0 ? 0 : count);
  SetText(result, start, stop);
}

void F_string_delete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text s = ArgText(args, 0);
  const int32_t index = QXGetInt32(args, 1);
  const int32_t count = QXGetInt32(args, 2);
  if (count <= 0 || index < 1) {
    SetText(result, s);
    return;
  }
  const Byte* start = SkipChars(s.begin, s.end, int64_t{index} - 1);
  if (start >= s.end) {
    SetText(result, s);
    return;
  }
  const Byte* after = SkipChars(start, s.end, count);
  char* out = ResultBlock(result, static_cast<size_t>(start - s.begin) + ReEncodedBytes(after, s.end), "string_delete");
  if (!out) return;
  memcpy(out, s.begin, static_cast<size_t>(start - s.begin));
  char* o = ReEncode(out + (start - s.begin), after, s.end);
  SetText(result, out, o);
}

void F_string_insert(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text sub = ArgText(args, 0);
  const Text s = ArgText(args, 1);
  const int32_t index = QXGetInt32(args, 2);
  const Byte* at = SkipChars(s.begin, s.end, index < 1 ? 0 : int64_t{index} - 1);
  // Both sides of the insertion are written re-encoded: their size is
  // counted first, so a result past the text limit is never built.
  const uint64_t total = uint64_t{ReEncodedBytes(s.begin, at)} + sub.size() + ReEncodedBytes(at, s.end);
  char* out = ResultBlock(result, Text_Fits(total) ? static_cast<size_t>(total) : g_TextBytesLimit + 1, "string_insert");
  if (!out) return;
  char* o = ReEncode(out, s.begin, at);
  memcpy(o, sub.begin, sub.size());
  o = ReEncode(o + sub.size(), at, s.end);
  SetText(result, out, o);
}

void F_string_replace(RValue& result, CInstance*, CInstance*, int, RValue* args) { Replace(result, args, false); }
void F_string_replace_all(RValue& result, CInstance*, CInstance*, int, RValue* args) { Replace(result, args, true); }

void F_string_repeat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Text s = ArgText(args, 0);
  const int32_t n = QXGetInt32(args, 1);
  if (n <= 0 || s.empty()) {
    SetText(result, "", size_t{0});
    return;
  }
  const uint64_t total = static_cast<uint64_t>(s.size()) * static_cast<uint64_t>(n);
  char* out = ResultBlock(result, Text_Fits(total) ? static_cast<size_t>(total) : g_TextBytesLimit + 1, "string_repeat");
  if (!out) return;
  for (int32_t i = 0; i < n; ++i) memcpy(out + static_cast<size_t>(i) * s.size(), s.begin, s.size());
  SetText(result, out, static_cast<size_t>(total));
}

void F_string_lower(RValue& result, CInstance*, CInstance*, int, RValue* args) { MapCase(result, args, false); }
void F_string_upper(RValue& result, CInstance*, CInstance*, int, RValue* args) { MapCase(result, args, true); }

void F_string_letters(RValue& result, CInstance*, CInstance*, int, RValue* args) { Filter(result, args, "string_letters", IsLetter); }
void F_string_digits(RValue& result, CInstance*, CInstance*, int, RValue* args) { Filter(result, args, "string_digits", IsDigit); }
void F_string_lettersdigits(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Filter(result, args, "string_lettersdigits", [](Byte c) { return IsLetter(c) || IsDigit(c); });
}

void F_string_hash_to_newline(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text;
  size_t length;
  RValue* v = &args[0];
  // Any value is taken as the text string() gives it.
  std::optional<ValueText> converted;
  if (RValue_Kind(v) == VALUE_STRING) {
    text = v->pRefString && v->pRefString->m_thing ? v->pRefString->m_thing : "";
    length = strlen(text);
  } else {
    converted.emplace(v);
    text = converted->data();
    length = converted->size();
  }
  const auto* p = reinterpret_cast<const Byte*>(text);
  const Byte* end = p + length;
  // "#" (1 byte) gives 2; a re-encoded character at most 3 per byte. The
  // block is sized for the most, the result's size checked as it grows.
  char* out = ResultBlock(result, std::min(kReEncodeGrowth * length, g_TextBytesLimit), "string_hash_to_newline");
  if (!out) return;
  char* o = out;
  uint16_t previous = 0;
  while (p < end) {
    const Byte* at = p;
    const uint16_t code = *p < 0x80 ? *at++ : TakeChar(&at);
    if (code == '#' && previous != '\\') {
      *o++ = '\r';
      *o++ = '\n';
      p = at;
    } else if (*p < 0x80) {
      *o++ = static_cast<char>(*p++);
    } else {
      PutChar(&o, &p);
    }
    previous = code;
    if (!Text_Fits(static_cast<size_t>(o - out) + 3)) {
      Refuse(result, "string_hash_to_newline : the result would be too long");
      return;
    }
  }
  SetText(result, out, o);
}
