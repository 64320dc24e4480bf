// vertex_builtins.cpp -- script front ends of user vertex formats and vertex
// buffers: the format builder, buffer creation, begin/end, the validating
// and the fast writer sets, submit, freeze, queries and copies from byte
// buffers.
#include <cstdio>
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/vertex_buffer.h"
#include "engine/gfx/vertex_format.h"

namespace {

// ---- Formats.

void F_VertexFormatBegin(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
  // The answer stays -1 even when the call succeeds; the new format's id comes from
  // vertex_format_end.
  SetNumber(result, -1);
  if (argc != 0) {
    Error_Show_Action("vertex_format_begin(): Illegal argument count", false);
    return;
  }
  VertexFormat_Begin();
}

// Buffers remember a format by its id, and the writers look that id up on each write. Deleting a
// format between vertex_begin and vertex_end therefore ends in the fatal "vertex format invalid"
// at the next write, not in a stale pointer being used.
void F_VertexFormatDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  VertexFormat_Delete(QXGetInt32(args, 0));
}

void F_VertexFormatEnd(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, VertexFormat_End()); }
void F_VertexFormatAddPosition(RValue&, CInstance*, CInstance*, int, RValue*) { VertexFormat_AddPosition(); }
void F_VertexFormatAddPosition3D(RValue&, CInstance*, CInstance*, int, RValue*) { VertexFormat_AddPosition3D(); }
void F_VertexFormatAddColour(RValue&, CInstance*, CInstance*, int, RValue*) { VertexFormat_AddColour(); }
void F_VertexFormatAddNormal(RValue&, CInstance*, CInstance*, int, RValue*) { VertexFormat_AddNormal(); }
void F_VertexFormatAddTexcoord(RValue&, CInstance*, CInstance*, int, RValue*) { VertexFormat_AddTexcoord(); }
void F_VertexFormatAddCustom(RValue&, CInstance*, CInstance*, int, RValue* args) {
  VertexFormat_AddCustom(QXGetInt32(args, 0), QXGetInt32(args, 1));
}

// ---- Buffers.

void Fatal(const char* message) { Error_Show_Action(message, true); }

// The answer of a call that makes a buffer: the new buffer's id, or -1 after
// the error (the game goes on) that says why none was made.
double Made(const char* name, int id) {
  // Ids are slot indices starting at 0 and the refusal codes are negative, so the sign alone tells
  // success from failure.
  if (id >= 0) return id;
  char message[160];
  if (id == kVertexBufferTooLarge) {
    snprintf(message, sizeof message, "%s: a vertex buffer may hold at most %lld bytes", name,
             static_cast<long long>(kVertexBufferMaxBytes));
  } else {
    // Any negative code other than kVertexBufferTooLarge lands here. A caller that can get
    // kVertexBufferRefused must deal with it first, as CreateFromBuffer does, or it would be
    // reported as a lack of memory.
    snprintf(message, sizeof message, "%s: out of memory", name);
  }
  Error_Show_Action(message, false);
  return -1;
}

void F_VertexCreateBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
  SetNumber(result, -1);
  if (argc != 0) {
    Fatal("vertex_create_buffer: Illegal argument count");
    return;
  }
  // 32768 bytes is only the starting room. With 36-byte vertices 910 fit (32760 bytes); starting
  // the next one makes the buffer grow to 32768 + 16384 + 36 = 49188 bytes.
  SetNumber(result, Made("vertex_create_buffer", AllocBufferVertex(32768)));
}

void F_VertexCreateBufferExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // The size is read unsigned and widened to the 64-bit parameter, so a request of 2 GiB or more
  // stays positive and is refused as too large. Requests of 256 bytes or less, 0 included, get
  // 256.
  uint32_t size = QXGetUint32(args, 0);
  if (size <= 256) size = 256;
  SetNumber(result, Made("vertex_create_buffer_ext", AllocBufferVertex(size)));
}

void F_VertexDeleteBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetNumber(result, -1);
  if (argc != 1) {
    Fatal("vertex_delete_buffer: Illegal argument count");
    return;
  }
  // The result is -1 on success too. The freed slot is empty again and the next buffer made may
  // take it, so an id kept after deletion can come to name a different buffer.
  if (!FreeBufferVertex(QXGetInt32(args, 0))) Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
}

