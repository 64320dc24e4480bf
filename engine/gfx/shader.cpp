// shader.cpp -- shader resources of the data file, the deferred selection of
// the shader in effect, and setting its uniforms and sampler textures.
#include "engine/gfx/shader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/platform/gl_functions.h"

// Builds a table of shaders from chunk records, compiles them through Shader_Add and makes one at
// a time current in OpenGL. Shader_Set just notes a request; FlushShader sends queued drawing,
// puts the request into effect and uploads matrices and lights. Shader_Select and
// Shader_ApplyPending call it when a switch is due. The uniform setters take handles, which are
// positions in a program's uniform list, and act on the shader in effect, not the one requested,
// so a pending selection must be applied before its uniforms are set.
ShaderTable g_Shaders;
Shader**& g_ShaderArray = g_Shaders.items;
int& g_ShaderTotal = g_Shaders.number;

namespace {
Shader* g_NextActiveUserShader = nullptr;
Shader* g_ActiveUserShader = nullptr;
// True exactly when the requested shader and the one in effect differ; FlushShader brings them
// together again.
bool g_ShaderDirty = false;

GLSLShader* ProgramInEffect(const ShaderUniform** uniform, int handle) {
  if (handle < 0 || !g_UsingGL2 || g_ActiveUserShader == nullptr) return nullptr;
  GLSLShader* p = Shader_Get(g_ActiveUserShader->program);
  if (p == nullptr || handle >= p->uniformCount) return nullptr;
  *uniform = &p->uniforms[handle];
  return p;
}

bool SetVector(int handle, int n, const double* v, bool integer) {
  const ShaderUniform* u = nullptr;
  if (ProgramInEffect(&u, handle) == nullptr) return false;
  // Sends no more components than the uniform has: four values for a vec3 give k = 3. The integer
  // path cuts fractions off, so 2.9 is sent as 2.
  int k = n < u->columns ? n : u->columns;
  if (k < 1) return false;
  if (integer) {
    int iv[4] = {0, 0, 0, 0};
    for (int i = 0; i < k; ++i) iv[i] = static_cast<int>(v[i]);
    Shader_Set_Uniform_I(u->location, k, 1, iv);
  } else {
    float fv[4] = {0, 0, 0, 0};
    for (int i = 0; i < k; ++i) fv[i] = static_cast<float>(v[i]);
    // Queued drawing must go out with the old value before the uniform changes. The call below is
    // the overload that takes an OpenGL location, not the one with a handle defined further down.
    Graphics::Flush();
    Shader_Set_Uniform_F(u->location, k, 1, fv);
  }
  return true;
}

char* ReadWholeFile(const char* path, int* length) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return nullptr;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (n < 0) {
    std::fclose(f);
    return nullptr;
  }
  // The extra byte holds the terminating zero, so the result can be used as a string; after a
  // short read the zero follows the bytes that arrived. The caller owns the buffer and releases it
  // with MEM_FREE.
  char* data = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<size_t>(n) + 1));
  if (data == nullptr) {
    std::fclose(f);
    return nullptr;
  }
  size_t got = std::fread(data, 1, static_cast<size_t>(n), f);
  std::fclose(f);
  data[got] = 0;
  *length = static_cast<int>(got);
  return data;
}

TextureTableEntry* RowOfValue(int64_t value) {
  // A number that is no row in use but at least the table's length stands for
  // a texture-page entry, which must be one we know.
  if (value < 0) return nullptr;
  if (value < tex_numb) return GR_Texture_Entry(static_cast<int>(value));
  QXTPageEntry* e = TPageEntry_Find(value);
  return e != nullptr ? GR_Texture_Entry(e->tp) : nullptr;
}
}  // namespace

// Frees the array of attribute names but not the strings, nor the name, sources and blobs:
// AddShader stored those pointers as given and doesn't own what they point to.
void FreeShader(Shader* s) {
  if (s->attributeNames != nullptr) MEM_FREE(s->attributeNames);
  if (s->error != nullptr) MEM_FREE(s->error);
  MEM_FREE(s);
}

