// tile_builtins.h -- the tile built-ins: reading and changing the running
// room's legacy tiles one by one, adding and deleting them, and working on
// all tiles of one depth at once.
#pragma once

// Rows tile_get_x .. tile_layer_depth of the drawing family.
void InitTileFunctions();
