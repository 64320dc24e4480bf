// shader_manager.cpp -- the table of compiled programs shared by the built-in
// programs and the game's shaders.
#include "engine/core/rvalue.h"  // QXStrDup
#include "engine/gfx/shader_manager.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/platform/gl_functions.h"

// Index in the s_shaders table of the program drawing now, or -1 when no user program is in
// effect. Only Shader_Commit moves it to a new program.
int g_ActiveUserShaderM = -1;
// Index asked for last through Shader_SetM. It may differ from the active one until the next
// Shader_Commit.
int g_NextActiveUserShaderM = -1;
// Set while a requested switch has not been committed. Shader_Commit does nothing when it is
// false.
bool g_ShaderDirtyM = false;

namespace {
// Owned array of owned records. A shader's index is its position here and stays valid until
// DeleteShaderManagerResources, as single entries are never removed.
GLSLShader** s_shaders = nullptr;
int s_count = 0;

// Order must match eStdUniform: Shader_Build looks up name i and stores its location in
// uniformLocations[i]. The attribute names below pair with eStdAttrib in the same way.
constexpr const char* kStdUniformNames[SU_COUNT] = {
    "zu_Matrices", "zu_BaseTexture", "zu_LightingEnabled", "zu_VS_FogEnabled", "zu_FogStart",
    "zu_RcpFogRange", "zu_PS_FogEnabled", "zu_FogColour", "zu_AlphaTestEnabled", "zu_AlphaRefValue",
    "u_LightEnv.ambientcol", "u_LightEnv.m_dirLights_dir", "u_LightEnv.m_dirLights_diffusecol",
    "u_LightEnv.m_pointLights_posrange", "u_LightEnv.m_pointLights_diffusecol"};
constexpr const char* kStdAttribNames[SA_COUNT] = {"in_Position", "in_Normal", "in_TextureCoord", "in_Colour"};

// Frees the sampler and uniform tables with their copied names, then resets pointers and counts.
// That leaves the record ready to be filled again, which InitialiseUniforms relies on when a
// program is rebuilt.
void FreeTables(GLSLShader* s) {
  for (int i = 0; i < s->samplerCount; ++i) MEM_FREE(s->samplers[i].name);
  if (s->samplers != nullptr) MEM_FREE(s->samplers);
  s->samplers = nullptr;
  s->samplerCount = 0;
  for (int i = 0; i < s->uniformCount; ++i) MEM_FREE(s->uniforms[i].name);
  if (s->uniforms != nullptr) MEM_FREE(s->uniforms);
  s->uniforms = nullptr;
  s->uniformCount = 0;
}

// Deletes the GL objects but keeps texts and tables, so the program can be built again. Setting
// the ids to -1 prevents a second delete and marks the record for InitShaderManagerResources.
// Without a loaded DeleteProgram function nothing is touched, ids included.
void FreeGLObjects(GLSLShader* s) {
  if (g_GL.DeleteProgram == nullptr) return;
  if (s->program > 0) g_GL.DeleteProgram(static_cast<GLuint>(s->program));
  if (s->vertexShader > 0) g_GL.DeleteShader(static_cast<GLuint>(s->vertexShader));
  if (s->fragmentShader > 0) g_GL.DeleteShader(static_cast<GLuint>(s->fragmentShader));
  s->program = s->vertexShader = s->fragmentShader = -1;
}

void Destroy(GLSLShader* s) {
  FreeGLObjects(s);
  FreeTables(s);
  if (s->vertexText != nullptr) MEM_FREE(s->vertexText);
  if (s->fragmentText != nullptr) MEM_FREE(s->fragmentText);
  if (s->preParsedLocations != nullptr) MEM_FREE(s->preParsedLocations);
  if (s->preParsedUsages != nullptr) MEM_FREE(s->preParsedUsages);
  if (s->preParsedUsageIndices != nullptr) MEM_FREE(s->preParsedUsageIndices);
  delete s;
}

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// Maps an attribute name to a usage code: 1 position, 3 normal, 2 colour, 4 everything else,
// texture coordinates included. Both colour spellings may carry a number from 0 to 16, so
// "in_Colour3" gives 2 while "in_Colour17" and "in_ColourX" give 4.
int UsageOfName(const char* name) {
  if (std::strcmp(name, "in_Position") == 0) return 1;
  if (std::strcmp(name, "in_Normal") == 0) return 3;
  for (const char* base : {"in_Colour", "in_Color"}) {
    if (StartsWith(name, base)) {
      const char* rest = name + std::strlen(base);
      if (*rest == 0) return 2;
      char* end = nullptr;
      long n = std::strtol(rest, &end, 10);
      // strtol would also accept leading blanks or a sign, hence the extra test that the suffix
      // starts with a digit.
      if (*end == 0 && n >= 0 && n <= 16 && rest[0] >= '0' && rest[0] <= '9') return 2;
    }
  }
  return 4;
}
}  // namespace

