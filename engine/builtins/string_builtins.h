// string_builtins.h -- conversions between values and text and the string
// built-ins. Script text is UTF-8 walked by first byte (one, two or three
// bytes, never past the end of the text); positions count characters from 1.
#pragma once

#include <cstdint>

#include "engine/core/function_table.h"

// ---- direct entry points for compiled code ----
// The text string() gives, in a memory-manager block the caller frees.
char* QXOSL_string(const RValue& value);
int32_t QXOSL_ord(const char* text);                 // 0 for no text
int32_t QXOSL_StringByteAt(const char* text, int32_t n);

// ---- built-ins (TRoutine) ----
#define STRING_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
STRING_BUILTIN(real);
STRING_BUILTIN(bool);
STRING_BUILTIN(string);
STRING_BUILTIN(int64);
STRING_BUILTIN(ptr);
STRING_BUILTIN(string_format);
STRING_BUILTIN(chr);
STRING_BUILTIN(ansi_char);
STRING_BUILTIN(ord);
STRING_BUILTIN(string_length);
STRING_BUILTIN(string_byte_length);
STRING_BUILTIN(string_char_at);
STRING_BUILTIN(string_ord_at);
STRING_BUILTIN(string_byte_at);
STRING_BUILTIN(string_set_byte_at);
STRING_BUILTIN(string_pos);
STRING_BUILTIN(string_count);
STRING_BUILTIN(string_copy);
STRING_BUILTIN(string_delete);
STRING_BUILTIN(string_insert);
STRING_BUILTIN(string_replace);
STRING_BUILTIN(string_replace_all);
STRING_BUILTIN(string_repeat);
STRING_BUILTIN(string_lower);
STRING_BUILTIN(string_upper);
STRING_BUILTIN(string_letters);
STRING_BUILTIN(string_digits);
STRING_BUILTIN(string_lettersdigits);
STRING_BUILTIN(string_hash_to_newline);
#undef STRING_BUILTIN
