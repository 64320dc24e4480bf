// buffer_table.h -- the table that holds script buffers by id: reserving
// ids (lowest free first, the table doubling from 32 slots), creating,
// finding and freeing buffers, and the buffer built-in family.
#pragma once

#include <cstdint>

#include "engine/data/buffer.h"

extern IBuffer** g_Buffers;
extern int g_BufferCount;

// Reserves the lowest empty slot (growing the table when none is empty)
// and returns its id; -1 when the table cannot grow. Safe from any thread.
int AllocBuffer();
// A new buffer of the kind in a reserved slot: its id. A kind that is not
// fixed, grow, wrap, fast or vbuffer raises the fatal error and gives -1.
int CreateBuffer(int size, eBuffer_Format kind, int alignment);
// A fixed buffer of alignment 1 over the memory; owns says whether the
// buffer frees it. Its id.
int AllocateIBuffer(void* memory, int size, bool owns);
// The buffer of an id, or null for an id outside the table or an empty slot.
IBuffer* GetIBuffer(int id);
// The buffer whose data starts at the address, or null.
IBuffer* GetIBuffer(const void* data);
// Destroys the buffer of an id (if any) and empties the slot.
void FreeIBuffer(int id);
// Frees the buffer of an id only while the slot still holds the buffer of
// that serial; a later buffer that took the id over is left alone.
void FreeIBufferIfSame(int id, uint64_t serial);
// Destroys every buffer and empties every slot (engine shutdown).
void FreeAllBuffers();

// Creates the reservation lock "Buffer_Alloc" (once).
void AllocBuffer_InitLock();
// buffer_write for compiled code: the write's result; -1 after the id error.
int QXOSL_BUFFER_Write(int id, int type, RValue* value);