// Beginning again on a buffer that is not frozen rewinds it: write position and vertex count go
// back to 0 while the allocated room is kept, so a buffer can be refilled without a new
// allocation.
void F_VertexBegin(RValue&, CInstance*, CInstance*, int, RValue* args) {
  VertexBuffer_Begin(QXGetInt32(args, 0), QXGetInt32(args, 1));
}

// Ending moves the building format to finishedFormat, which submit and freeze read. It is refused
// while a vertex started by the validating writers still lacks elements.
void F_VertexEnd(RValue&, CInstance*, CInstance*, int, RValue* args) { VertexBuffer_End(QXGetInt32(args, 0)); }

// The buffer a validating writer may write to, else the fatal error.
Buffer_Vertex* Building(RValue& result, int argc, int expected, RValue* args) {
  // The validating writers answer 0 whether the write succeeds or not. The argument count is
  // tested before args[0] is read, since a short call has no such entry to read.
  SetNumber(result, 0);
  if (argc != expected) {
    Fatal("VERTEX BUILDER: Illegal argument count");
    return nullptr;
  }
  Buffer_Vertex* b = GetBufferVertex(QXGetInt32(args, 0));
  // A frozen buffer is drawn from its GPU copy, which later writes to the bytes would not reach,
  // so writing is refused.
  if (b == nullptr || b->frozen) {
    Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
    return nullptr;
  }
  // The building format is -1 outside begin and end, and without a format there are no element
  // offsets to write to.
  if (b->buildingFormat == -1) {
    Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    return nullptr;
  }
  return b;
}

// Each writer's bytes from its arguments (after the buffer id).
struct Element {
  // Sixteen bytes hold the largest element, four floats; size tells how many of them count.
  uint8_t bytes[16];
  int size;
};

// args[0] is the buffer id, so the values start at args[1]. A count of 3 reads args[1] to args[3]
// and fills 12 bytes; the count may not exceed 4, the room in Element.
Element Floats(RValue* args, int count) {
  Element e{};
  for (int i = 0; i < count; ++i) {
    const float f = QXGetFloat(args, 1 + i);
    memcpy(e.bytes + 4 * i, &f, 4);
  }
  e.size = 4 * count;
  return e;
}

Element Word(uint32_t value) {
  Element e{};
  memcpy(e.bytes, &value, 4);
  e.size = 4;
  return e;
}

// Alpha replaces whatever the colour has in its top byte. Colour 0x0000FF with alpha 0.5 gives
// 127.5, truncated to 127, and so the word 0x7F0000FF.
Element Colour(RValue* args) { return Word(VertexColour(QXGetUint32(args, 1), QXGetFloat(args, 2))); }
// Alpha and green stay in place while red and blue change places: 0x80112233 becomes 0x80332211.
Element Argb(RValue* args) { return Word(VertexArgb(QXGetUint32(args, 1))); }
Element Ubyte4(RValue* args) {
  Element e{};
  // Each value keeps only its low eight bits, so 300 is stored as 44. The bytes lie in memory in
  // argument order.
  for (int i = 0; i < 4; ++i) e.bytes[i] = static_cast<uint8_t>(QXGetUint32(args, 1 + i));
  e.size = 4;
  return e;
}

// The id may name no buffer: VertexBuffer_WriteFast tests for null and raises the fatal error
// itself. It appends at the write position, so a script must give the elements in the format's
// order.
void Fast(RValue* args, const Element& e) { VertexBuffer_WriteFast(GetBufferVertex(QXGetInt32(args, 0)), e.bytes, e.size); }

// Both sets of every writer: the validating one reads the element's
// arguments only once the call is known to be well formed.
#define VERTEX_WRITER(name, count, usage, type, make)                                            \
  void F_##name##_Checked(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {      \
    if (Buffer_Vertex* b = Building(result, argc, count, args)) {                               \
      const Element e = make;                                                                    \
      VertexBuffer_WriteChecked(b, usage, type, e.bytes, e.size);                                \
    }                                                                                            \
  }                                                                                              \
  void F_##name##_Fast(RValue&, CInstance*, CInstance*, int, RValue* args) { Fast(args, make); }

