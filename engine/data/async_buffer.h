// async_buffer.h -- buffers saved to files and files loaded into buffers
// without waiting, alone or gathered into a named group: each save or load
// is a request on the asynchronous request list whose file work runs in the
// frame's asynchronous pass and ends in the save/load event (subtype 72).
#pragma once

#include <cstdint>

// One file of a pending save or load; the latest first.
struct SAsyncBuffer {
  SAsyncBuffer* pNext;
  int bufferId;     // loads: the target buffer
  uint64_t serial;  // loads: which buffer of that id
  char* pFilename;  // own copy
  uint8_t* pData;   // saves: the bytes taken when the call was made
  int size;         // loads: -1 for the whole file
  int offset;       // loads: where the file goes in the buffer
};

extern SAsyncBuffer* g_pAsyncSaveBuffers;
extern SAsyncBuffer* g_pAsyncLoadBuffers;
extern char* g_pAsyncGroup;  // the open group's name, or null

// Starts the request of a save (save true) or load list under the group
// name; the request owns the list from now on. Its id, or -1.
int KickAsyncBuffer(bool save, SAsyncBuffer* list, const char* group, bool isGroup);

// Registers buffer_save_async, buffer_load_async and the three group rows
// (in the buffer family, after buffer_load_partial).
void AsyncBuffer_RegisterFunctions();
// The saves still on the request list write their files now (their events
// will not run): called when the list is dropped at shutdown, so a save
// asked for in the game's last step is kept.
void AsyncBuffer_WritePendingSaves();
// Drops a group that was opened and never ended (shutdown).
void AsyncBuffer_Reset();
