// light_builtins.cpp -- the light built-ins of both generations.
#include "engine/draw/light_builtins.h"

#include <cmath>
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/gfx/device.h"
#include "engine/gfx/render_states.h"

// Script calls that define, enable or switch lights convert their arguments, write the record in
// these globals and then call the matching GR_ function of the renderer. The getters answer from
// the globals alone, so a setter that updated only one side would make the script and the renderer
// disagree. Lights_ResetRecord clears the record without calling the renderer. The two register
// functions bind one set of handlers to two families of script names.
uint32_t g_AmbientColour = 0xFFFFFFFFu;
bool g_LightingEnabled = false;
// 0 marks a directional light and 1 a point light; F_D3DLightGet uses it to choose which array to
// read.
int32_t g_Light_Type[8];
float g_Light_Direction[8][4];
float g_Light_Point[8][4];
float g_Light_Colours[8][4];
// Held as 1.0 or 0.0 and written apart from the definition, so redefining a light leaves it on or
// off as it was.
float g_Light_Enable[8];

void Lights_ResetRecord() {
  g_AmbientColour = 0xFFFFFFFFu;
  g_LightingEnabled = false;
  std::memset(g_Light_Type, 0, sizeof g_Light_Type);
  std::memset(g_Light_Direction, 0, sizeof g_Light_Direction);
  std::memset(g_Light_Point, 0, sizeof g_Light_Point);
  std::memset(g_Light_Colours, 0, sizeof g_Light_Colours);
  std::memset(g_Light_Enable, 0, sizeof g_Light_Enable);
}

namespace {

constexpr const char* kIndexMessage = "Light index out of range - must be between 0 and 7 (inclusive)";

bool LightIndex(int index) {
  // The index comes straight from the script, so the handlers that write call this before touching
  // an array of eight. Both -1 and 8 show the message, and the caller then returns with the record
  // unchanged.
  if (index >= 0 && index < 8) return true;
  Error_Show_Action(kIndexMessage, false);
  return false;
}

// Red is the lowest byte, so 0x0000FF is stored as 1, 0, 0, 1. The top byte of the colour is
// dropped.
void StoreColour(int i, uint32_t colour) {
  g_Light_Colours[i][0] = static_cast<float>(colour & 255) / 255.0f;
  g_Light_Colours[i][1] = static_cast<float>((colour >> 8) & 255) / 255.0f;
  g_Light_Colours[i][2] = static_cast<float>((colour >> 16) & 255) / 255.0f;
  g_Light_Colours[i][3] = 1.0f;
}

void F_D3DLightSetAmbient(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const auto colour = static_cast<uint32_t>(QXGetInt32(args, 0));
  g_AmbientColour = colour;
  GR_3D_Set_Ambient(colour);
}

void F_D3DLightDefineDirection(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int i = QXGetInt32(args, 0);
  if (!LightIndex(i)) return;
  const float dx = QXGetFloat(args, 1), dy = QXGetFloat(args, 2), dz = QXGetFloat(args, 3);
  const auto colour = static_cast<uint32_t>(QXGetInt32(args, 4));
  // A direction without a length (or too long for a float) is taken too:
  // its normalised components are not numbers.
  const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float nx = dx / len, ny = dy / len, nz = dz / len;
  // The record keeps the reversed direction, pointing back towards the light: (0, 3, 4) has length
  // 5 and is stored as (0, -0.6, -0.8).
  g_Light_Direction[i][0] = -nx;
  g_Light_Direction[i][1] = -ny;
  g_Light_Direction[i][2] = -nz;
  g_Light_Direction[i][3] = 1;
  // A light that was a point light before would otherwise keep its old position in the record.
  std::memset(g_Light_Point[i], 0, sizeof g_Light_Point[i]);
  StoreColour(i, colour);
  g_Light_Type[i] = 0;
  // Unlike the record, the renderer gets the direction without the change of sign. The top colour
  // byte is forced to 0xFF whatever the script passed.
  GR_3D_Light_Define_Direction(i, nx, ny, nz, (colour & 0xFFFFFF) | 0xFF000000u);
}

void F_D3DLightDefinePoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int i = QXGetInt32(args, 0);
  if (!LightIndex(i)) return;
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2), z = QXGetFloat(args, 3), r = QXGetFloat(args, 4);
  const auto colour = static_cast<uint32_t>(QXGetInt32(args, 5));
  std::memset(g_Light_Direction[i], 0, sizeof g_Light_Direction[i]);
  g_Light_Point[i][0] = x;
  g_Light_Point[i][1] = y;
  g_Light_Point[i][2] = z;
  g_Light_Point[i][3] = r;
  StoreColour(i, colour);
  g_Light_Type[i] = 1;
  GR_3D_Light_Define_Point(i, x, y, z, r, (colour & 0xFFFFFF) | 0xFF000000u);
}