Shader* AddShader(const char* name, int type, const char* const sources[8], const void* const blobs[4], const int sizes[4],
                  const void* const blobs2[2], int attributeCount, const char* const* attributeNames) {
  auto* s = static_cast<Shader*>(MEM_ALLOC_CLEAR(sizeof(Shader)));
  s->id = g_ShaderTotal;
  s->name = name;
  s->type = type & 0x7FFFFFFF;
  for (int i = 0; i < 8; ++i) s->sources[i] = sources != nullptr ? sources[i] : nullptr;
  for (int i = 0; i < 4; ++i) {
    s->blobs[i] = blobs != nullptr ? blobs[i] : nullptr;
    s->blobSizes[i] = sizes != nullptr ? sizes[i] : 0;
  }
  s->blobs[4] = blobs2 != nullptr ? blobs2[0] : nullptr;
  s->blobs[5] = blobs2 != nullptr ? blobs2[1] : nullptr;
  s->attributeCount = attributeCount > 0 ? attributeCount : 0;
  if (s->attributeCount > 0) {
    // The array is copied because Shader_LoadChunk passes the data of a local vector. The strings
    // themselves are not copied and must outlive the shader.
    s->attributeNames = static_cast<const char**>(MEM_ALLOC_CLEAR(sizeof(char*) * s->attributeCount));
    for (int i = 0; i < s->attributeCount; ++i) s->attributeNames[i] = attributeNames[i];
  }
  // The cleared allocation left zeros, and 0 is a valid index, so -1 has to mark no program, no
  // base texture and no handle. program keeps it when compiling fails.
  s->program = -1;
  s->baseTextureStage = -1;
  for (int& h : s->standardHandles) h = -1;
  g_Shaders.AppendNamed(s, nullptr, 1);
  return s;
}

bool Shader_Load(Shader* s) {
  // Without an open device there is nothing to compile with either.
  if (!g_UsingGL2 || !g_GraphicsInitialised) {
    dbg_csol->Output("NOGL2!!! Shader_Load\n");
    return false;
  }
  // Entries 2 and 3 are the vertex and fragment text, in the order Shader_Load_Files passes its
  // own. The answer is an index for Shader_Get; the OpenGL program name is a field of the entry
  // found there.
  int index = Shader_Add(s->sources[2], s->sources[3], &s->error, nullptr, s->attributeCount,
                         const_cast<char**>(s->attributeNames));
  if (index < 0) return false;
  s->program = index;
  GLSLShader* p = Shader_Get(index);
  for (int i = 0; i < p->samplerCount; ++i)
    if (std::strcmp(p->samplers[i].name, "zu_BaseTexture") == 0) s->baseTextureStage = p->samplers[i].stage;
  // FlushShader picks these handles by position, as loc(0) to loc(5), so the order here and the
  // numbers there must change together.
  static const char* const names[6] = {"zu_Matrices", "zu_Lights_Direction", "zu_Lights_PosRange",
                                       "zu_Lights_Colour", "zu_AmbientColour", "zu_LightingEnabled"};
  for (int i = 0; i < 6; ++i) s->standardHandles[i] = Shader_Get_Uniform_Handle(s, names[i]);
  return true;
}