// For vectors this is the component count. Types not listed, such as vec4 and mat4, count as 4.
int GetColumnsFromType(unsigned type) {
  switch (type) {
    case GL_FLOAT: case GL_INT: case GL_BOOL: return 1;
    case GL_FLOAT_VEC2: case GL_INT_VEC2: case GL_BOOL_VEC2: case GL_FLOAT_MAT2: return 2;
    case GL_FLOAT_VEC3: case GL_INT_VEC3: case GL_BOOL_VEC3: case GL_FLOAT_MAT3: return 3;
    default: return 4;
  }
}

// Vectors and scalars have one row, so columns times rows gives the value's size: vec3 is 3 * 1 =
// 3, mat3 is 3 * 3 = 9.
int GetRowsFromType(unsigned type) {
  switch (type) {
    case GL_FLOAT_MAT2: return 2;
    case GL_FLOAT_MAT3: return 3;
    case GL_FLOAT_MAT4: return 4;
    default: return 1;
  }
}

// Replaces *out with a heap copy of text and frees the previous one, so *out must be null or hold
// memory from the same allocator. The caller owns the result. With a null out the text is only
// logged.
void SetupErrorString(char** out, const char* text) {
  dbg_csol->Output("Copying error %s\n", text);
  if (out == nullptr) return;
  if (*out != nullptr) MEM_FREE(*out);
  *out = QXStrDup(text);
}

unsigned LoadShader(unsigned kind, const char* text, char** error) {
  GLuint shader = g_GL.CreateShader(kind);
  if (shader == 0) {
    if (error != nullptr) SetupErrorString(error, "Could not create GL shader object\n");
    return 0;
  }
  g_GL.ShaderSource(shader, 1, &text, nullptr);
  g_GL.CompileShader(shader);
  GLint ok = 0;
  g_GL.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  g_GL.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // A reported length of 0 or 1 means no text beyond the terminator; a 1024 byte buffer is used
  // then in case the driver still returns a message. The extra cleared byte keeps the log
  // terminated.
  if (length <= 1) length = 1024;
  char* log = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<size_t>(length) + 1));
  g_GL.GetShaderInfoLog(shader, length, nullptr, log);
  dbg_csol->Output("Error compiling shader:\n%s\n", log);
  dbg_csol->Output("\n%s\n", text);
  if (error != nullptr) SetupErrorString(error, log);
  MEM_FREE(log);
  g_GL.DeleteShader(shader);
  return 0;
}

