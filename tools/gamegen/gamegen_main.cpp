// gamegen_main.cpp -- writes the game's data file, its link record and the
// start-up splash:
//   gamegen GAME_FILE LINK_SOURCE IDS_HEADER SPLASH_PNG MUSIC_0.ogg ... MUSIC_3.ogg
// The link source and the index header are rewritten only when their text
// changes, so an unchanged table does not rebuild the game code.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/image/image_png_write.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/gamegen/game_assets.h"
#include "tools/gamegen/game_data_file.h"

namespace {

bool ReadFile(const char* path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteIfChanged(const char* path, const std::string& text) {
  std::vector<uint8_t> old;
  if (ReadFile(path, &old) && std::string(old.begin(), old.end()) == text) return true;
  return datafile::WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The splash at the game window's size, as a PNG.
bool WriteSplash(const char* path) {
  const gamegen::Image splash = gamegen::GameSplash(gamegen::kWindowWidth, gamegen::kWindowHeight);
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  // The pixels are 0xAABBGGRR: red, green, blue and alpha in memory order.
  bool ok = PNG_WriteRGBAFile(f, splash.pixels.data(), splash.width, splash.height);
  return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  size_t tracks = gamegen::MusicSounds().size();
  if (static_cast<size_t>(argc) != 5 + tracks) {
    fprintf(stderr, "usage: gamegen GAME_FILE LINK_SOURCE IDS_HEADER SPLASH_PNG MUSIC_0.ogg ... MUSIC_%zu.ogg\n",
            tracks - 1);
    return 2;
  }
  gamegen::GameMusic music;
  for (size_t i = 0; i < tracks; ++i) {
    music.tracks.emplace_back();
    if (!ReadFile(argv[5 + i], &music.tracks.back())) {
      fprintf(stderr, "gamegen: cannot read %s\n", argv[5 + i]);
      return 1;
    }
  }
  try {
    const std::vector<uint8_t> data = gamegen::BuildGameDataFile(music);
    if (!datafile::WriteFile(argv[1], data)) {
      fprintf(stderr, "gamegen: cannot write %s\n", argv[1]);
      return 1;
    }
    if (!WriteIfChanged(argv[2], gamegen::LinkSource(data.size())) || !WriteIfChanged(argv[3], gamegen::IdsHeader())) {
      fprintf(stderr, "gamegen: cannot write the link record\n");
      return 1;
    }
    if (!WriteSplash(argv[4])) {
      fprintf(stderr, "gamegen: cannot write %s\n", argv[4]);
      return 1;
    }
  } catch (const std::exception& e) {
    fprintf(stderr, "gamegen: %s\n", e.what());
    return 1;
  }
  return 0;
}