// The count includes the buffer id. Position and texcoord are both two floats, so the usage is
// what sends each to its own element. The float and ubyte4 writers pass usage 0 and take the first
// unwritten element of their type: in a format of position then texcoord, two vertex_float2 calls
// fill them in that order.
VERTEX_WRITER(Position, 3, VU_POSITION, VT_FLOAT2, Floats(args, 2))
VERTEX_WRITER(Position3D, 4, VU_POSITION, VT_FLOAT3, Floats(args, 3))
VERTEX_WRITER(Colour, 3, VU_COLOUR, VT_COLOUR, Colour(args))
VERTEX_WRITER(Argb, 2, VU_COLOUR, VT_COLOUR, Argb(args))
VERTEX_WRITER(Texcoord, 3, VU_TEXCOORD, VT_FLOAT2, Floats(args, 2))
VERTEX_WRITER(Normal, 4, VU_NORMAL, VT_FLOAT3, Floats(args, 3))
VERTEX_WRITER(Float1, 2, 0, VT_FLOAT1, Floats(args, 1))
VERTEX_WRITER(Float2, 3, 0, VT_FLOAT2, Floats(args, 2))
VERTEX_WRITER(Float3, 4, 0, VT_FLOAT3, Floats(args, 3))
VERTEX_WRITER(Float4, 5, 0, VT_FLOAT4, Floats(args, 4))
VERTEX_WRITER(Ubyte4, 5, 0, VT_UBYTE4, Ubyte4(args))
#undef VERTEX_WRITER

// The texture a script value names: a table row in use, none, or the page
// of a known texture-page entry.
Texture* TextureOf(int64_t value) {
  int index = -1;
  QXTPageEntry* entry = nullptr;
  switch (TextureValue_Decode(value, &index, &entry)) {
    case TV_INDEX:
      return GR_Texture_Get_Surface(index);
    case TV_ENTRY:
      // The entry gives the texture page it lies on, so the whole page is bound, not the entry's
      // part of it.
      return entry != nullptr ? GR_Texture_Get_Surface(entry->tp) : nullptr;
    default:
      return nullptr;
  }
}

// The validating set's checks before drawing.
void Submit(RValue* args) {
  Buffer_Vertex* b = GetBufferVertex(QXGetInt32(args, 0));
  if (b == nullptr) {
    Fatal("vertex_submit: Illegal vertex buffer specified.");
    return;
  }
  // finishedFormat is set by vertex_end and by the copies from byte buffers; a buffer that has had
  // neither has no layout to draw with.
  if (b->finishedFormat == -1) {
    Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
    return;
  }
  const int kind = QXGetInt32(args, 1);
  // The test relies on the numeric order of the PT_ constants. Fans are accepted only for unfrozen
  // buffers, whose vertices go through the batch.
  if (kind < PT_POINTLIST || kind > (b->frozen ? PT_TRIANGLESTRIP : PT_TRIANGLEFAN)) {
    Fatal("vertex_submit: Primitive type error.");
    return;
  }
  // An unfrozen buffer needs its format's stride to count and cut the vertices. A frozen one with
  // a live copy takes the stride from that copy, so the format is not looked up here.
  if (!b->frozen && GetVertexFormat(b->finishedFormat) == nullptr) {
    Fatal("vertex_submit: vertex format invalid");
    return;
  }
  VertexBuffer_Submit(b, kind, TextureOf(QXGetPtrOrInt(args, 2)));
}

void F_VertexSubmit_Checked(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetNumber(result, -1);
  if (argc != 3) {
    Fatal("vertex_submit: Illegal argument count");
    return;
  }
  Submit(args);
}

// The fast set reports nothing: what it cannot draw (no such buffer, no
// finished contents, a kind that names no primitive) it leaves undrawn.
void F_VertexSubmit_Fast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, -1);
  Buffer_Vertex* b = GetBufferVertex(QXGetInt32(args, 0));
  const int kind = QXGetInt32(args, 1);
  // An empty buffer needs no test of its own: VertexBuffer_Submit returns at once when the vertex
  // count is 0.
  if (b == nullptr || kind < PT_POINTLIST || kind > PT_TRIANGLEFAN) return;
  VertexBuffer_Submit(b, kind, TextureOf(QXGetPtrOrInt(args, 2)));
}

