// texture_chunk.h -- the "TXTR" chunk reader of the data-file loader: checks
// that every page, image blob and texture-page entry lies inside the file,
// then reads the page entries kept from "TPAG" and the pages.
#pragma once

struct DataChunk;

// False (and the chunk marked failed, nothing loaded) when a record lies
// outside the file.
bool Texture_LoadChunk(DataChunk& chunk);
