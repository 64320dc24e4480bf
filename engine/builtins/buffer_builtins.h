// buffer_builtins.h -- the buffer built-in family: buffers made, written,
// read, copied, saved and loaded, compressed, and filled from surfaces and
// vertex buffers.
#pragma once

// Creates the reservation lock and registers the buffer built-ins.
void InitBufferFunctions();