bool Shader_LoadChunk(DataChunk& chunk) {
  Shader_FreeAll();
  if (chunk.length < 4) return true;
  ChunkCursor c(chunk);
  const uint32_t count = c.Count(4);
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    const uint32_t offset = c.U32();
    if (offset == 0) continue;
    // The fixed part of a record is eleven 4-byte words: name, type, eight sources and the
    // attribute count, 11 x 4 = 44 bytes.
    ChunkCursor r = c.At(offset, 44);
    const char* name = r.ReadString();
    const uint32_t type = r.U32();
    const char* sources[8];
    for (const char*& source : sources) source = r.ReadString();
    const uint32_t n = r.Count(4);
    std::vector<const char*> attributes(n);
    for (const char*& attribute : attributes) attribute = r.ReadString();
    const void* blobs[4] = {};
    const void* blobs2[2] = {};
    int sizes[4] = {};
    // The top bit of type says that a version word and blob fields follow. Version 1 has four
    // pairs of offset and size; version 2 adds two more pairs, whose second word is read just to
    // keep the cursor in step.
    if ((type & 0x80000000u) != 0) {
      const int32_t version = r.S32();
      if (version >= 1) {
        for (int k = 0; k < 4; ++k) {
          const uint32_t at = r.U32(), size = r.U32();
          blobs[k] = at != 0 ? r.Range(at, size) : nullptr;
          sizes[k] = static_cast<int>(size & 0x7FFFFFFFu);
        }
      }
      if (version >= 2) {
        for (const void*& blob : blobs2) {
          const uint32_t at = r.U32();
          r.U32();  // not read
          blob = at != 0 ? r.Range(at, 1) : nullptr;
        }
      }
    }
    // One check covers all reads of the record and comes before AddShader, so a damaged record
    // adds nothing. Shaders of earlier records stay in the table.
    if (!r.Ok()) return false;  // the cursor has reported the record
    Shader* s = AddShader(name, static_cast<int>(type & 0x7FFFFFFF), sources, blobs, sizes, blobs2,
                          static_cast<int>(n), attributes.data());
    // A shader that fails to compile keeps its place in the table, with program -1 and an error
    // text, and loading goes on. The ids of later shaders thus don't depend on what compiles.
    if (!Shader_Load(s) && s->error == nullptr) {
      dbg_csol->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                       s->name != nullptr ? s->name : "");
      SetupErrorString(&s->error, "Invalid shader");
    }
  }
  return c.Ok();
}

bool Shader_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base) {
  if (chunk == nullptr || base == nullptr || chunk < base) return false;
  DataChunk c;
  c.image = const_cast<uint8_t*>(base);
  // Offsets count from base, and the readable image is taken to end with the chunk: 64 bytes at
  // base + 256 give offset 256 and imageLength 320.
  c.offset = static_cast<uint32_t>(chunk - base);
  c.length = size;
  c.imageLength = c.offset + size;
  return Shader_LoadChunk(c);
}

Shader* GetShader(int index) { return g_Shaders.At(index); }
bool ShaderExists(int index) { return g_Shaders.Exists(index); }
int Shader_Find(const char* name) { return g_Shaders.Find(name); }

int Shader_Get_Uniform_Handle(Shader* s, const char* name) {
  if (!g_UsingGL2 || s == nullptr || name == nullptr) return -1;
  GLSLShader* p = Shader_Get(s->program);
  if (p == nullptr || p->uniforms == nullptr) return -1;
  // Asking OpenGL rather than comparing names lets "a" and "a[0]" find the same array uniform, as
  // both have one location. The answer is the position in the list, not that location.
  int location = g_GL.GetUniformLocation(static_cast<GLuint>(p->program), name);
  for (int i = 0; i < p->uniformCount; ++i)
    if (p->uniforms[i].location == location) return i;
  return -1;
}

int Shader_Get_Sampler_Index(Shader* s, const char* name) {
  if (s == nullptr || name == nullptr) return -1;
  GLSLShader* p = Shader_Get(s->program);
  if (p == nullptr) return -1;
  for (int i = 0; i < p->samplerCount; ++i)
    if (std::strcmp(p->samplers[i].name, name) == 0) return p->samplers[i].stage;
  return -1;
}

void SetShader(Shader* s) { Shader_SetM(s != nullptr ? s->program : -1); }

// Requesting B and then A again while A is in effect clears the flag, so neither a flush nor a
// switch takes place.
void Shader_Set(Shader* s) {
  if (s == g_NextActiveUserShader) return;
  g_NextActiveUserShader = s;
  g_ShaderDirty = s != g_ActiveUserShader;
}

void Shader_Select(Shader* s) {
  if (s != g_NextActiveUserShader) {
    g_NextActiveUserShader = s;
    g_ShaderDirty = s != g_ActiveUserShader;
    if (s == g_ActiveUserShader) return;
  } else if (!g_ShaderDirty) {
    return;
  }
  FlushShader();
}

