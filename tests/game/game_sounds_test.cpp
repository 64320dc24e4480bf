// game_sounds_test.cpp -- the sound chunks of the game's data file in the
// form the audio engine reads: one record per sound index, WAV data in
// memory for the short sounds, Ogg Vorbis in memory for the music, every
// entry inside the file, all in audio group 0, quiet, loops seamless.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/gamegen/game_assets.h"

namespace {

std::vector<uint8_t> GameFile() {
  std::ifstream in(TUFFET_GAME_FILE, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<uint32_t>(b.at(at + 3)) << 24);
}

// Offsets of each chunk's body, by tag.
std::map<std::string, size_t> Chunks(const std::vector<uint8_t>& file) {
  std::map<std::string, size_t> out;
  for (size_t at = 8; at + 8 <= file.size(); at += 8 + U32(file, at + 4))
    out[std::string(reinterpret_cast<const char*>(&file[at]), 4)] = at + 8;
  return out;
}

std::string Text(const std::vector<uint8_t>& file, uint32_t offset) {
  return std::string(reinterpret_cast<const char*>(&file.at(offset)));
}

struct Sound {
  std::string name;
  int32_t kind;
  float volume;
  uint32_t group, audo;
  std::vector<uint8_t> data;
};

std::vector<Sound> ReadSounds(const std::vector<uint8_t>& file) {
  std::map<std::string, size_t> chunks = Chunks(file);
  size_t sond = chunks.at("SOND"), audo = chunks.at("AUDO");
  std::vector<Sound> out;
  for (uint32_t i = 0; i < U32(file, sond); ++i) {
    uint32_t r = U32(file, sond + 4 + 4 * i);
    Sound s;
    s.name = Text(file, U32(file, r));
    s.kind = static_cast<int32_t>(U32(file, r + 4));
    uint32_t v = U32(file, r + 20);
    memcpy(&s.volume, &v, 4);
    s.group = U32(file, r + 28);
    s.audo = U32(file, r + 32);
    EXPECT_LT(s.audo, U32(file, audo));
    uint32_t entry = U32(file, audo + 4 + 4 * s.audo);
    uint32_t length = U32(file, entry);
    EXPECT_LE(entry + 4 + length, file.size()) << s.name;
    s.data.assign(file.begin() + entry + 4, file.begin() + entry + 4 + length);
    out.push_back(s);
  }
  return out;
}

// The 16-bit samples of a mono WAV.
std::vector<int16_t> Samples(const std::vector<uint8_t>& wav) {
  std::vector<int16_t> out((wav.size() - 44) / 2);
  memcpy(out.data(), wav.data() + 44, out.size() * 2);
  return out;
}

TEST(GameSounds, EverySoundIndexHasItsRecordAndDataInTheFile) {
  std::vector<Sound> sounds = ReadSounds(GameFile());
  ASSERT_EQ(sounds.size(), 123u);
  std::set<int> music(gamegen::MusicSounds().begin(), gamegen::MusicSounds().end());
  EXPECT_EQ(music, (std::set<int>{14, 15, 89, 120}));
  std::set<std::string> names;
  for (size_t i = 0; i < sounds.size(); ++i) {
    const Sound& s = sounds[i];
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(names.insert(s.name).second);
    EXPECT_EQ(s.group, 0u);
    EXPECT_EQ(s.audo, i);
    EXPECT_FLOAT_EQ(s.volume, 1.0f);
    ASSERT_GE(s.data.size(), 44u);
    if (music.count(static_cast<int>(i))) {
      EXPECT_EQ(s.kind, 102);  // Ogg data in memory, decoded while it plays
      EXPECT_EQ(std::string(s.data.begin(), s.data.begin() + 4), "OggS");
    } else {
      EXPECT_EQ(s.kind, 101);  // WAV data in memory
      EXPECT_EQ(std::string(s.data.begin(), s.data.begin() + 4), "RIFF");
      EXPECT_EQ(std::string(s.data.begin() + 8, s.data.begin() + 12), "WAVE");
      EXPECT_EQ(U32(s.data, 40), s.data.size() - 44);
    }
  }
}

TEST(GameSounds, ShortSoundsAreQuietRolesSoundApartAndLoopsCloseOnThemselves) {
  std::vector<gamegen::SoundArt> sounds = gamegen::GameSounds();
  std::map<std::string, std::vector<uint8_t>> byRole;
  for (const gamegen::SoundArt& s : sounds) {
    if (s.music) continue;
    std::vector<int16_t> samples = Samples(s.wav);
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 0) << s.name;
    EXPECT_LE(peak, 0.1 * 32767) << s.name << " would clip the raised master gain";
    std::string role = s.name.substr(0, s.name.rfind('_'));
    if (!byRole.count(role)) byRole[role] = s.wav;
    if (role.find("_loop") != std::string::npos) {
      // The last sample leads into the first as any sample leads into the
      // next: no step at the loop point.
      int step = 0;
      for (size_t k = 1; k < samples.size(); ++k) step = std::max(step, std::abs(samples[k] - samples[k - 1]));
      EXPECT_LE(std::abs(samples.back() - samples.front()), step) << s.name;
    }
  }
  std::set<std::vector<uint8_t>> distinct;
  for (auto& [role, wav] : byRole) EXPECT_TRUE(distinct.insert(wav).second) << role << " sounds like another role";
}

}  // namespace