// Compiles both texts, links them and fills the lookup tables. On failure *flag tells the stage:
// true when the fragment shader failed, false for the vertex shader, program creation or linking.
// On success it is left untouched. Both error and flag may be null.
bool Shader_Build(GLSLShader* s, char** error, bool* flag, int count, char** names) {
  unsigned vs = LoadShader(GL_VERTEX_SHADER, s->vertexText, error);
  if (vs == 0) {
    if (flag != nullptr) *flag = false;
    return false;
  }
  unsigned fs = LoadShader(GL_FRAGMENT_SHADER, s->fragmentText, error);
  if (fs == 0) {
    g_GL.DeleteShader(vs);
    if (flag != nullptr) *flag = true;
    return false;
  }
  GLuint program = g_GL.CreateProgram();
  if (program == 0) {
    g_GL.DeleteShader(vs);
    g_GL.DeleteShader(fs);
    if (error != nullptr) SetupErrorString(error, "Could not create GL program object\n");
    if (flag != nullptr) *flag = false;
    return false;
  }
  // The record takes over the GL ids only here. Failures above must therefore delete vs and fs
  // themselves, while a link failure below can leave all three to FreeGLObjects.
  s->vertexShader = static_cast<int>(vs);
  s->fragmentShader = static_cast<int>(fs);
  s->program = static_cast<int>(program);
  g_GL.AttachShader(program, vs);
  g_GL.AttachShader(program, fs);
  g_GL.LinkProgram(program);
  GLint ok = 0;
  g_GL.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    g_GL.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) length = 1024;
    char* log = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<size_t>(length) + 1));
    g_GL.GetProgramInfoLog(program, length, nullptr, log);
    dbg_csol->Output("Error linking program:\n%s\n", log);
    SetupErrorString(error, log);
    MEM_FREE(log);
    FreeGLObjects(s);
    if (flag != nullptr) *flag = false;
    return false;
  }
  // Locations are known only after a successful link. A name the program does not use gives -1.
  for (int i = 0; i < SA_COUNT; ++i) s->attribs[i] = g_GL.GetAttribLocation(program, kStdAttribNames[i]);
  for (int i = 0; i < SU_COUNT; ++i) s->uniformLocations[i] = g_GL.GetUniformLocation(program, kStdUniformNames[i]);
  InitialiseUniforms(s);
  if (count > 0 && names != nullptr) InitialisePreParsedAttribs(s, count, names);
  return true;
}

// Returns a new record the caller owns, or null after freeing everything it had made. A null text
// fails before flag is written.
GLSLShader* Shader_Setup(const char* vertexText, const char* fragmentText, char** error, bool* flag, int count,
                         char** names) {
  if (vertexText == nullptr || fragmentText == nullptr) {
    SetupErrorString(error, "Invalid shader");
    return nullptr;
  }
  auto* s = new GLSLShader();
  // The array has no default in the struct, and 0 would be a valid location, so -1 must be stored
  // as "not present".
  for (int& loc : s->uniformLocations) loc = -1;
  // Private copies let the program be rebuilt later without the caller's strings.
  s->vertexText = QXStrDup(vertexText);
  s->fragmentText = QXStrDup(fragmentText);
  if (!Shader_Build(s, error, flag, count, names)) {
    Destroy(s);
    return nullptr;
  }
  return s;
}

// Appends the built shader and returns its index, 0 for the first, or -1 with the table unchanged
// when the build fails. The table grows by one pointer per call.
int Shader_Add(const char* vertexText, const char* fragmentText, char** error, bool* flag, int count, char** names) {
  GLSLShader* s = Shader_Setup(vertexText, fragmentText, error, flag, count, names);
  if (s == nullptr) return -1;
  s_shaders = static_cast<GLSLShader**>(MEM_REALLOC(s_shaders, sizeof(GLSLShader*) * (s_count + 1)));
  s_shaders[s_count] = s;
  return s_count++;
}

