// ds_map_hash.h -- the hash of a map key: CRC-32 of the key's bytes, computed
// eight bytes at a step, equal to CalcCRC of the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/rvalue.h"

// CRC-32 (reflected 0xEDB88320, no final inversion) of length bytes from
// start; the same value as CalcCRC(buffer, length, start).
uint32_t DS_MapCrc(const void* buffer, size_t length, uint32_t start = 0xFFFFFFFFu);

// The hash of a map key by its kind: strings their text bytes, references
// their 8 payload bytes, undefined and unset 0, every other kind the bytes
// of the key as a double.
uint32_t DS_MapHash(const RValue* key);
