// code_chunk.h -- the code table chunk ("CODE"): the first pass checks every
// record against the image and keeps the table (engine/core/code_entry.h);
// the second pass walks the bytecode and rewrites the older opcodes.
#pragma once

#include <cstdint>

struct DataChunk;

bool Code_Load(DataChunk& chunk);
bool Code_Patch(DataChunk& chunk);

// Bytes of an instruction's operand by its data type (bits 16-19).
uint32_t Code_OperandSize(uint32_t word);
// The older form of one instruction word in the current form.
uint32_t RewriteOldCodeInstruction(uint32_t word);

// Forgets the kept table.
void Code_FreeRecords();
