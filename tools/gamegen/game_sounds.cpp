// game_sounds.cpp -- the game's sounds, synthesised at build time: a short
// quiet WAV for every sound index, of a pitch and timbre that tells its
// role apart (blips, thumps, noise bursts, seamless loops), and the four
// looping music tracks, which are encoded separately as Ogg Vorbis.
#include <cmath>
#include <cstring>

#include "tools/gamegen/game_assets.h"

namespace gamegen {

namespace {

// Builds one entry for every sound index from a role table and, for the roles that are not music,
// a finished WAV in memory. GameSounds walks the roles in order, derives a frequency from the
// role's place in the table and the sound's place in the role, has Synthesise compute samples, and
// has Wav pack them as 16-bit mono. Music entries get a track number in place of samples. Nothing
// depends on time or a library's random engine: the noise is seeded with the sound index.
constexpr int kRate = 22050;
// Quiet: the world raises the master gain, and the game's gains are small.
constexpr double kPeak = 0.08;

enum class Timbre { Blip, Thump, Noise, Voice, Loop, Music };

// One row covers the indices first to last, both included. The row's position in the table sets
// its pitch, so inserting a row shifts the pitch of all later ones.
struct Role {
  int first, last;
  // Need not be unique: GameSounds appends the index, so the repeated snd_unused rows still give
  // distinct names such as snd_unused_9 and snd_unused_19.
  const char* name;
  Timbre timbre;
};

// Every sound index with its role; the indices no code plays are short
// blips too, so every index is a valid sound.
const Role kRoles[] = {
    {0, 5, "snd_step", Timbre::Noise},         {6, 8, "snd_land_support", Timbre::Voice},
    {9, 11, "snd_unused", Timbre::Blip},       {12, 12, "snd_jump", Timbre::Blip},
    {13, 13, "snd_land", Timbre::Thump},       {14, 14, "snd_ambience", Timbre::Music},
    {15, 15, "snd_music_forest", Timbre::Music}, {16, 16, "snd_brush_land", Timbre::Thump},
    {17, 17, "snd_grass_drop", Timbre::Noise}, {18, 18, "snd_can_land", Timbre::Thump},
    {19, 19, "snd_unused", Timbre::Blip},      {20, 20, "snd_item_land", Timbre::Thump},
    {21, 21, "snd_seed_drop", Timbre::Blip},   {22, 22, "snd_shovel_land", Timbre::Thump},
    {23, 23, "snd_rock_drop", Timbre::Thump},  {24, 24, "snd_stick_land", Timbre::Thump},
    {25, 28, "snd_unused", Timbre::Blip},      {29, 30, "snd_seed_pick", Timbre::Blip},
    {31, 31, "snd_craft_shovel", Timbre::Voice}, {32, 32, "snd_unused", Timbre::Blip},
    {33, 33, "snd_craft", Timbre::Voice},      {34, 34, "snd_saw_loop", Timbre::Loop},
    {35, 35, "snd_saw_contact", Timbre::Noise}, {36, 36, "snd_stick_pick", Timbre::Blip},
    {37, 37, "snd_item_pick", Timbre::Blip},   {38, 38, "snd_unused", Timbre::Blip},
    {39, 39, "snd_dig", Timbre::Noise},        {40, 41, "snd_snip", Timbre::Noise},
    {42, 42, "snd_dig", Timbre::Noise},        {43, 43, "snd_craft_fill", Timbre::Voice},
    {44, 44, "snd_unused", Timbre::Blip},      {45, 45, "snd_menu_open", Timbre::Blip},
    {46, 46, "snd_unused", Timbre::Blip},      {47, 47, "snd_menu_close", Timbre::Blip},
    {48, 48, "snd_unused", Timbre::Blip},      {49, 50, "snd_snip_miss", Timbre::Noise},
    {51, 51, "snd_tree_fell", Timbre::Thump},  {52, 52, "snd_beam_plant", Timbre::Thump},
    {53, 53, "snd_beam_dig_out", Timbre::Noise}, {54, 55, "snd_step_ladder", Timbre::Thump},
    {56, 58, "snd_pick_man", Timbre::Voice},   {59, 60, "snd_let_go_man", Timbre::Voice},
    {61, 61, "snd_unused", Timbre::Blip},      {62, 62, "snd_let_go_neighbour", Timbre::Voice},
    {63, 63, "snd_pick_neighbour", Timbre::Voice}, {64, 65, "snd_unused", Timbre::Blip},
    {66, 66, "snd_pick_neighbour", Timbre::Voice}, {67, 70, "snd_bleat", Timbre::Voice},
    {71, 71, "snd_rope_tie", Timbre::Blip},    {72, 74, "snd_talk_blip", Timbre::Blip},
    {75, 75, "snd_water_loop", Timbre::Loop},  {76, 77, "snd_shear", Timbre::Noise},
    {78, 79, "snd_munch", Timbre::Noise},      {80, 81, "snd_craft_map", Timbre::Voice},
    {82, 85, "snd_land_kart", Timbre::Thump},  {86, 86, "snd_kart_loop", Timbre::Loop},
    {87, 88, "snd_log_land", Timbre::Thump},   {89, 89, "snd_music_normal", Timbre::Music},
    {90, 92, "snd_ladder_lean", Timbre::Thump}, {93, 94, "snd_branch_snap", Timbre::Noise},
    {95, 95, "snd_goal_last", Timbre::Voice},  {96, 96, "snd_goal", Timbre::Voice},
    {97, 98, "snd_tyre_bounce", Timbre::Thump}, {99, 100, "snd_beams_tied", Timbre::Blip},
    {101, 102, "snd_strain", Timbre::Voice},   {103, 104, "snd_heavy_let_go", Timbre::Thump},
    {105, 105, "snd_unused", Timbre::Blip},    {106, 106, "snd_intro_puppet", Timbre::Voice},
    {107, 119, "snd_intro_name", Timbre::Voice}, {120, 120, "snd_music_orchard", Timbre::Music},
    {121, 121, "snd_menu_move", Timbre::Blip}, {122, 122, "snd_menu_option", Timbre::Blip},
};

// The position here is the track number, so 89 is track 2, and gamegen's main reads its Ogg
// arguments in this same order. It must list the same indices as the Music rows of kRoles.
const std::vector<int> kMusic = {14, 15, 89, 120};

// Low byte first, as RIFF needs; bits above the lowest 16 are dropped. The rate 22050 (0x5622)
// written by Append32 becomes 22 56 00 00.
void Append16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Append32(std::vector<uint8_t>& out, uint32_t v) {
  Append16(out, v & 0xFFFF);
  Append16(out, v >> 16);
}

std::vector<uint8_t> Wav(const std::vector<double>& samples) {
  std::vector<uint8_t> out;
  // Copies exactly four characters without the terminator, hence the trailing space in "fmt ".
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8, plus the samples. A
  // one-second loop has 44100 data bytes and stores 44136.
  Append32(out, 36 + data);
  tag("WAVE");
  tag("fmt ");
  Append32(out, 16);
  Append16(out, 1);  // PCM
  Append16(out, 1);  // mono
  Append32(out, kRate);
  Append32(out, kRate * 2);
  Append16(out, 2);
  Append16(out, 16);
  tag("data");
  Append32(out, data);
  // Clamping comes before scaling so that the value fits int16_t; the cast to uint16_t then keeps
  // the two's complement bits.
  for (double s : samples)
    Append16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767))));
  return out;
}

