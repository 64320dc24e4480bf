// builtin_shaders.cpp -- GLSL 1.20 texts of the built-in programs and the
// generation of their fog / alpha-test / light-count variants.
#include <cstdio>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/shader_manager.h"

const char* const VS_Preamble_GL = "#version 120\n#define LOWPREC \n";
const char* const PS_Preamble_GL = "#version 120\n#define LOWPREC \n";

const char* const VS_Common = R"(
#ifndef MAX_VS_LIGHTS
#define MAX_VS_LIGHTS 8
#endif
uniform mat4 zu_Matrices[5];
uniform bool zu_LightingEnabled;
uniform bool zu_VS_FogEnabled;
uniform float zu_FogStart;
uniform float zu_RcpFogRange;
struct LightEnvironment {
  vec4 ambientcol;
  vec4 m_dirLights_dir[MAX_VS_LIGHTS];
  vec4 m_dirLights_diffusecol[MAX_VS_LIGHTS];
  vec4 m_pointLights_posrange[MAX_VS_LIGHTS];
  vec4 m_pointLights_diffusecol[MAX_VS_LIGHTS];
};
uniform LightEnvironment u_LightEnv;
float CalcFogFactor(vec4 pos) {
#ifdef USE_FOG
  vec4 viewpos = zu_Matrices[3] * pos;
  return (viewpos.z - zu_FogStart) * zu_RcpFogRange;
#else
  return 0.0;
#endif
}
vec4 DoLighting(vec4 vertexcolour, vec4 objectspacepos, vec3 objectspacenormal) {
  vec3 n = -normalize((zu_Matrices[2] * vec4(objectspacenormal, 0.0)).xyz);
  vec4 wpos = zu_Matrices[2] * objectspacepos;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < MAX_VS_LIGHTS; ++i) {
    sum += max(0.0, dot(n, u_LightEnv.m_dirLights_dir[i].xyz)) * u_LightEnv.m_dirLights_diffusecol[i];
  }
  for (int i = 0; i < MAX_VS_LIGHTS; ++i) {
    vec3 d = wpos.xyz - u_LightEnv.m_pointLights_posrange[i].xyz;
    float dist = length(d);
    float inside = dist < u_LightEnv.m_pointLights_posrange[i].w ? 1.0 : 0.0;
    vec3 dir = dist > 0.0 ? d / dist : vec3(0.0);
    sum += max(0.0, dot(n, dir)) * u_LightEnv.m_pointLights_diffusecol[i] * inside;
  }
  vec4 lit = min(sum * vertexcolour + u_LightEnv.ambientcol, vec4(1.0));
  lit.a = vertexcolour.a;
  return lit;
}
)";

const char* const PS_Common = R"(
uniform sampler2D zu_BaseTexture;
uniform bool zu_PS_FogEnabled;
uniform vec4 zu_FogColour;
uniform bool zu_AlphaTestEnabled;
uniform float zu_AlphaRefValue;
void DoAlphaTest(vec4 colour) {
#ifdef USE_ALPHATEST
  if (colour.a <= zu_AlphaRefValue) discard;
#endif
}
vec4 DoFog(vec4 colour, float factor) {
#ifdef USE_FOG
  colour.rgb = mix(colour.rgb, zu_FogColour.rgb, clamp(factor, 0.0, 1.0));
#endif
  return colour;
}
)";