// Lists the linked program's active uniforms, counting first so that each table is allocated at
// its exact size. The counting and filling passes must keep the same type tests, or the fill would
// overrun. Cube samplers go in neither table.
void InitialiseUniforms(GLSLShader* s) {
  GLuint program = static_cast<GLuint>(s->program);
  // Uniform1i below writes to the program in use, so this one has to be bound first.
  g_GL.UseProgram(program);
  GLint active = 0;
  g_GL.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
  char name[128];
  int samplers = 0, others = 0, baseIndex = -1;
  for (GLint i = 0; i < active; ++i) {
    GLint size = 0;
    GLenum type = 0;
    g_GL.GetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
    if (type == GL_SAMPLER_2D) {
      ++samplers;
      if (std::strcmp(name, "zu_BaseTexture") == 0) baseIndex = i;
    } else if (type != GL_SAMPLER_CUBE) {
      ++others;
    }
  }
  FreeTables(s);
  if (samplers > 0) s->samplers = static_cast<ShaderSampler*>(MEM_ALLOC_CLEAR(sizeof(ShaderSampler) * samplers));
  // Stage 0 is reserved for zu_BaseTexture when the program has it. Active samplers A,
  // zu_BaseTexture, B get stages 1, 0, 2; without a base texture, A and B get 0 and 1.
  int nextStage = baseIndex >= 0 ? 1 : 0;
  for (GLint i = 0; i < active; ++i) {
    GLint size = 0;
    GLenum type = 0;
    g_GL.GetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
    if (type != GL_SAMPLER_2D) continue;
    ShaderSampler& entry = s->samplers[s->samplerCount++];
    entry.name = QXStrDup(name);
    entry.location = g_GL.GetUniformLocation(program, name);
    entry.stage = (i == baseIndex) ? 0 : nextStage++;
    g_GL.Uniform1i(entry.location, entry.stage);
  }
  if (others > 0) s->uniforms = static_cast<ShaderUniform*>(MEM_ALLOC_CLEAR(sizeof(ShaderUniform) * others));
  for (GLint i = 0; i < active; ++i) {
    GLint size = 0;
    GLenum type = 0;
    g_GL.GetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
    if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE) continue;
    ShaderUniform& u = s->uniforms[s->uniformCount++];
    u.name = QXStrDup(name);
    u.location = g_GL.GetUniformLocation(program, name);
    u.type = static_cast<int>(type);
    u.columns = GetColumnsFromType(type);
    u.rows = GetRowsFromType(type);
    u.elements = u.columns * u.rows;
    u.arraySize = size;
  }
  // Leaves no program bound, so a caller that needs one must bind it again, as
  // InitShaderManagerResources does at its end.
  g_GL.UseProgram(0);
}

// Builds three parallel arrays, one entry per given name: location, usage code and the index among
// earlier names of the same usage. Names in_Position, in_TextureCoord0, in_TextureCoord1 give
// usages 1, 4, 4 and indices 0, 0, 1. Null names are treated as empty. The program must already be
// linked.
void InitialisePreParsedAttribs(GLSLShader* s, int count, char** names) {
  if (s->preParsedLocations != nullptr) MEM_FREE(s->preParsedLocations);
  if (s->preParsedUsages != nullptr) MEM_FREE(s->preParsedUsages);
  if (s->preParsedUsageIndices != nullptr) MEM_FREE(s->preParsedUsageIndices);
  s->preParsedLocations = static_cast<int*>(MEM_ALLOC_CLEAR(sizeof(int) * count));
  s->preParsedUsages = static_cast<int*>(MEM_ALLOC_CLEAR(sizeof(int) * count));
  s->preParsedUsageIndices = static_cast<int*>(MEM_ALLOC_CLEAR(sizeof(int) * count));
  s->preParsedCount = count;
  for (int i = 0; i < count; ++i) {
    const char* name = names[i] != nullptr ? names[i] : "";
    s->preParsedLocations[i] = g_GL.GetAttribLocation(static_cast<GLuint>(s->program), name);
    s->preParsedUsages[i] = UsageOfName(name);
    int index = 0;
    for (int j = 0; j < i; ++j)
      if (s->preParsedUsages[j] == s->preParsedUsages[i]) ++index;
    s->preParsedUsageIndices[i] = index;
  }
}

int Shader_Count() { return s_count; }
GLSLShader* Shader_Get(int index) { return (index >= 0 && index < s_count) ? s_shaders[index] : nullptr; }

// Only records the request; GL is untouched until Shader_Commit. Going back to the active index
// before a commit clears the flag: with 2 active, asking for 5 and then 2 leaves nothing to do.
void Shader_SetM(int index) {
  if (index == g_NextActiveUserShaderM) return;
  g_NextActiveUserShaderM = index;
  g_ShaderDirtyM = index != g_ActiveUserShaderM;
}

// Looks at the active index, not the requested one, so a waiting switch has no influence yet. An
// index outside the table also counts as built-in.
bool Shader_BuiltInProgramDraws() { return g_ActiveUserShaderM == -1 || Shader_Get(g_ActiveUserShaderM) == nullptr; }