std::vector<double> Synthesise(Timbre timbre, double frequency, uint32_t seed) {
  // One second makes the rounding below give whole hertz: the saw loop, role 22, comes out at
  // 415.3 Hz and is moved to 415.
  double seconds = timbre == Timbre::Loop ? 1.0 : timbre == Timbre::Voice ? 0.35 : 0.18;
  size_t n = static_cast<size_t>(seconds * kRate);
  std::vector<double> out(n);
  uint32_t noise = seed * 2654435761u + 1;
  // A loop holds a whole number of cycles so it repeats without a click.
  if (timbre == Timbre::Loop) frequency = std::round(frequency * seconds) / seconds;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double envelope = timbre == Timbre::Loop ? 1.0 : std::exp(-t * (timbre == Timbre::Voice ? 9 : 25));
    // Rises from 0 to 1 over the first 2.5 ms, about 55 samples, so a sound does not start with a
    // click. Loops skip it and the decay, since either would be heard at each repeat.
    double attack = timbre == Timbre::Loop ? 1.0 : std::min(1.0, t * 400);
    double phase = 2 * M_PI * frequency * t;
    double v = 0;
    switch (timbre) {
      case Timbre::Blip: v = std::sin(phase); break;
      // The phase grows as t - 2t², so the pitch falls as 1 - 4t, to about 28% of its start after
      // 0.18 s.
      case Timbre::Thump: v = std::sin(phase * (1.0 - t * 2)); break;
      case Timbre::Noise:
        noise = noise * 1664525u + 1013904223u;
        // Takes the upper 24 bits, as the low bits of such a generator repeat quickly, and maps
        // them to -1 up to just below 1.
        v = 0.6 * ((noise >> 8) / double(1u << 24) * 2 - 1) + 0.4 * std::sin(phase);
        break;
      case Timbre::Voice:
        // A sine at half the pitch bends the phase for a rougher tone, while the loudness wavers
        // six times a second between 0.6 and 1.
        v = std::sin(phase + 2 * std::sin(phase * 0.5)) * (0.8 + 0.2 * std::sin(2 * M_PI * 6 * t));
        break;
      case Timbre::Loop: v = 0.7 * std::sin(phase) + 0.3 * std::sin(2 * phase); break;
      // GameSounds skips music before synthesis, so this case only completes the switch.
      case Timbre::Music: break;
    }
    // Every timbre keeps v within -1 to 1, so samples stay within kPeak, about 2621 of 32767.
    out[i] = kPeak * envelope * attack * v;
  }
  return out;
}

}  // namespace

const std::vector<int>& MusicSounds() { return kMusic; }

std::vector<SoundArt> GameSounds() {
  // One more than the last index in kRoles. The indexing below is unchecked, so a role reaching
  // past 122 needs a larger size here.
  std::vector<SoundArt> sounds(123);
  int roleNumber = 0;
  for (const Role& role : kRoles) {
    // Counts music roles too, so it is always the row number from 1.
    ++roleNumber;
    for (int i = role.first; i <= role.last; ++i) {
      SoundArt& s = sounds[static_cast<size_t>(i)];
      s.name = std::string(role.name) + "_" + std::to_string(i);
      if (role.timbre == Timbre::Music) {
        s.music = true;
        for (size_t k = 0; k < kMusic.size(); ++k)
          if (kMusic[k] == i) s.musicTrack = static_cast<int>(k);
        continue;
      }
      // Each role its own pitch, a quarter tone apart; the sounds of one
      // role a little apart from each other.
      double base = role.timbre == Timbre::Thump ? 80 : role.timbre == Timbre::Noise ? 300 : 220;
      // Sound 2 is the third of role 1, a noise: 300 * 2^(1/24) * 1.06 gives about 327 Hz.
      double frequency = base * std::pow(2.0, roleNumber / 24.0) * (1 + 0.03 * (i - role.first));
      s.wav = Wav(Synthesise(role.timbre, frequency, static_cast<uint32_t>(i)));
    }
  }
  return sounds;
}

}  // namespace gamegen
