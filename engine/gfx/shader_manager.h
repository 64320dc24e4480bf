// shader_manager.h -- compiled GLSL programs: compiling, linking, attribute,
// uniform and sampler discovery, and the deferred program switch.
#pragma once

#include <cstdint>

enum eStdUniform : int {
  SU_MATRICES, SU_BASETEXTURE, SU_LIGHTINGENABLED, SU_VS_FOGENABLED, SU_FOGSTART, SU_RCPFOGRANGE,
  SU_PS_FOGENABLED, SU_FOGCOLOUR, SU_ALPHATESTENABLED, SU_ALPHAREFVALUE, SU_LIGHT_AMBIENT,
  SU_LIGHT_DIRDIR, SU_LIGHT_DIRCOL, SU_LIGHT_POSRANGE, SU_LIGHT_POINTCOL, SU_COUNT
};
enum eStdAttrib : int { SA_POSITION, SA_NORMAL, SA_TEXCOORD, SA_COLOUR, SA_COUNT };

struct ShaderSampler {
  char* name;
  int location;
  int stage;
};

struct ShaderUniform {
  char* name;
  int location;
  int type;
  int columns;
  int rows;
  int elements;
  int arraySize;
};

struct GLSLShader {
  int vertexShader = -1;
  int fragmentShader = -1;
  int program = -1;
  char* vertexText = nullptr;
  char* fragmentText = nullptr;
  ShaderSampler* samplers = nullptr;
  int samplerCount = 0;
  int attribs[SA_COUNT] = {-1, -1, -1, -1};
  int* preParsedLocations = nullptr;
  int preParsedCount = 0;
  int* preParsedUsages = nullptr;
  int* preParsedUsageIndices = nullptr;
  int uniformLocations[SU_COUNT];
  ShaderUniform* uniforms = nullptr;
  int uniformCount = 0;
};

extern int g_ActiveUserShaderM;
extern int g_NextActiveUserShaderM;
extern bool g_ShaderDirtyM;

int GetColumnsFromType(unsigned type);
int GetRowsFromType(unsigned type);
void SetupErrorString(char** out, const char* text);

// Compiles one shader object; 0 on failure (log into *error when given).
unsigned LoadShader(unsigned kind, const char* text, char** error);
bool Shader_Build(GLSLShader* shader, char** error, bool* flag, int count, char** names);
GLSLShader* Shader_Setup(const char* vertexText, const char* fragmentText, char** error, bool* flag, int count,
                         char** names);
int Shader_Add(const char* vertexText, const char* fragmentText, char** error, bool* flag, int count, char** names);
void InitialiseUniforms(GLSLShader* shader);
void InitialisePreParsedAttribs(GLSLShader* shader, int count, char** names);

int Shader_Count();
GLSLShader* Shader_Get(int index);
void Shader_SetM(int index);
void Shader_Commit();
// True when no user program is in effect: a built-in program draws, whose
// output is the vertex colour times the texel.
bool Shader_BuiltInProgramDraws();

void InitShaderManagerResources();
void FreeShaderManagerResources();
void Shader_Flush_All();
void DeleteShaderManagerResources();

// Raw uniform calls; nothing for location -1 or no data.
void Shader_Set_Uniform_F(int location, int components, int count, const float* values);
void Shader_Set_Uniform_I(int location, int components, int count, const int* values);
void Shader_Set_Uniform_Matrix(int location, int size, int count, const float* values);