void F_VertexFreeze_Checked(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetNumber(result, -1);
  if (argc != 1) {
    Fatal("vertex_freeze: Illegal argument count");
    return;
  }
  Buffer_Vertex* b = GetBufferVertex(QXGetInt32(args, 0));
  if (b == nullptr || b->frozen) {
    Fatal("vertex_freeze: Illegal vertex buffer specified.");
    return;
  }
  // The GPU copy is laid out by finishedFormat, which is settled only when vertex_end has run.
  if (b->buildingFormat != -1) {
    Fatal("vertex_freeze: must end the vertex builder first");
    return;
  }
  // The outcome is not reported. If no GPU copy can be made, the buffer stays unfrozen with its
  // bytes and is still drawn through the batch.
  _FreezeBuffer(b);
}

// Without checks: a buffer that does not exist is left alone; the bytes of
// a frozen one are kept, so freezing it again makes its copy anew.
void F_VertexFreeze_Fast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, -1);
  if (Buffer_Vertex* b = GetBufferVertex(QXGetInt32(args, 0))) _FreezeBuffer(b);
}

void F_VertexGetNumber(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetNumber(result, 0);
  if (argc != 1) {
    Fatal("vertex_get_number: Illegal argument count");
    return;
  }
  Buffer_Vertex* b = GetBufferVertex(QXGetInt32(args, 0));
  if (b == nullptr) {
    Fatal("vertex_get_number: specified vertex buffer doesn't exists");
    return;
  }
  // Only whole vertices count: one in progress is added when its last element is written. Freezing
  // leaves the count as it was.
  SetNumber(result, b->vertexCount);
}

void F_VertexGetBufferSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Buffer_Vertex* b = GetBufferVertex(QXGetInt32(args, 0));
  if (b == nullptr) {
    SetNumber(result, -1);
    QXError("Vertex Buffer index is out of range");
    return;
  }
  // This is the allocated room, not the bytes written: an empty buffer from vertex_create_buffer
  // answers 32768.
  SetNumber(result, b->capacity);
}

// The two copies from a byte buffer share their checks; names are the
// built-in's own for its messages.
void CreateFromBuffer(RValue& result, int argc, RValue* args, bool ext) {
  const char* name = ext ? "vertex_create_buffer_from_buffer_ext" : "vertex_create_buffer_from_buffer";
  char message[160];
  SetNumber(result, -1);
  // The count is settled first because the ext form goes on to read args[2] and args[3].
  if (argc != (ext ? 4 : 2)) {
    snprintf(message, sizeof message, "%s: Illegal argument count", name);
    Fatal(message);
    return;
  }
  IBuffer* source = GetIBuffer(QXGetInt32(args, 0));
  if (source == nullptr) {
    snprintf(message, sizeof message, "%s: specified buffer doesn't exists", name);
    Fatal(message);
    return;
  }
  const VertexFormat* f = GetVertexFormat(QXGetInt32(args, 1));
  if (f == nullptr) {
    snprintf(message, sizeof message, "%s: specified vertex format doesn't exist", name);
    Fatal(message);
    return;
  }
  // The ext form takes an offset in bytes and a count in vertices. From a 100-byte source that
  // does not wrap, at offset 40 with 20-byte vertices, 3 fit and 4 are refused; a wrap buffer may
  // run past its end. The plain form takes all used bytes and counts the whole vertices: 100 bytes
  // of 36-byte vertices make 2.
  const int id = ext ? VertexBuffer_CreateFrom(source->m_pData, source->m_Size, QXGetInt32(args, 2),
                                               QXGetInt32(args, 3), f, source->m_Type == buffer_wrap)
                     : VertexBuffer_CreateFromUsed(source->m_pData, source->m_UsedSize, f);
  // This code is caught before Made, which has no message for it.
  if (id == kVertexBufferRefused) {
    snprintf(message, sizeof message, "%s: could not create vertex buffer", name);
    Fatal(message);
    return;
  }
  // The new buffer is already finished in the format, so it can be submitted or frozen without
  // begin and end.
  SetNumber(result, Made(name, id));
}

void F_VertexCreateBufferFromBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  CreateFromBuffer(result, argc, args, false);
}

void F_VertexCreateBufferFromBufferExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  CreateFromBuffer(result, argc, args, true);
}

// The two routines stand in for each other under one name, so both must read the same arguments.
// The argument number includes the buffer id and has to agree with the count given to
// VERTEX_WRITER.
struct WriterPair {
  const char* name;
  TRoutine checked, fast;
  int arguments;
};