// Points are one pixel through the fixed point size, which the engine never
// changes from 1: OpenGL takes a size from the program only with
// GL_VERTEX_PROGRAM_POINT_SIZE on, which the engine never turns on. Writing
// gl_PointSize here would change no pixel and only add an output to every
// vertex the driver shades and clips.
//
// The vertex programs declare the colour output before the texture
// coordinate: with the coordinate declared first, the software renderer's
// fast path for upright rectangles hands the fragment program the coordinate
// as its colour and multiplies the texel by it.
namespace {
const char* const SV_VertexShader = R"(
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
varying float v_vFogFactor;
void main() {
  vec4 pos = vec4(in_Position, 1.0);
  gl_Position = zu_Matrices[4] * pos;
  v_vColour = in_Colour;
  v_vTexcoord = in_TextureCoord;
  v_vFogFactor = CalcFogFactor(pos);
}
)";
const char* const SV_PixelShader = R"(
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
varying float v_vFogFactor;
void main() {
  vec4 colour = v_vColour * texture2D(zu_BaseTexture, v_vTexcoord);
  DoAlphaTest(colour);
  gl_FragColor = DoFog(colour, v_vFogFactor);
}
)";
const char* const SVN_Lit_VertexShader = R"(
attribute vec3 in_Position;
attribute vec3 in_Normal;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
varying float v_vFogFactor;
void main() {
  vec4 pos = vec4(in_Position, 1.0);
  gl_Position = zu_Matrices[4] * pos;
  v_vColour = DoLighting(in_Colour, pos, in_Normal);
  v_vTexcoord = in_TextureCoord;
  v_vFogFactor = CalcFogFactor(pos);
}
)";
const char* const SVS_VertexShader = R"(
attribute vec3 in_Position;
attribute vec4 in_Colour;
varying vec4 v_vColour;
varying float v_vFogFactor;
void main() {
  vec4 pos = vec4(in_Position, 1.0);
  gl_Position = zu_Matrices[4] * pos;
  v_vColour = in_Colour;
  v_vFogFactor = CalcFogFactor(pos);
}
)";
const char* const SVS_PixelShader = R"(
varying vec4 v_vColour;
varying float v_vFogFactor;
void main() {
  vec4 colour = v_vColour;
  DoAlphaTest(colour);
  gl_FragColor = DoFog(colour, v_vFogFactor);
}
)";
// The unlit 36-byte pair is the 24-byte pair; the lit fragment text too.
const char* const SVN_VertexShader = SV_VertexShader;
const char* const SVN_PixelShader = SV_PixelShader;
const char* const SVN_Lit_PixelShader = SV_PixelShader;

void BuildTable(int* table, int entries, const char* vs, const char* ps, bool lit) {
  if (table[0] != -1) return;
  for (int i = 0; i < entries; ++i) {
    char* vtext = GenerateShaderVariation(i, VS_Preamble_GL, VS_Common, vs, lit);
    char* ftext = GenerateShaderVariation(i, PS_Preamble_GL, PS_Common, ps, lit);
    table[i] = Shader_Add(vtext, ftext, nullptr, nullptr, 0, nullptr);
    MEM_FREE(vtext);
    MEM_FREE(ftext);
  }
}
}  // namespace

char* GenerateShaderVariation(int index, const char* preamble, const char* common, const char* body, bool lit) {
  char defines[128] = "";
  int n = 0;
  if (index & 1) n += snprintf(defines + n, sizeof(defines) - n, "#define USE_FOG\n");
  if (index & 2) n += snprintf(defines + n, sizeof(defines) - n, "#define USE_ALPHATEST\n");
  if (lit) n += snprintf(defines + n, sizeof(defines) - n, "#define MAX_VS_LIGHTS %d\n", 1 << ((index >> 2) & 3));
  size_t total = std::strlen(preamble) + static_cast<size_t>(n) + std::strlen(common) + std::strlen(body) + 1;
  char* text = static_cast<char*>(MEM_ALLOC(total));
  snprintf(text, total, "%s%s%s%s", preamble, defines, common, body);
  return text;
}

void InitVertexBuilderResources() {
  BuildTable(SV_Shader, 4, SV_VertexShader, SV_PixelShader, false);
  BuildTable(SVN_Shader, 4, SVN_VertexShader, SVN_PixelShader, false);
  BuildTable(SVN_Lit_Shader, 16, SVN_Lit_VertexShader, SVN_Lit_PixelShader, true);
  BuildTable(SVS_Shader, 4, SVS_VertexShader, SVS_PixelShader, false);
}

void DeleteVertexBuilderResources() {
  for (int& e : SV_Shader) e = -1;
  for (int& e : SVN_Shader) e = -1;
  for (int& e : SVN_Lit_Shader) e = -1;
  for (int& e : SVS_Shader) e = -1;
}
void FreeVertexBuilderResources() {}
void FreeAllVertexData() {}
