// vertex_buffer.h -- script-owned vertex buffers: growable vertex arrays in a
// user vertex format, written element by element (a validating and a fast
// writer set), drawn through the batch or from a frozen GPU copy.
#pragma once

#include <cstdint>

struct VertexFormat;
struct VertexBuffer;
struct Texture;

struct Buffer_Vertex {
  uint8_t* data = nullptr;         // none once frozen
  uint32_t capacity = 0;           // bytes allocated for data
  uint32_t writePosition = 0;      // bytes written: the used length
  uint32_t elementIndex = 0;       // fast writers: elements of the vertex in progress
  uint32_t elementsPerVertex = 0;  // element count of the building format
  uint32_t writtenBits = 0;        // validating writers: bits of the vertex in progress
  int32_t vertexCount = 0;
  bool frozen = false;
  int32_t buildingFormat = -1;  // between begin and end
  int32_t finishedFormat = -1;  // format of the finished contents
  VertexFormat* formatObject = nullptr;
  VertexBuffer* gpu = nullptr;  // the frozen copy
};

extern Buffer_Vertex** g_VertexBuffers;
extern int g_VertexBufferCount;

// The most bytes one vertex buffer holds, its room included: 256 MiB, ten
// million vertices of a position, a normal, a colour and a texture
// coordinate (36 bytes each) and more.
constexpr int64_t kVertexBufferMaxBytes = int64_t{1} << 28;

// What making a buffer answers when none is made: the request does not fit
// the bytes or the format, the buffer would be larger than
// kVertexBufferMaxBytes, or its block could not be had.
constexpr int kVertexBufferRefused = -1;
constexpr int kVertexBufferTooLarge = -2;
constexpr int kVertexBufferNoMemory = -3;

// The table: ids are slot indices, the lowest empty slot first; it grows to
// 32 slots, then doubles. A buffer of capacity bytes of room, or
// kVertexBufferTooLarge or kVertexBufferNoMemory.
int AllocBufferVertex(int64_t capacity);
bool FreeBufferVertex(int id);  // false for an id out of range or empty
Buffer_Vertex* GetBufferVertex(int id);

// Freezes into a GPU buffer object and drops the bytes; false (and the
// buffer unchanged) when no buffer object can be made.
bool _FreezeBuffer(Buffer_Vertex* buffer);
// The device is going: every frozen buffer loses its GPU copy.
void InvalidateFrozenVBs();

// Starting and finishing the contents; false after the fatal script error.
bool VertexBuffer_Begin(int buffer, int format);
bool VertexBuffer_End(int buffer);

// Where an element goes (validating writers): usage 0 matches any usage.
// Writes size bytes, completes the vertex when every element is written;
// false after the fatal error that names what was wrong.
bool VertexBuffer_WriteChecked(Buffer_Vertex* buffer, int usage, int type, const void* bytes, int size);
// The fast form: no checks, elements in the format's order.
void VertexBuffer_WriteFast(Buffer_Vertex* buffer, const void* bytes, int size);

// Copies the vertices into the batch (point, line and triangle lists of any
// size in pieces; strips and fans only when they fit) or draws the frozen
// copy. The kind and the format must be valid: the built-ins check them.
void VertexBuffer_Submit(Buffer_Vertex* buffer, int kind, Texture* texture);

// A new buffer finished in the format holding count vertices copied from
// offset of the bytes (srcWraps: the source runs around its end);
// kVertexBufferRefused when the format has no vertex size or the run does
// not lie in the bytes, else AllocBufferVertex's refusals.
int VertexBuffer_CreateFrom(const uint8_t* bytes, int length, int offset, int count, const VertexFormat* format,
                            bool srcWraps);

// A new buffer finished in the format holding the used bytes (and at least
// 256 bytes of room), its vertex count the whole vertices among them;
// kVertexBufferRefused when the format has no vertex size, else
// AllocBufferVertex's refusals.
int VertexBuffer_CreateFromUsed(const uint8_t* bytes, int used, const VertexFormat* format);

// Encodings of the writers.
uint32_t VertexColour(uint32_t colour, double alpha);  // alpha truncated to 0..255 on top
uint32_t VertexArgb(uint32_t argb);                    // red and blue exchanged

// The built-in families (start-up) and the writer set of the debug mode:
// the validating set while debugging, the fast one otherwise.
void InitBufferVertexFunctions();
void Setup_VertexBufferFunctions(bool debug);

// Direct entries for compiled code: begin and end validate as the
// built-ins do, the writers behave as the fast set.
void QXOSL_vertex_begin(int buffer, int format);
void QXOSL_vertex_end(int buffer);
void QXOSL_vertex_position(int buffer, float x, float y);
void QXOSL_vertex_position_3d(int buffer, float x, float y, float z);
void QXOSL_vertex_colour(int buffer, uint32_t colour, double alpha);
void QXOSL_vertex_argb(int buffer, uint32_t argb);
void QXOSL_vertex_texcoord(int buffer, float u, float v);
void QXOSL_vertex_normal(int buffer, float nx, float ny, float nz);
void QXOSL_vertex_float1(int buffer, float f1);
void QXOSL_vertex_float2(int buffer, float f1, float f2);
void QXOSL_vertex_float3(int buffer, float f1, float f2, float f3);
void QXOSL_vertex_float4(int buffer, float f1, float f2, float f3, float f4);
void QXOSL_vertex_ubyte4(int buffer, uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3);
