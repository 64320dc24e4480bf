// encode_music_main.cpp -- the game's looping music, synthesised and encoded
// as Ogg Vorbis at build time:
//   encode_music TRACK FILE
// TRACK 0 ambience, 1 forest, 2 normal, 3 orchard. Each track is a slow
// chord pad whose every partial completes whole cycles over the track, so
// it loops without a seam. The same bytes come out on every run: the
// stream serial number is fixed and nothing depends on the clock. Built
// apart from the engine, whose Ogg decoder shares the encoder's names.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kSeconds = 8;
constexpr double kPeak = 0.08;

// Four chords per track (semitones above the track's root), two seconds each.
const int kChords[4][4][3] = {
    {{0, 7, 12}, {0, 5, 12}, {0, 7, 12}, {0, 5, 9}},
    {{0, 3, 7}, {-2, 2, 5}, {-4, 0, 3}, {-2, 2, 7}},
    {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {0, 4, 7}},
    {{0, 4, 9}, {2, 5, 9}, {-1, 2, 7}, {0, 4, 7}},
};
const double kRoot[4] = {110.0, 146.83, 196.0, 164.81};

std::vector<float> Synthesise(int track) {
  size_t n = static_cast<size_t>(kRate) * kSeconds;
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    int chord = static_cast<int>(t / 2) % 4;
    double inChord = std::fmod(t, 2.0);
    // Each chord swells in and out, so the change of chord has no edge.
    double swell = std::sin(M_PI * inChord / 2.0);
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      // A whole number of cycles per second keeps every partial in phase
      // at each second and so at the loop point.
      double f = std::round(kRoot[track] * std::pow(2.0, kChords[track][chord][k] / 12.0));
      v += std::sin(2 * M_PI * f * t) + 0.3 * std::sin(2 * M_PI * 2 * f * t);
    }
    out[i] = static_cast<float>(kPeak * swell * v / 3.9);
  }
  return out;
}

bool Encode(const std::vector<float>& samples, FILE* f) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) return false;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x7475696E);
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  bool ok = true;
  auto write = [&](const ogg_page& page) {
    ok = ok && fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) == static_cast<size_t>(page.header_len);
    ok = ok && fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) == static_cast<size_t>(page.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) write(og);
  constexpr size_t kChunk = 1024;
  bool eos = false;
  for (size_t at = 0; !eos;) {
    size_t count = std::min(kChunk, samples.size() - at);
    if (count == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
      for (size_t i = 0; i < count; ++i) buffer[0][i] = samples[at + i];
      vorbis_analysis_wrote(&vd, static_cast<int>(count));
      at += count;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &og) != 0) {
          write(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (count == 0 && !eos) {
      while (ogg_stream_flush(&os, &og) != 0) write(og);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int track = argc == 3 ? atoi(argv[1]) : -1;
  if (track < 0 || track > 3) {
    fprintf(stderr, "usage: encode_music TRACK(0-3) FILE\n");
    return 2;
  }
  FILE* f = fopen(argv[2], "wb");
  bool ok = f && Encode(Synthesise(track), f);
  if (f && fclose(f) != 0) ok = false;
  if (!ok) {
    fprintf(stderr, "encode_music: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
