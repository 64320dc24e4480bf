// texture_chunk.h -- the "TXTR" chunk reader of the data-file loader: checks
// that every page, image blob and texture-page entry lies inside the file,
// then reads the page entries kept from "TPAG" and the pages.
#pragma once

struct DataChunk;

// False (and the chunk marked failed, nothing loaded) when a record lies
// outside the file.
bool Texture_LoadChunk(DataChunk& chunk);

// The "EMBI" reader: checks that every embedded image's name and page entry
// lie inside the file, then keeps the table (EmbeddedImages_Load). Another
// version than 1 is ignored; a record outside the file fails the chunk.
bool EmbeddedImages_LoadChunk(DataChunk& chunk);
