// base64_test.cpp -- Base64 encoding with padding, and decoding into
// caller-sized outputs from inputs that end early or hold foreign bytes.
#include "engine/core/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Encode(const std::string& bytes) {
  // Exactly 4 * ceil(n / 3) + 1 bytes, as callers size it.
  std::vector<char> out(4 * ((bytes.size() + 2) / 3) + 1);
  std::vector<unsigned char> in(bytes.begin(), bytes.end());  // no terminator
  base64_encode(in.data(), static_cast<uint32_t>(in.size()), out.data());
  EXPECT_EQ(out.back(), 0);
  return out.data();
}

std::vector<char> Exact(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back(0);
  return buffer;
}

// Decodes into a buffer of exactly capacity bytes pre-filled with 0xAA.
std::vector<unsigned char> Decode(const std::string& text, int capacity, bool terminate) {
  auto input = Exact(text);
  std::vector<unsigned char> out(static_cast<size_t>(capacity), 0xAA);
  base64_decode(input.data(), capacity, out.data(), terminate);
  return out;
}

}  // namespace

TEST(Base64, EncodesRfc4648Vectors) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) EXPECT_EQ(Encode(c.bytes), c.text) << c.bytes;
}

TEST(Base64, EncodesEveryByteValueAndDecodesBack) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const std::string text = Encode(all);
  EXPECT_EQ(text.size(), 344u);
  EXPECT_EQ(text.substr(0, 8), "AAECAwQF");
  EXPECT_EQ(text.substr(text.size() - 8), "/P3+/w==");  // 0xFC 0xFD 0xFE, then 0xFF alone
  EXPECT_EQ(Encode("\xFF"), "/w==");
  auto out = Decode(text, 257, false);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 256), all);
}

TEST(Base64, DecodeCapacityKeepsTheLastByteFree) {
  // "QUI=" stands for the two bytes "AB".
  const struct {
    int capacity;
    std::vector<unsigned char> expected;
  } cases[] = {
      {4, {'A', 'B', 0, 0xAA}},
      {3, {'A', 'B', 0xAA}},
      {2, {'A', 0xAA}},
      {1, {0xAA}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode("QUI=", c.capacity, true), c.expected) << c.capacity;
  EXPECT_EQ(Decode("QUI=", 4, false), (std::vector<unsigned char>{'A', 'B', 0xAA, 0xAA}));
  // Nothing is written at all for no capacity.
  base64_decode("QUI=", 0, nullptr, true);
}

TEST(Base64, DecodeStopsAtTheFirstByteOutsideTheAlphabet) {
  const struct {
    const char* text;
    std::string expected;
  } cases[] = {
      {"Zm9v YmFy", "foo"},     {"Zm9v\nYmFy", "foo"}, {"Zm9vYg", "foob"},  {"Zm9vYmE", "fooba"},
      {"Zm9vY", "foo"},         {"Zm=9v", "f"},        {"Zm9v\xC3\xA9Zm9v", "foo"},
      {"-_-_", ""},             {"", ""},
  };
  for (const auto& c : cases) {
    auto out = Decode(c.text, 16, true);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data())), c.expected) << c.text;
  }
}

TEST(Base64, DecodeOfTruncatedInputReadsNoFurtherThanItsTerminator) {
  // Every prefix of a valid text, each in a buffer ending at its terminator.
  const std::string text = "SGVsbG8sIHdvcmxkIQ==";
  for (size_t length = 0; length <= text.size(); ++length) {
    auto out = Decode(text.substr(0, length), 32, true);
    const size_t bytes = length / 4 * 3 + (length % 4 >= 2 ? length % 4 - 1 : 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data())), std::string("Hello, world!").substr(0, bytes))
        << length;
  }
}
