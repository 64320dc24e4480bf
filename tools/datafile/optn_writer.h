// optn_writer.h -- writes the "OPTN" chunk of game options in its current
// form (form version, 64-bit flags, constants at +64) or its older form of
// 36 fields (constants at +144).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

// Flag bits of the current form.
enum OptionFlag : uint64_t {
  kOptFullScreen = 1ull << 0,
  kOptInterpolate = 1ull << 1,
  kOptNewAudio = 1ull << 2,
  kOptNoBorder = 1ull << 3,
  kOptShowCursor = 1ull << 4,
  kOptSizeable = 1ull << 5,
  kOptStayOnTop = 1ull << 6,
  kOptChangeResolution = 1ull << 7,
  kOptNoButtons = 1ull << 8,
  kOptScreenKey = 1ull << 9,
  kOptHelpKey = 1ull << 10,
  kOptQuitKey = 1ull << 11,
  kOptSaveKey = 1ull << 12,
  kOptScreenshotKey = 1ull << 13,
  kOptCloseEsc = 1ull << 14,
  kOptFreeze = 1ull << 15,
  kOptShowProgress = 1ull << 16,
  kOptLoadTransparent = 1ull << 17,
  kOptScaleProgress = 1ull << 18,
  kOptWriteErrors = 1ull << 20,
  kOptAbortErrors = 1ull << 21,
  kOptVariableErrors = 1ull << 22,
  kOptCreationEventOrder = 1ull << 23,
  kOptFrontTouch = 1ull << 24,
  kOptRearTouch = 1ull << 25,
  kOptFastCollision = 1ull << 26,
  kOptFastCollisionCompatibility = 1ull << 27,
};

struct OptionsRecord {
  bool currentForm = true;
  // Current form.
  uint32_t formVersion = 2;
  uint64_t flags = 0;
  uint32_t scale = 100;
  uint32_t windowColour = 0xFFFFFF;
  uint32_t colourDepth = 0;
  uint32_t resolution = 0;
  uint32_t frequency = 0;
  uint32_t vertexSync = 0;
  uint32_t priority = 0;
  uint32_t loadImageOffset = 0;
  uint32_t loadAlpha = 255;
  // Older form: fields 0 to 34 as they stand (field 35 is the constant count).
  std::array<uint32_t, 35> olderFields{};
  // Name and value text of each constant, in file order.
  std::vector<std::pair<std::string, std::string>> constants;
};

// Writes the whole "OPTN" chunk.
void WriteOptions(DataFileWriter& w, const OptionsRecord& record);

}  // namespace datafile
