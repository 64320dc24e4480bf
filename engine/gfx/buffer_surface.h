// buffer_surface.h -- a surface's pixels copied into a buffer and back.
#pragma once

class IBuffer;

// The surface's pixels (4 bytes each), row by row from offset with rowGap
// bytes after each row; nothing when the surface is missing or the rows do
// not fit. mode is not used.
bool Buffer_GetSurface(IBuffer& buffer, int surface, int mode, int offset, int rowGap);
// Replaces the surface's pixels with the tightly packed bytes at offset when
// they fit; rowGap is not used.
bool Buffer_SetSurface(IBuffer& buffer, int surface, int offset, int rowGap);
