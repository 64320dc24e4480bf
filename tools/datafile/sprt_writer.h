// sprt_writer.h -- writes the "SPRT" chunk: bitmap sprites with their frames
// (texture-page entry offsets) and their packed collision masks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct SpriteRecord {
  std::string name;
  int32_t width = 1, height = 1;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // bounding box
  bool transparent = true, smooth = false, preload = true;
  int32_t bboxMode = 0;
  int32_t collisionKind = 1;  // 1 precise, 2 rotated rectangle, else the plain box
  int32_t xOrigin = 0, yOrigin = 0;
  std::vector<uint32_t> frames;              // file offsets of page entries (0: none)
  std::vector<std::vector<uint8_t>> masks;   // width x height bytes each, non-zero solid
  // The versioned record form (kind 0) with its playback speed; else the
  // plain form.
  bool versioned = false;
  float playbackSpeed = 30.0f;
  int32_t playbackSpeedType = 0;
  // Versioned records of kind 1 (vector: its record version, the page-entry
  // offsets of version 8 and later, and the vector data) and kind 2
  // (skeleton: the JSON, the atlas text and the page PNG with its size; the
  // writer scrambles the two texts as the loader expects).
  int32_t kind = 0;
  uint32_t vectorVersion = 8;
  std::vector<uint32_t> vectorEntries;
  std::vector<uint8_t> vectorData;
  std::string skeletonJson, skeletonAtlas;
  std::vector<uint8_t> skeletonPng;
  int32_t skeletonPageWidth = 0, skeletonPageHeight = 0;
};

// The scrambling of skeleton texts in the data file (the loader undoes it).
void ScrambleSkeletonText(uint8_t* bytes, size_t length);

// One mask packed as the file stores it: height rows of ceil(width / 8)
// bytes, bit 7 the leftmost pixel.
std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask, int width, int height);
// A mask from w x h pixels 0xAABBGGRR: solid where alpha is not zero.
std::vector<uint8_t> MaskFromAlpha(const std::vector<uint32_t>& pixels);

// Writes the chunk; an empty optional is an empty slot. secondGeneration
// selects the layouts of second-generation data (the frame count of plain
// records at offset 60, speed fields of versioned records). Answers the
// record offsets (0 for empty slots).
std::vector<uint32_t> WriteSPRT(DataFileWriter& out, const std::vector<std::optional<SpriteRecord>>& sprites,
                                bool secondGeneration);

}  // namespace datafile
