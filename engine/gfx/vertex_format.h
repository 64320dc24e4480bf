// vertex_format.h -- user vertex formats: ordered typed elements with usages,
// ids carrying bit 0x1000000, kept in a 128-bucket table.
#pragma once

#include <cstdint>

constexpr int kUserFormatBit = 0x1000000;
constexpr int kMaxFormatElements = 32;

enum eVertexType : int { VT_FLOAT1 = 1, VT_FLOAT2, VT_FLOAT3, VT_FLOAT4, VT_COLOUR, VT_UBYTE4 };
enum eVertexUsage : int { VU_POSITION = 1, VU_COLOUR = 2, VU_NORMAL = 3, VU_TEXCOORD = 4 };

struct VertexElement {
  int offset;
  int type;
  int usage;
  uint32_t bit;
};

// One row of the GL attribute description of a format.
struct NativeAttrib {
  unsigned glType;
  int count;
  bool normalised;
  int usageIndex;
};

struct VertexFormat {
  int id = 0;
  int elementCount = 0;
  VertexElement elements[kMaxFormatElements] = {};
  NativeAttrib* native = nullptr;  // built at end, freed with the format
  uint32_t elementBits = 0;
  int stride = 0;
  uint32_t usageMask = 0;
  VertexFormat* next = nullptr;    // bucket chain

  static int GetTypeSize(int type);
  static int GetNumElementsInType(int type);
  static int GetElementSizeInType(int type);
  // Appends an element; false when the format already holds 32 elements.
  bool Add(int type, int usage, uint32_t bit);
  void EndianSwapBuffer(uint8_t* data, int count, int offset, int size, bool wrap) const;
};

VertexFormat* GetVertexFormat(int id);
void DeleteVertexFormat(int id);
void FINALIZE_VertexFormats();

// Script-level operations (the built-in bindings call these). Misuse is
// reported through GfxError_Show, non-fatally, and changes nothing.
void VertexFormat_Begin();
bool VertexFormat_AddPosition();
bool VertexFormat_AddPosition3D();
bool VertexFormat_AddColour();
bool VertexFormat_AddNormal();
bool VertexFormat_AddTexcoord();
bool VertexFormat_AddCustom(int type, int usage);
int VertexFormat_End();  // the new id, or -1
void VertexFormat_Delete(int id);

// Registers the format built-ins (start-up).
void InitVertexFormats();

// Builds or frees the native attribute table (batch side).
void CreateNativeVertexFormat(VertexFormat* format);
void FreeVertexFormat(VertexFormat* format);