void FlushShader() {
  // Comes before the switch, since queued drawing belongs to the shader still in effect.
  Graphics::Flush();
  g_ShaderDirty = false;
  g_ActiveUserShader = g_NextActiveUserShader;
  SetShader(g_ActiveUserShader);
  if (g_ActiveUserShader == nullptr) {
    g_DefaultTextureStage = 0;
    return;
  }
  Shader* s = g_ActiveUserShader;
  GLSLShader* p = Shader_Get(s->program);
  g_DefaultTextureStage = s->baseTextureStage;
  if (p == nullptr || p->program <= 0) return;
  g_GL.UseProgram(static_cast<GLuint>(p->program));
  auto loc = [&](int i) { int h = s->standardHandles[i]; return (h >= 0 && h < p->uniformCount) ? p->uniforms[h].location : -1; };
  // No transpose is needed: a row-vector matrix stored by rows has the same layout as the
  // column-vector matrix stored by columns that GLSL expects. The five matrices are read as one
  // run of 80 floats.
  if (loc(0) >= 0) g_GL.UniformMatrix4fv(loc(0), 5, GL_FALSE, m_CurrentMatrix[0].Data());
  float dirs[32], cols[32], pos[32];
  for (int i = 0; i < 8; ++i) {
    float on = (g_LightFlags & (1u << i)) ? 1.0f : 0.0f;
    for (int k = 0; k < 4; ++k) {
      dirs[i * 4 + k] = g_LightPos[i][k];
      // A light that is off keeps its slot but turns black: flags of 5 leave colour in lights 0
      // and 2 alone. Direction and position both come from g_LightPos, with the range replacing
      // the fourth component in pos.
      cols[i * 4 + k] = g_LightColour[i][k] * on;
      pos[i * 4 + k] = k < 3 ? g_LightPos[i][k] : g_LightRange[i];
    }
  }
  if (loc(4) >= 0) g_GL.Uniform4fv(loc(4), 1, g_LightAmbient);
  if (loc(1) >= 0) g_GL.Uniform4fv(loc(1), 8, dirs);
  if (loc(3) >= 0) g_GL.Uniform4fv(loc(3), 8, cols);
  if (loc(2) >= 0) g_GL.Uniform4fv(loc(2), 8, pos);
  if (loc(5) >= 0) g_GL.Uniform1i(loc(5), g_LightingEnable ? 1 : 0);
}

Shader* Shader_InEffect() { return g_ActiveUserShader; }
void Shader_ApplyPending() {
  if (g_ShaderDirty) FlushShader();
}
bool Graphics::ShadersSupported() { return g_UsingGL2; }
Shader* Shader_Requested() { return g_NextActiveUserShader; }

bool Shader_Set_Uniform_I(int handle, int n, double a, double b, double c, double d) {
  const double v[4] = {a, b, c, d};
  return SetVector(handle, n, v, true);
}
bool Shader_Set_Uniform_F(int handle, int n, double a, double b, double c, double d) {
  const double v[4] = {a, b, c, d};
  return SetVector(handle, n, v, false);
}
bool Shader_Set_Uniform_B(int handle, int n, double a, double b, double c, double d) {
  // Booleans go the integer way, so 0.5 is cut to 0 and counts as false.
  return Shader_Set_Uniform_I(handle, n, a, b, c, d);
}

bool Shader_Set_Uniform_FA(int handle, int n, const float* values) {
  const ShaderUniform* u = nullptr;
  if (ProgramInEffect(&u, handle) == nullptr || values == nullptr) return false;
  Graphics::Flush();
  if (u->rows < 2) {
    // n counts floats, not vectors: 10 floats for a vec4 array give 2 vectors, and the last 2
    // floats are left out. Too few for one vector sends nothing but still answers true.
    int count = n / u->columns;
    if (count > 0) Shader_Set_Uniform_F(u->location, u->columns, count, values);
  } else {
    int count = u->elements > 0 ? n / u->elements : 0;
    if (count > 0) Shader_Set_Uniform_Matrix(u->location, u->rows, count, values);
  }
  return true;
}

