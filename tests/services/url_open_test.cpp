// url_open_test.cpp -- what url_open hands to the desktop's handler, through
// the recording backend: no real browser starts.
#include "engine/services/url_open.h"

#include <gtest/gtest.h>

#include "data/sandbox_fixture.h"
#include "engine/platform/os_services.h"
#include "engine/services/player_run.h"

namespace {

// Sends addresses and file names through the URL opener and the player-run resolver, and checks
// both the answer and the exact text passed on. The fixture puts recording OS services in place
// once the sandbox is up and puts the previous ones back before the sandbox goes, so os_ is not
// left installed after it is destroyed. Names are looked up against the sandbox's save and bundle
// folders, which the tests fill with small files. The last tests use no recorder: they compare
// percent-encoded URIs and resolved paths directly.
class UrlOpen : public Sandbox {
 protected:
  void SetUp() override {
    Sandbox::SetUp();
    previous_ = Os_Install(&os_);
    std::filesystem::create_directories(save);
  }
  void TearDown() override {
    Os_Install(previous_);
    Sandbox::TearDown();
  }
  RecordingOsServices os_;
  OsServices* previous_ = nullptr;
};

TEST_F(UrlOpen, WebAndMailAddressesOpenUnchangedOthersAreRefused) {
  struct Row {
    const char* text;
    UrlOpenOutcome outcome;
  };
  // Schemes match in any letter case. The file refusal needs a slash after the colon, so
  // "file:relative" falls under the general scheme refusal instead.
  const Row rows[] = {
      {"http://example.com/a?b=c", UrlOpenOutcome::kOpened},
      {"HTTPS://example.com/\"quoted\";rm -rf x", UrlOpenOutcome::kOpened},
      {"mailto:someone@example.com", UrlOpenOutcome::kOpened},
      {"file:///etc/passwd", UrlOpenOutcome::kFileUriRefused},
      {"FILE:/etc/passwd", UrlOpenOutcome::kFileUriRefused},
      {"FiLe://host/x", UrlOpenOutcome::kFileUriRefused},
      {"javascript:alert(1)", UrlOpenOutcome::kSchemeRefused},
      {"ftp://example.com", UrlOpenOutcome::kSchemeRefused},
      {"file:relative", UrlOpenOutcome::kSchemeRefused},
      {"http://example.com/\nsecond line", UrlOpenOutcome::kControlChars},
      {"http://example.com/\x7f", UrlOpenOutcome::kControlChars},
      {"no_such_file.txt", UrlOpenOutcome::kNoProtocol},
      {"", UrlOpenOutcome::kNoProtocol},
  };
  // The leading :: is needed: inside a test of this fixture the plain name means the fixture
  // class, not the function.
  for (const Row& r : rows) EXPECT_EQ(::UrlOpen(r.text), r.outcome) << r.text;
  // Comparing the whole list also proves that no refused row reached the handler.
  EXPECT_EQ(os_.opened, (std::vector<std::string>{"http://example.com/a?b=c",
                                                  "HTTPS://example.com/\"quoted\";rm -rf x",
                                                  "mailto:someone@example.com"}));
}

TEST_F(UrlOpen, SavedAndBundledFilesOpenAsFileUris) {
  Put(save + "report.html", "saved");
  Put(bundle + "manual_page.html", "bundled");  // shipped files keep folded names
  Put(bundle + "both.html", "bundled");
  Put(save + "both.html", "saved");
  EXPECT_EQ(::UrlOpen("report.html"), UrlOpenOutcome::kOpened);
  // Asked for with a space, found under the underscore name, and the URI carries the name on disk.
  EXPECT_EQ(::UrlOpen("manual page.html"), UrlOpenOutcome::kOpened);
  // Both folders hold this name; the saved copy wins.
  EXPECT_EQ(::UrlOpen("both.html"), UrlOpenOutcome::kOpened);
  ASSERT_EQ(os_.opened.size(), 3u);
  EXPECT_EQ(os_.opened[0], FileUriOf(save + "report.html"));
  EXPECT_EQ(os_.opened[1], FileUriOf(bundle + "manual_page.html"));
  EXPECT_EQ(os_.opened[2], FileUriOf(save + "both.html"));
  EXPECT_EQ(os_.opened[0].rfind("file:///", 0), 0u);
}

TEST_F(UrlOpen, FileFormsOutsideTheAreasOrNotRegularFilesAreNotOpened) {
  // The folder exists inside the save area, so only its not being a regular file keeps it from
  // opening.
  std::filesystem::create_directories(save + "folder");
  EXPECT_EQ(::UrlOpen("folder"), UrlOpenOutcome::kNoProtocol);
  EXPECT_EQ(::UrlOpen("../outside/secret.txt"), UrlOpenOutcome::kNoProtocol);
  EXPECT_EQ(::UrlOpen((outside + "secret.txt").c_str()), UrlOpenOutcome::kNoProtocol);
  EXPECT_TRUE(os_.opened.empty());
  // An accepted address still reports failure when the handler does.
  os_.openSucceeds = false;
  EXPECT_EQ(::UrlOpen("http://example.com"), UrlOpenOutcome::kHandlerFailed);
}

TEST(FileUri, EncodesEverythingButUnreservedBytesAndSlashes) {
  EXPECT_EQ(FileUriOf("/a b/c\"d;e%f"), "file:///a%20b/c%22d%3Be%25f");
  // The two UTF-8 bytes of one letter are escaped separately.
  EXPECT_EQ(FileUriOf("/x/\xC3\xA9.txt"), "file:///x/%C3%A9.txt");
}

class PlayerRun : public Sandbox {};

TEST_F(PlayerRun, NamesResolveInsideTheSaveAreaOrTheBundle) {
  std::filesystem::create_directories(save);
  Put(bundle + "other.ios", "bundled");
  Put(save + "saved.ios", "saved");
  PlayerRunRequest r;
  const char* why = nullptr;
  ASSERT_TRUE(PlayerRun_Resolve("other.ios", "slot", &r, &why));
  EXPECT_EQ(r.game, bundle + "other.ios");
  // The slot was never created: a save name resolves without existing.
  EXPECT_EQ(r.nextSave, save + "slot");
  EXPECT_EQ(r.prevSave, save);
  ASSERT_TRUE(PlayerRun_Resolve("saved.ios", "a \"quoted\" slot", &r, &why));
  EXPECT_EQ(r.game, save + "saved.ios");
  EXPECT_EQ(r.nextSave, save + "a \"quoted\" slot");
  // Refused in turn: a game name that climbs out, a save name that climbs out, and an empty game
  // name.
  EXPECT_FALSE(PlayerRun_Resolve("../outside/secret.txt", "slot", &r, &why));
  EXPECT_FALSE(PlayerRun_Resolve("other.ios", "../../outside", &r, &why));
  EXPECT_FALSE(PlayerRun_Resolve("", "slot", &r, &why));
}

}  // namespace