// The order matters: InitBufferVertexFunctions registers the rows before vertex_submit from here
// and stops there. A new writer belongs above that row; a row below it also needs an entry in
// kTailRows.
const WriterPair kSwapped[] = {
    {"vertex_position", F_Position_Checked, F_Position_Fast, 3},
    {"vertex_position_3d", F_Position3D_Checked, F_Position3D_Fast, 4},
    {"vertex_colour", F_Colour_Checked, F_Colour_Fast, 3},
    {"vertex_color", F_Colour_Checked, F_Colour_Fast, 3},
    {"vertex_argb", F_Argb_Checked, F_Argb_Fast, 2},
    {"vertex_texcoord", F_Texcoord_Checked, F_Texcoord_Fast, 3},
    {"vertex_normal", F_Normal_Checked, F_Normal_Fast, 4},
    {"vertex_float1", F_Float1_Checked, F_Float1_Fast, 2},
    {"vertex_float2", F_Float2_Checked, F_Float2_Fast, 3},
    {"vertex_float3", F_Float3_Checked, F_Float3_Fast, 4},
    {"vertex_float4", F_Float4_Checked, F_Float4_Fast, 5},
    {"vertex_ubyte4", F_Ubyte4_Checked, F_Ubyte4_Fast, 5},
    {"vertex_submit", F_VertexSubmit_Checked, F_VertexSubmit_Fast, 3},
    {"vertex_freeze", F_VertexFreeze_Checked, F_VertexFreeze_Fast, 1},
};

}  // namespace

// Both spellings of colour, and both of texcoord, lead to the same routine, so scripts may use
// either.
void InitVertexFormats() {
  static const FunctionRow kRows[] = {
      {"vertex_format_begin", F_VertexFormatBegin, 0, false},
      {"vertex_format_delete", F_VertexFormatDelete, 1, false},
      {"vertex_format_end", F_VertexFormatEnd, 0, false},
      {"vertex_format_add_position", F_VertexFormatAddPosition, 0, false},
      {"vertex_format_add_position_3d", F_VertexFormatAddPosition3D, 0, false},
      {"vertex_format_add_colour", F_VertexFormatAddColour, 0, false},
      {"vertex_format_add_color", F_VertexFormatAddColour, 0, false},
      {"vertex_format_add_normal", F_VertexFormatAddNormal, 0, false},
      {"vertex_format_add_textcoord", F_VertexFormatAddTexcoord, 0, false},
      {"vertex_format_add_texcoord", F_VertexFormatAddTexcoord, 0, false},
      {"vertex_format_add_custom", F_VertexFormatAddCustom, 2, false},
  };
  Function_AddRows(kRows);
}

void InitBufferVertexFunctions() {
  static const FunctionRow kRows[] = {
      {"vertex_create_buffer", F_VertexCreateBuffer, 0, false},
      {"vertex_create_buffer_ext", F_VertexCreateBufferExt, 1, false},
      {"vertex_delete_buffer", F_VertexDeleteBuffer, 1, false},
      {"vertex_begin", F_VertexBegin, 2, false},
      {"vertex_end", F_VertexEnd, 1, false},
  };
  Function_AddRows(kRows);
  for (const WriterPair& w : kSwapped) {
    // vertex_submit and vertex_freeze are registered from kTailRows below; going on would add them
    // twice.
    if (strcmp(w.name, "vertex_submit") == 0) break;
    // The validating routines go in first and stay in force until Setup_VertexBufferFunctions
    // chooses a set.
    Function_Add(w.name, w.checked, w.arguments, false);
  }
  static const FunctionRow kTailRows[] = {
      {"vertex_submit", F_VertexSubmit_Checked, 3, false},
      {"vertex_freeze", F_VertexFreeze_Checked, 1, false},
      {"vertex_get_number", F_VertexGetNumber, 1, false},
      {"vertex_get_buffer_size", F_VertexGetBufferSize, 1, false},
      {"vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2, false},
      {"vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4, false},
  };
  Function_AddRows(kTailRows);
}

// Entries are replaced by name, so InitBufferVertexFunctions has to run first. Creation, deletion,
// begin, end and the queries are the same in both modes. The two writer sets track a vertex in
// progress in different fields, writtenBits and elementIndex, so a change of mode belongs between
// vertices.
void Setup_VertexBufferFunctions(bool debug) {
  for (const WriterPair& w : kSwapped) Function_Replace(w.name, debug ? w.checked : w.fast);
}
