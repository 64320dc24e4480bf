// alut.cpp -- start and end of the mixer's device and context, and the
// RIFF/WAVE reader that turns an image in memory into a mixer buffer
// without copying its samples.
#include "engine/audio/alut.h"

#include <cstring>

#include "engine/audio/alc.h"

namespace {

// Set only once device, context and current context are all in place, so a failed alutInit can be
// tried again.
bool g_alutInitialised = false;
ALCcontext* g_alutContext = nullptr;

// A reader over an image in memory; reads and skips past the end fail.
class MemoryStream {
 public:
  MemoryStream(const uint8_t* data, uint32_t length) : m_pos(data), m_remaining(length) {}
  // A failed read leaves the position where it was, and Skip repeats the bounds test before it
  // moves on.
  bool Read(void* out, uint32_t n) {
    if (n > m_remaining) return false;
    std::memcpy(out, m_pos, n);
    return Skip(n);
  }
  bool Skip(uint32_t n) {
    // Compares against the bytes left instead of adding to the pointer, so a huge length taken
    // from the image cannot wrap past the end.
    if (n > m_remaining) return false;
    m_pos += n;
    m_remaining -= n;
    return true;
  }
  // Builds the value from single bytes, low byte first, whatever the host's byte order: 0x44 0xAC
  // gives 0xAC44, 44100.
  bool Read16(uint16_t* v) {
    uint8_t b[2];
    if (!Read(b, 2)) return false;
    *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool Read32(uint32_t* v) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  bool AtEnd() const { return m_remaining == 0; }
  const uint8_t* Position() const { return m_pos; }
  uint32_t Remaining() const { return m_remaining; }

 private:
  const uint8_t* m_pos;
  uint32_t m_remaining;
};

// AL_NONE marks a layout other than mono or stereo at 8 or 16 bits; both buffer makers then return
// 0 before a buffer name is generated.
ALenum PcmFormat(int channels, int bits) {
  if (channels == 1 && bits == 8) return AL_FORMAT_MONO8;
  if (channels == 1 && bits == 16) return AL_FORMAT_MONO16;
  if (channels == 2 && bits == 8) return AL_FORMAT_STEREO8;
  if (channels == 2 && bits == 16) return AL_FORMAT_STEREO16;
  return AL_NONE;
}

// A buffer over data, or 0 (no buffer left behind) when the mixer refuses it.
ALuint MakeBuffer(ALenum format, const void* data, int32_t size, int32_t frequency) {
  // An error an earlier call left pending is not this image's.
  alGetError();
  ALuint name = 0;
  alGenBuffers(1, &name);
  if (alGetError() != AL_NO_ERROR || name == 0) {
    if (name != 0) alDeleteBuffers(1, &name);
    return 0;
  }
  alBufferData(name, format, data, size, frequency);
  // The name exists by now, so a refused format or size has to delete it, or it would leak.
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &name);
    return 0;
  }
  return name;
}

}  // namespace

bool alutInit(int* argc, char** argv) {
  if (g_alutInitialised) return false;
  // Both arguments or neither; their contents are not read.
  if ((argc == nullptr) != (argv == nullptr)) return false;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    return false;
  }
  // Each failure undoes the earlier steps in reverse order, the context before its device.
  if (!alcMakeContextCurrent(context)) {
    alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  g_alutContext = context;
  g_alutInitialised = true;
  return true;
}

bool alutExit() {
  if (!g_alutInitialised) return false;
  if (!alcMakeContextCurrent(nullptr)) return false;
  // The device is not stored here, so it must be fetched from the context before that is
  // destroyed.
  ALCdevice* device = alcGetContextsDevice(g_alutContext);
  alcDestroyContext(g_alutContext);
  g_alutContext = nullptr;
  if (alcGetError(device) != ALC_NO_ERROR || !alcCloseDevice(device)) return false;
  g_alutInitialised = false;
  return true;
}

bool alutIsInitialised() { return g_alutInitialised; }

// Returns 0 for an image it cannot use. The buffer points into the image, so the caller keeps the
// image alive until the buffer is deleted.
ALuint alutCreateBufferFromFileImage(const void* image, int32_t length) {
  if (!image || length < 12) return 0;
  MemoryStream in(static_cast<const uint8_t*>(image), static_cast<uint32_t>(length));
  char tag[4];
  uint32_t riffLength;
  if (!in.Read(tag, 4) || std::memcmp(tag, "RIFF", 4) != 0 || !in.Read32(&riffLength) || !in.Read(tag, 4) ||
      std::memcmp(tag, "WAVE", 4) != 0) {
    return 0;
  }
  bool haveFormat = false;
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  while (!in.AtEnd()) {
    uint32_t chunkLength;
    if (!in.Read(tag, 4) || !in.Read32(&chunkLength)) return 0;
    if (std::memcmp(tag, "fmt ", 4) == 0) {
      uint16_t formatTag, blockAlign;
      uint32_t byteRate;
      // Guards the subtraction below, which is unsigned: a length of 18 skips 2 extra bytes, but
      // 14 would wrap to a huge skip.
      if (chunkLength < 16) return 0;
      if (!in.Read16(&formatTag) || !in.Read16(&channels) || !in.Read32(&rate) || !in.Read32(&byteRate) ||
          !in.Read16(&blockAlign) || !in.Read16(&bits) || !in.Skip(chunkLength - 16)) {
        return 0;
      }
      // Tag 1 is plain PCM; compressed and float data are refused.
      if (formatTag != 1) return 0;
      haveFormat = true;
    } else if (std::memcmp(tag, "data", 4) == 0) {
      // Channels, bits and rate come from the format chunk, so it must precede the samples.
      if (!haveFormat) return 0;
      // The samples must lie inside the image.
      if (chunkLength > in.Remaining() || chunkLength > 0x7FFFFFFFu || rate > 0x7FFFFFFFu) return 0;
      ALenum format = PcmFormat(channels, bits);
      if (format == AL_NONE) return 0;
      return MakeBuffer(format, in.Position(), static_cast<int32_t>(chunkLength), static_cast<int32_t>(rate));
    } else if (!in.Skip(chunkLength)) {
      return 0;
    }
    // Chunks are padded to even length: one of 5 bytes takes up 6. The data chunk has returned by
    // then, so its pad byte may be absent.
    if ((chunkLength & 1) && !in.Skip(1)) return 0;
  }
  return 0;
}

// For samples without a header. Length and frequency go to the mixer as given, and its refusal
// comes back as 0.
ALuint OpenALBufferData(const void* data, int32_t length, int channels, int bits, int frequency) {
  ALenum format = PcmFormat(channels, bits);
  if (format == AL_NONE) return 0;
  return MakeBuffer(format, data, length, frequency);
}
