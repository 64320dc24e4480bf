// string_chunk.h -- the string table chunk ("STRG"): count offsets of
// {u32 length, text} records, kept as text pointers into the image.
#pragma once

#include <cstdint>

struct DataChunk;

extern const char** g_ppQXString;  // a memory-manager table; null entries for offset 0
extern uint32_t g_QXStringCount;

bool String_Load(DataChunk& chunk);
// Text n, or null.
const char* String_Get(uint32_t n);
void String_Free();