void Shader_Commit() {
  if (!g_ShaderDirtyM) return;
  GLSLShader* s = Shader_Get(g_NextActiveUserShaderM);
  // A record whose GL objects were freed has program -1 and is treated like no shader: the active
  // index becomes -1 and no GL program is bound here.
  if (s != nullptr && s->program > 0) {
    g_ActiveUserShaderM = g_NextActiveUserShaderM;
    g_GL.UseProgram(static_cast<GLuint>(s->program));
  } else {
    g_ActiveUserShaderM = -1;
  }
  g_ShaderDirtyM = false;
}

// Rebuilds programs whose GL objects were freed, using the stored texts, then binds the active one
// again because each build ends with no program bound.
void InitShaderManagerResources() {
  for (int i = 0; i < s_count; ++i) {
    GLSLShader* s = s_shaders[i];
    // Programs still alive are skipped. A failed rebuild leaves -1, so the next call tries that
    // shader again.
    if (s->program != -1) continue;
    // No names: the rebuilt program keeps its earlier pre-parsed attribute table.
    Shader_Build(s, nullptr, nullptr, 0, nullptr);
  }
  GLSLShader* active = Shader_Get(g_ActiveUserShaderM);
  if (active != nullptr && active->program > 0) g_GL.UseProgram(static_cast<GLuint>(active->program));
  else g_ActiveUserShaderM = -1;
  // A switch still waiting is dropped: the request falls back to the active index.
  if (g_NextActiveUserShaderM != g_ActiveUserShaderM) {
    g_NextActiveUserShaderM = g_ActiveUserShaderM;
    g_ShaderDirtyM = false;
  }
}

// Drops the GL side only. Records, indices and texts remain for InitShaderManagerResources.
void FreeShaderManagerResources() {
  for (int i = 0; i < s_count; ++i) FreeGLObjects(s_shaders[i]);
}
void Shader_Flush_All() { FreeShaderManagerResources(); }

// Ends the life of every record and makes all earlier indices invalid, which is why the selection
// is reset to -1 too.
void DeleteShaderManagerResources() {
  for (int i = 0; i < s_count; ++i) Destroy(s_shaders[i]);
  if (s_shaders != nullptr) MEM_FREE(s_shaders);
  s_shaders = nullptr;
  s_count = 0;
  g_ActiveUserShaderM = g_NextActiveUserShaderM = -1;
  g_ShaderDirtyM = false;
}

// count is the number of array elements, not of floats: components 3 and count 2 read 6 values.
// Component counts outside 1 to 4 are ignored.
void Shader_Set_Uniform_F(int location, int components, int count, const float* values) {
  if (location == -1 || values == nullptr || count <= 0) return;
  switch (components) {
    case 1: g_GL.Uniform1fv(location, count, values); break;
    case 2: g_GL.Uniform2fv(location, count, values); break;
    case 3: g_GL.Uniform3fv(location, count, values); break;
    case 4: g_GL.Uniform4fv(location, count, values); break;
    default: break;
  }
}

void Shader_Set_Uniform_I(int location, int components, int count, const int* values) {
  // Runs before the argument checks, so the batch is flushed even when no uniform is set.
  Graphics::Flush();
  if (location == -1 || values == nullptr || count <= 0) return;
  switch (components) {
    case 1: g_GL.Uniform1iv(location, count, values); break;
    case 2: g_GL.Uniform2iv(location, count, values); break;
    case 3: g_GL.Uniform3iv(location, count, values); break;
    case 4: g_GL.Uniform4iv(location, count, values); break;
    default: break;
  }
}

// Sets count square matrices of the given size, so size 4 and count 2 read 32 floats. GL_FALSE
// means no transposing: values are taken column by column.
void Shader_Set_Uniform_Matrix(int location, int size, int count, const float* values) {
  Graphics::Flush();
  if (location == -1 || values == nullptr || count <= 0) return;
  switch (size) {
    case 2: g_GL.UniformMatrix2fv(location, count, GL_FALSE, values); break;
    case 3: g_GL.UniformMatrix3fv(location, count, GL_FALSE, values); break;
    case 4: g_GL.UniformMatrix4fv(location, count, GL_FALSE, values); break;
    default: break;
  }
}
