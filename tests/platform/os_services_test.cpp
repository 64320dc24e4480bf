// os_services_test.cpp -- the Linux backend's parsing of locales and kernel
// versions, and the recording backend's part in tests.
#include "engine/platform/os_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/platform/dialog_file.h"

namespace {

// Runs the parsing and formatting helpers over tables of inputs and expected answers, and checks
// calls that go through Os(), the backend installed at the moment. Where a test needs fixed
// answers it passes a RecordingOsServices to Os_Install, keeps the returned pointer, and installs
// that again before the local fake is destroyed. Checks that ask the real machine assert a form or
// a range instead of an exact value.
TEST(OsServices, LocaleTextsGiveLanguageAndRegion) {
  struct Row {
    const char* locale;
    const char* language;
    const char* region;
  };
  // The encoding after the dot and the modifier after the @ are dropped. "C", "POSIX" and an empty
  // text fall back to English without a region.
  const Row rows[] = {
      {"de_AT.UTF-8", "de", "AT"}, {"pt_BR@euro", "pt", "BR"}, {"fr", "fr", ""},
      {"C", "en", ""},             {"POSIX", "en", ""},         {"", "en", ""},
      {"en_GB.ISO-8859-1@x", "en", "GB"},
  };
  for (const Row& r : rows) {
    std::string language, region;
    Os_ParseLocale(r.locale, &language, &region);
    EXPECT_EQ(language, r.language) << r.locale;
    EXPECT_EQ(region, r.region) << r.locale;
  }
}

TEST(OsServices, KernelReleasesPackIntoTheVersionNumber) {
  // The major number starts at bit 24, the minor at bit 12, and the patch fills the low 12 bits.
  EXPECT_EQ(Os_PackVersion("6.1.0-13-amd64"), (6 << 24) | (1 << 12));
  EXPECT_EQ(Os_PackVersion("5.15.133"), (5 << 24) | (15 << 12) | 133);
  EXPECT_EQ(Os_PackVersion("4.19"), (4 << 24) | (19 << 12));
  EXPECT_EQ(Os_PackVersion("10.13.6"), 0x0A00D006);
  EXPECT_EQ(Os_PackVersion("garbage"), 0);
  // 99999 does not fit the 12 bits of the minor number, so it is held at 4095 and the major number
  // stays 3.
  EXPECT_EQ(Os_PackVersion("3.99999.1"), (3 << 24) | (4095 << 12) | 1);
  EXPECT_GT(Os().Version(), 0);  // this machine's kernel
}

TEST(OsServices, TheRecordingBackendReplacesTheRealOneUntilRemoved) {
  RecordingOsServices fake;
  OsServices* previous = Os_Install(&fake);
  EXPECT_TRUE(Os().OpenUrl("https://example.com"));
  EXPECT_EQ(fake.opened, std::vector<std::string>{"https://example.com"});
  EXPECT_EQ(Os().DpiX(), 96);
  Os_Install(previous);
  EXPECT_NE(&Os(), static_cast<OsServices*>(&fake));
  EXPECT_EQ(Os().LoopbackHostName(), "localhost");
}

}  // namespace

namespace {

TEST(OsServices, MonitorInfoCountsTheScreensAndDescribesEach) {
  // Without screens the text is the bare count, with no comma after it.
  EXPECT_EQ(Os_MonitorInfo({}), "0");
  EXPECT_EQ(Os_MonitorInfo({{8, 96, 96, 1920, 1080}, {5, 72, 73, 800, 600}}),
            "2,(8, 96, 96, 1920, 1080),(5, 72, 73, 800, 600)");
  RecordingOsServices fake;
  fake.screens = {{8, 110, 110, 2560, 1440}};
  OsServices* previous = Os_Install(&fake);
  // The caller owns this text: it outlives the switch back to the previous backend and is released
  // with MEM_FREE.
  char* text = GetMonitorInfo();
  Os_Install(previous);
  EXPECT_STREQ(text, "1,(8, 110, 110, 2560, 1440)");
  MEM_FREE(text);
}

TEST(OsServices, TheScreensDensityIsTheSystemsOwnOr96) {
  struct Row {
    int status;
    // A non-zero status gives 96 even with a plausible 120 reported. With status 0, a density of
    // 0.5 is rejected while 1.0 is kept.
    float reported, answer;
  } rows[] = {{0, 110.6f, 110.6f}, {0, 96.25f, 96.25f}, {0, 1.0f, 1.0f}, {0, 0.5f, 96}, {-1, 120, 96}};
  for (const Row& r : rows) EXPECT_EQ(Os_ReportedDpi(r.status, r.reported), r.answer) << r.status << " " << r.reported;
}

TEST(OsServices, FileFiltersGiveTheExtensionsTheyAllow) {
  struct Row {
    const char* filter;
    std::vector<std::string> extensions;
  };
  // Parts between bars alternate between name and patterns, so "a|b|c" yields only "b". A filter
  // without bars is itself the pattern list. A lone "*.*" gives an empty list, yet after other
  // patterns it adds "*".
  const Row rows[] = {
      {"Images|*.png;*.jpg", {"png", "jpg"}},
      {"Images|*.png;*.jpg|All|*.*", {"png", "jpg", "*"}},
      {"*.*", {}},
      {"*", {}},
      {"*.", {}},
      {".*", {}},
      {"*.txt", {"txt"}},
      {"a|b|c", {"b"}},
      {"", {}},
      {nullptr, {}},
  };
  for (const Row& r : rows) EXPECT_EQ(FileDialog_ParseFilter(r.filter), r.extensions) << (r.filter ? r.filter : "null");
}

TEST(OsServices, APatternFilterWithoutNamesBecomesOneHelperFilter) {
  FileDialogRequest request = {false, "*.txt;*.md", "", "", ""};
  std::vector<std::string> args = FileDialog_HelperArguments("zenity", request);
  // With no name given, the pattern text also serves as the name before the bar, and the patterns
  // after it are separated by spaces.
  EXPECT_NE(std::find(args.begin(), args.end(), "--file-filter=*.txt;*.md | *.txt *.md"), args.end());
  FileDialogRequest all = {false, "*.*", "", "", ""};
  args = FileDialog_HelperArguments("zenity", all);
  // rfind from position 0 matches only at the start, so this asserts that no argument begins with
  // the filter option.
  for (const std::string& a : args) EXPECT_EQ(a.rfind("--file-filter", 0), std::string::npos) << a;
}

}  // namespace

namespace {

TEST(OsServices, TheDeviceIdentifierIsTheDigestOfTheLinkAddressText) {
  // The digest of "00:1A:2B:3C:4D:5E" and of "FF:FF:FF:FF:FF:FF": upper-case
  // digits with colons in, 40 lower-case digits out.
  struct Row {
    unsigned char address[6];
    const char* digest;
  };
  const Row rows[] = {
      {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "7eea0b498f9cc0f7fc6b3eff0aab3fa973a5e491"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "5d9e5de5f5a9418ac8336c0a2650777334b52f30"},
  };
  for (const Row& r : rows) EXPECT_EQ(Os_DeviceIdentifierOfAddress(r.address), r.digest);
  // This machine's: the same text on every call, 40 lower-case digits.
  const std::string id = Os().DeviceIdentifier();
  ASSERT_EQ(id.size(), 40u) << id;
  EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
      << id;
  EXPECT_EQ(Os().DeviceIdentifier(), id);
}

}  // namespace
