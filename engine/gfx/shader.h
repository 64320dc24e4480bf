// shader.h -- the game's shader resources: the "SHDR" chunk, selection of a
// shader for the following draws, its uniforms and sampler textures.
#pragma once

#include <cstdint>

#include "engine/core/resource_table.h"

struct Shader {
  int id;
  const char* name;
  int type;
  const char* sources[8];
  const void* blobs[6];
  int blobSizes[4];
  char* error;            // null while compiled
  int attributeCount;
  const char** attributeNames;  // owned array
  int program;            // index in the shader manager, -1 when none
  int baseTextureStage;
  int standardHandles[6]; // zu_Matrices, zu_Lights_Direction, zu_Lights_PosRange, zu_Lights_Colour, zu_AmbientColour, zu_LightingEnabled
};

// Frees a record and what it owns (not its texts, which are the file's).
void FreeShader(Shader* s);
inline const char* Shader_NameOf(const Shader* s) { return s->name; }
// The shader table, grown by one per added shader; a shader's script index
// is its place in it, and its name is the record's own.
using ShaderTable =
    ResourceTable<Shader, FreeShader, ResourceFindOrder::First, ResourceNamesInResource<Shader, Shader_NameOf>>;
extern ShaderTable g_Shaders;
// The table's slots and their number.
extern Shader**& g_ShaderArray;
extern int& g_ShaderTotal;

struct DataChunk;

// Reads the shader chunk (every offset from the start of base); the image is
// taken to end with the chunk.
bool Shader_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base);
// The data-file loader's reader of "SHDR": every record, text and blob must
// lie inside the image, else the chunk fails (the shaders read before stay).
bool Shader_LoadChunk(DataChunk& chunk);
Shader* AddShader(const char* name, int type, const char* const sources[8], const void* const blobs[4], const int sizes[4],
                  const void* const blobs2[2], int attributeCount, const char* const* attributeNames);
bool Shader_Load(Shader* shader);
Shader* GetShader(int index);
bool ShaderExists(int index);
int Shader_Find(const char* name);
int Shader_Get_Uniform_Handle(Shader* shader, const char* name);
int Shader_Get_Sampler_Index(Shader* shader, const char* name);
void SetShader(Shader* shader);
void Shader_Set(Shader* shader);
void FlushShader();
Shader* Shader_InEffect();
Shader* Shader_Requested();
// The script's selection rule ("shader_set"/"shader_reset").
void Shader_Select(Shader* shader);
// Applies a selection that waits (Shader_Set) at once.
void Shader_ApplyPending();

namespace Graphics {
// True when the device layer runs shader programs.
bool ShadersSupported();
}  // namespace Graphics

bool Shader_Set_Uniform_I(int handle, int n, double a, double b, double c, double d);
bool Shader_Set_Uniform_F(int handle, int n, double a, double b, double c, double d);
bool Shader_Set_Uniform_B(int handle, int n, double a, double b, double c, double d);
bool Shader_Set_Uniform_IA(int handle, int n, const int* values);
bool Shader_Set_Uniform_FA(int handle, int n, const float* values);
bool Shader_Set_Uniform_Matrix_N(int handle, int count, const float* matrices);

struct Texture;
void Shader_Set_Texture(int stage, Texture* texture);
// Engine side of "texture_set_stage" and the texel-size queries: the number
// is a table index in use, negative for none, or a known texture-page entry.
void Shader_Texture_Set_Stage(int stage, int64_t textureValue);
float Shader_Texture_Texel_Width(int64_t textureValue);
float Shader_Texture_Texel_Height(int64_t textureValue);
// Loads a program from two files (vertex, fragment); index or -1.
int Shader_Load_Files(const char* vertexFile, const char* fragmentFile);
void Shader_FreeAll();
