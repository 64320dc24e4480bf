// header_writer.cpp -- the header record field by field.
#include "tools/datafile/header_writer.h"

namespace datafile {

namespace {

// Writes the header record in one forward pass, with the version deciding which fields exist.
// Below version 8 the room order directly follows the project name and ends the chunk; later
// versions put the window fields before it. Empty optional texts become a zero word.
void OptionalString(DataFileWriter& w, const std::string& text) {
  if (text.empty()) {
    w.U32(0);
  } else {
    w.String(text);
  }
}

void RoomOrder(DataFileWriter& w, const HeaderSpec& h) {
  w.U32(static_cast<uint32_t>(h.roomOrder.size()));
  for (uint32_t room : h.roomOrder) w.U32(room);
}

}  // namespace

void WriteHeaderChunk(DataFileWriter& w, const HeaderSpec& h, const char (&tag)[5]) {
  w.BeginChunk(tag);
  w.U8(h.debug);
  w.U8(h.version);
  w.U16(0);
  w.U32(0);
  OptionalString(w, h.configName);
  w.U32(h.lastInstanceId);
  w.U32(h.lastTileId);
  w.U32(h.gameId);
  w.Zeros(16);
  OptionalString(w, h.projectName);
  if (h.version < 8) {
    // The room count sits where later versions keep the major version.
    RoomOrder(w, h);
    w.EndChunk();
    return;
  }
  w.U32(h.majorVersion);
  w.Zeros(12);
  w.U32(h.width);
  w.U32(h.height);
  w.U32(h.screenFlags);
  w.Zeros(28);
  // These gates add up: version 12 gets the display name, the 8 zero bytes and the
  // classifications, but neither of the two fields after them.
  if (h.version >= 10) OptionalString(w, h.displayName);
  if (h.version >= 11) w.Zeros(8);
  if (h.version >= 12) w.U64(h.classifications);
  if (h.version >= 13) w.U32(h.steamAppId);
  if (h.version >= 14) w.U32(h.debuggerPort);
  RoomOrder(w, h);
  if (h.majorVersion > 1 && h.version >= 14) {
    w.Zeros(40);
    w.F32(h.gameSpeed);
  }
  w.EndChunk();
}

}  // namespace datafile
