// mp3_decoder.cpp -- MP3 decoding through libmpg123: the whole stream to
// signed 16-bit samples at its own rate and channel count.
#include "engine/platform/mp3_decoder.h"

#include <mpg123.h>

#include <mutex>
#include <new>

namespace {

// Decodes a whole MP3 file into memory. Mp3_DecodeFile gets a configured handle from NewDecoder,
// opens the path on it and lets Drain read to the end, then closes and deletes the handle.
// LibraryReady starts libmpg123 once per process and keeps the result, so a failed start is not
// tried again.
bool LibraryReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
  return ready;
}

// A decoder that always answers 16-bit samples.
mpg123_handle* NewDecoder(std::string* error) {
  if (!LibraryReady()) {
    *error = "the MP3 library did not start";
    return nullptr;
  }
  int code = MPG123_OK;
  mpg123_handle* h = mpg123_new(nullptr, &code);
  if (!h) {
    *error = mpg123_plain_strerror(code);
    return nullptr;
  }
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Drops the default formats first, so that only the rates and the 16-bit encoding added below
  // can come out.
  mpg123_format_none(h);
  for (const long r : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L}) {
    mpg123_format(h, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  return h;
}

// Reads every frame of an opened stream.
bool Drain(mpg123_handle* h, Mp3Pcm* out, std::string* error) {
  out->samples.clear();
  long rate = 0;
  int channels = 0, encoding = 0;
  unsigned char chunk[16384];
  for (;;) {
    size_t done = 0;
    int code = mpg123_read(h, chunk, sizeof chunk, &done);
    if (code == MPG123_NEW_FORMAT) {
      mpg123_getformat(h, &rate, &channels, &encoding);
    }
    const int16_t* s = reinterpret_cast<const int16_t*>(chunk);
    const size_t count = done / sizeof(int16_t);
    // Tested before the insert, so the samples never pass the limit; exactly 268435456 bytes, or
    // 134217728 samples, is still accepted.
    if ((out->samples.size() + count) * sizeof(int16_t) > kMp3MaxDecodedBytes) {
      // Swapping with an empty temporary releases the memory, which clear() would keep allocated.
      Mp3Pcm().samples.swap(out->samples);
      *error = "it decodes to more than " + std::to_string(kMp3MaxDecodedBytes) + " bytes; refused";
      return false;
    }
    try {
      out->samples.insert(out->samples.end(), s, s + count);
    } catch (const std::bad_alloc&) {
      const size_t wanted = (out->samples.size() + count) * sizeof(int16_t);
      Mp3Pcm().samples.swap(out->samples);
      *error = "out of memory for " + std::to_string(wanted) + " bytes of decoded sound; refused";
      return false;
    }
    // Tested after the insert because the read that ends the stream can still deliver samples.
    if (code == MPG123_DONE || code == MPG123_NEED_MORE) break;
    if (code != MPG123_OK && code != MPG123_NEW_FORMAT) {
      // An error before the first sample fails the decode; a later one ends it with what is
      // already there.
      if (out->samples.empty()) {
        *error = mpg123_strerror(h);
        return false;
      }
      break;  // a damaged tail: keep what decoded
    }
  }
  if (rate == 0) mpg123_getformat(h, &rate, &channels, &encoding);
  out->rate = static_cast<int32_t>(rate);
  out->channels = channels;
  if (out->samples.empty() || rate <= 0 || (channels != 1 && channels != 2)) {
    *error = "no audio in the stream";
    return false;
  }
  return true;
}

}  // namespace

bool Mp3_DecodeFile(const char* path, Mp3Pcm* out, std::string* error) {
  mpg123_handle* h = NewDecoder(error);
  if (!h) return false;
  bool ok = false;
  if (mpg123_open(h, path) != MPG123_OK) {
    *error = mpg123_strerror(h);
  } else {
    ok = Drain(h, out, error);
    mpg123_close(h);
  }
  // A failed open comes through here too, so the handle is freed on both paths.
  mpg123_delete(h);
  return ok;
}
