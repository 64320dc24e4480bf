// memory_in_wad.h -- the range of the loaded data-file image, and the test
// whether a pointer lies in it (such memory is used in place, never freed).
#pragma once

// Start of the data-file image and the address just past its end; set by the
// data-file loader's first pass, null while no image is loaded.
extern unsigned char* g_pWADBaseAddress;
extern unsigned char* g_pWADEndAddress;

// True when g_pWADBaseAddress <= pointer <= g_pWADEndAddress (both ends in).
bool MemoryInWad(const void* pointer);
