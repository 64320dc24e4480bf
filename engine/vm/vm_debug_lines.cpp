// vm_debug_lines.cpp -- code positions to source lines: the record covering
// an offset, the line's text and its number under line directives.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/string_helpers.h"
#include "engine/vm/vm_handlers.h"

namespace {
// The records lie in the data file's image wherever its debug chunk puts
// them, not always on a 4-byte boundary: a field (at its offset in the
// record) is read by copying.
int32_t FieldOf(const VMDebugInfo* record, size_t offset) {
  int32_t v;
  memcpy(&v, reinterpret_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}
}  // namespace

VMDebugInfo* VM::DebugInfo(VMBuffer* debug, int offset) {
  if (!debug || !debug->m_pBuffer || debug->m_size < 8) return nullptr;
  int count = debug->m_size / 8;
  VMDebugInfo* found = nullptr;
  for (int i = 0; i < count; ++i) {
    auto* record = reinterpret_cast<VMDebugInfo*>(debug->m_pBuffer + 8 * static_cast<size_t>(i));
    if (FieldOf(record, offsetof(VMDebugInfo, codeOffset)) > offset) break;
    found = record;
  }
  return found;
}

namespace {
int CharLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}
}  // namespace

const char* VM::DebugLine(VMDebugInfo* info, const char* text) {
  static char line[256];
  if (!info || !text) return "<unknown source line>";
  const size_t bytes = strlen(text);
  // Length in characters.
  int64_t chars = 0;
  for (size_t i = 0; i < bytes; i += static_cast<size_t>(CharLength(static_cast<unsigned char>(text[i])))) ++chars;
  int64_t n = FieldOf(info, offsetof(VMDebugInfo, textPosition));
  if (n > chars - 1) n = chars - 1;
  size_t pos = 0, lineStart = 0;
  for (int64_t i = 0; i < n && pos < bytes; ++i) {
    if (text[pos] == '\n') lineStart = pos + 1;
    pos += static_cast<size_t>(CharLength(static_cast<unsigned char>(text[pos])));
  }
  if (pos < bytes && text[pos] == '\n' && n >= 0) {
    // the position itself is the newline: its line is the one it ends
  }
  size_t out = 0;
  for (size_t i = lineStart; i < bytes && text[i] != '\n';) {
    size_t len = static_cast<size_t>(CharLength(static_cast<unsigned char>(text[i])));
    if (i + len > bytes || out + len > 255) break;
    memcpy(line + out, text + i, len);
    out += len;
    i += len;
  }
  line[out] = 0;
  return line;
}

int VM::DebugLineNumber(VMDebugInfo* info, const char* text, char** name) {
  if (!info || !text) return -1;
  const int64_t bytes = static_cast<int64_t>(strlen(text));
  int64_t p = FieldOf(info, offsetof(VMDebugInfo, textPosition));
  if (p > bytes - 1) p = bytes - 1;
  if (p < 0) return -1;
  if (p == 0) return 1;
  int count = 0;
  for (int64_t i = p; i >= 0; --i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 && c <= 0xBF) continue;
    if (c != '\n') continue;
    if (strncmp(text + i + 1, "#line ", 6) == 0) {
      const char* s = text + i + 7;
      const char* nameStart = s;
      while (*s && *s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') ++s;
      const char* nameEnd = s;
      while (*s == ' ' || *s == '\t') ++s;
      const long long number = Text_ToInt64(s);
      if (name) {
        size_t len = static_cast<size_t>(nameEnd - nameStart);
        char* copy = static_cast<char*>(MEM_ALLOC(len + 1));
        memcpy(copy, nameStart, len);
        copy[len] = 0;
        *name = copy;
      }
      // The directive's number and the lines after it, held to the int range.
      const long long line = number + count - 1;
      return line > INT_MAX ? INT_MAX : line < INT_MIN ? INT_MIN : static_cast<int>(line);
    }
    ++count;
  }
  return count + 1;
}