bool Shader_Set_Uniform_IA(int handle, int n, const int* values) {
  const ShaderUniform* u = nullptr;
  if (ProgramInEffect(&u, handle) == nullptr || values == nullptr) return false;
  if (u->rows < 2) {
    int count = n / u->columns;
    if (count > 0) Shader_Set_Uniform_I(u->location, u->columns, count, values);
  } else {
    int count = u->elements > 0 ? n / u->elements : 0;
    if (count <= 0) return true;
    // OpenGL has no integer matrix uniforms, so the values pass through a temporary float array.
    auto* f = static_cast<float*>(MEM_ALLOC(sizeof(float) * count * u->elements));
    if (!f) return false;
    for (int i = 0; i < count * u->elements; ++i) f[i] = static_cast<float>(values[i]);
    Shader_Set_Uniform_Matrix(u->location, u->rows, count, f);
    MEM_FREE(f);
  }
  return true;
}

bool Shader_Set_Uniform_Matrix_N(int handle, int count, const float* matrices) {
  const ShaderUniform* u = nullptr;
  if (ProgramInEffect(&u, handle) == nullptr || u->columns != 4) return false;
  Shader_Set_Uniform_Matrix(u->location, 4, count, matrices);
  return true;
}

void Shader_Set_Texture(int stage, Texture* texture) {
  // A texture already bound returns before the flush, which would otherwise split the batch for
  // nothing.
  if (stage < 0 || stage >= kSamplerStages || Texture_BoundAt(stage) == texture) return;
  Graphics::Flush();
  Graphics::SetTexture(stage, texture);
}

void Shader_Texture_Set_Stage(int stage, int64_t value) {
  Graphics::Flush();
  TextureTableEntry* row = RowOfValue(value);
  // A negative value goes on with a null row and clears the stage, while an unknown value of
  // tex_numb or more leaves the stage as it is.
  if (value >= 0 && value >= tex_numb && row == nullptr) return;  // an entry whose page is not in use
  Graphics::SetTexture(stage, row != nullptr ? row->texture : nullptr);
}

float Shader_Texture_Texel_Width(int64_t value) {
  TextureTableEntry* row = RowOfValue(value);
  return (row != nullptr && row->texture != nullptr && row->texture->width > 0) ? 1.0f / row->texture->width : 1.0f;
}
float Shader_Texture_Texel_Height(int64_t value) {
  TextureTableEntry* row = RowOfValue(value);
  return (row != nullptr && row->texture != nullptr && row->texture->height > 0) ? 1.0f / row->texture->height : 1.0f;
}

int Shader_Load_Files(const char* vertexFile, const char* fragmentFile) {
  if (vertexFile == nullptr || fragmentFile == nullptr) return -1;
  int vl = 0, fl = 0;
  char* vs = ReadWholeFile(vertexFile, &vl);
  char* fs = ReadWholeFile(fragmentFile, &fl);
  int result = -1;
  if (vs != nullptr && fs != nullptr) {
    size_t vn = std::strlen(VS_Preamble_GL) + std::strlen(VS_Common) + static_cast<size_t>(vl) + 1;
    size_t fn = std::strlen(PS_Preamble_GL) + std::strlen(PS_Common) + static_cast<size_t>(fl) + 1;
    auto* vt = static_cast<char*>(MEM_ALLOC(vn));
    auto* ft = static_cast<char*>(MEM_ALLOC(fn));
    snprintf(vt, vn, "%s%s%s", VS_Preamble_GL, VS_Common, vs);
    snprintf(ft, fn, "%s%s%s", PS_Preamble_GL, PS_Common, fs);
    // The result is an index for Shader_Get, not for g_Shaders: no table entry is made for shaders
    // loaded this way.
    result = Shader_Add(vt, ft, nullptr, nullptr, 0, nullptr);
    MEM_FREE(vt);
    MEM_FREE(ft);
  }
  if (vs != nullptr) MEM_FREE(vs);
  if (fs != nullptr) MEM_FREE(fs);
  return result;
}

void Shader_FreeAll() {
  g_Shaders.FreeAll();
  // Both pointers refer to entries of the table just emptied, and the uniform setters go through
  // g_ActiveUserShader.
  g_NextActiveUserShader = g_ActiveUserShader = nullptr;
  g_ShaderDirty = false;
}
