// texture_builtins.h -- texture handles and UV rectangles of sprites,
// backgrounds and fonts, texture queries, sampling switches and the global
// texture scale.
#pragma once

#include "engine/core/function_table.h"


// Adds the group's 18 rows to the function table, in their fixed order.
void TextureBuiltins_Register();


// The UV rectangle of a texture value: for a page entry the renderer handed
// out, its page coordinates, trim offset and trim scale; for anything else
// (none, a table index, an unknown number) 0, 0, 1, 1, 0, 0, 1, 1.
void Texture_UVs(int64_t value, double out[8]);