void F_D3DLightEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int i = QXGetInt32(args, 0);
  if (!LightIndex(i)) return;
  const bool on = QXGetBool(args, 1);
  g_Light_Enable[i] = on ? 1.0f : 0.0f;
  GR_3D_Light_Enable(i, on);
}

void F_D3DSetLighting(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const bool on = QXGetBool(args, 0);
  g_LightingEnabled = on;
  GR_D3D_Set_Lighting(on);
}

void F_D3DLightGetAmbient(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, g_AmbientColour);
}

// The cast drops the fraction, and the mask keeps the value inside one byte so that the shifted
// channels in F_D3DLightGet cannot overlap.
uint32_t ColourByte(float f) { return static_cast<uint32_t>(static_cast<int>(f * 255.0f)) & 255u; }

void F_D3DLightGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc != 1) {
    Error_Show_Action("draw_light_get() - wrong number of arguments - should take light index", false);
    return;
  }
  const int i = QXGetInt32(args, 0);
  if (i < 0 || i > 7) {
    Error_Show_Action("draw_light_get() - light index out of range", false);
    return;
  }
  const float* v = g_Light_Type[i] == 0 ? g_Light_Direction[i] : g_Light_Point[i];
  // A light defined with 0x0000FF reads back as 0xFF0000FF, because StoreColour sets the fourth
  // channel to 1. A light not defined since the reset gives 0.
  const uint32_t colour = ColourByte(g_Light_Colours[i][0]) | (ColourByte(g_Light_Colours[i][1]) << 8) |
                          (ColourByte(g_Light_Colours[i][2]) << 16) | (ColourByte(g_Light_Colours[i][3]) << 24);
  RValue* row = CreateArrayRow(&result, 7);
  if (!row) return;
  // The order of the cells is what scripts index by: enabled, type, the four vector values,
  // colour. A double holds every 32-bit colour exactly.
  const double cells[7] = {g_Light_Enable[i] != 0 ? 1.0 : 0.0, static_cast<double>(g_Light_Type[i]), v[0], v[1],
                           v[2], v[3], static_cast<double>(colour)};
  for (int c = 0; c < 7; ++c) RValue_SetReal(&row[c], cells[c]);
}

void F_D3DGetLighting(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, g_LightingEnabled ? 1 : 0);
}

}  // namespace

void Lights_RegisterLegacyFunctions() {
  static const FunctionRow kRows[] = {
      {"d3d_light_define_ambient", F_D3DLightSetAmbient, 1, true},
      {"d3d_light_define_direction", F_D3DLightDefineDirection, 5, true},
      {"d3d_light_define_point", F_D3DLightDefinePoint, 6, true},
      {"d3d_light_enable", F_D3DLightEnable, 2, true},
      {"d3d_set_lighting", F_D3DSetLighting, 1, true},
  };
  Function_AddRows(kRows);
}

// The setters are the same functions as in the legacy table, so both name families share one
// record; the three getters exist only here.
void Lights_RegisterFunctions() {
  static const FunctionRow kRows[] = {
      {"draw_light_define_ambient", F_D3DLightSetAmbient, 1, true},
      {"draw_light_define_direction", F_D3DLightDefineDirection, 5, true},
      {"draw_light_define_point", F_D3DLightDefinePoint, 6, true},
      {"draw_light_enable", F_D3DLightEnable, 2, true},
      {"draw_set_lighting", F_D3DSetLighting, 1, true},
      {"draw_light_get_ambient", F_D3DLightGetAmbient, 0, true},
      {"draw_light_get", F_D3DLightGet, 1, true},
      {"draw_get_lighting", F_D3DGetLighting, 0, true},
  };
  Function_AddRows(kRows);
}
