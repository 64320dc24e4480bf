// light_builtins.h -- the script side of the fixed lighting model: what
// scripts defined (ambient colour, eight lights, the lighting switch), kept
// for reading back and passed on to the renderer's light set.
#pragma once

#include <cstdint>

extern uint32_t g_AmbientColour;
extern bool g_LightingEnabled;
extern int32_t g_Light_Type[8];
extern float g_Light_Direction[8][4];
extern float g_Light_Point[8][4];
extern float g_Light_Colours[8][4];
extern float g_Light_Enable[8];

// The record as a run starts: white ambient, every light directional,
// disabled and zero, lighting off.
void Lights_ResetRecord();

// d3d_light_define_ambient .. d3d_set_lighting (first generation).
void Lights_RegisterLegacyFunctions();
// draw_light_define_ambient .. draw_get_lighting (second generation).
void Lights_RegisterFunctions();
