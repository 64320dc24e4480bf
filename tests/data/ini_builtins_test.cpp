// ini_builtins_test.cpp -- the open INI document of the scripts: reads with
// defaults, numbers with six decimals, the text form, and where a changed
// document is written (the save area only, and only when it has a name).
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/data/ini_builtins.h"
#include "file_fixture.h"

namespace {

using dstest::V;
using Ini = FileTest;

TEST_F(Ini, SectionsKeysNumbersAndQuotedTextRoundTrip) {
  Call("ini_open", {"settings.ini"});
  Call("ini_write_string", {"player", "name", "Ann the Shepherd"});
  Call("ini_write_real", {"player", "volume", 0.5});
  Call("ini_write_real", {"window", "scale", 2});
  Call("ini_write_string", {"window", "title", "a = b ; c"});
  const std::string text = Call("ini_close").Text();
  // Sections and keys are written in the order they were added.
  EXPECT_EQ(text,
            "[player]\r\nname=\"Ann the Shepherd\"\r\nvolume=\"0.500000\"\r\n"
            "[window]\r\nscale=\"2.000000\"\r\ntitle=\"a = b ; c\"\r\n");
  EXPECT_EQ(Get(save + "settings.ini"), text);

  Call("ini_open", {"settings.ini"});
  EXPECT_EQ(Call("ini_read_real", {"player", "volume", 9}).Real(), 0.5);
  EXPECT_EQ(Call("ini_read_real", {"window", "scale", 9}).Real(), 2);
  EXPECT_EQ(Call("ini_read_string", {"window", "title", ""}).Text(), "a = b ; c");
  EXPECT_EQ(Call("ini_read_string", {"player", "name", ""}).Text(), "Ann the Shepherd");
  EXPECT_EQ(Call("ini_key_exists", {"player", "name"}).Real(), 1);
  EXPECT_EQ(Call("ini_key_exists", {"player", "Name"}).Real(), 0);
  EXPECT_EQ(Call("ini_section_exists", {"window"}).Real(), 1);
  Call("ini_key_delete", {"player", "name"});
  Call("ini_section_delete", {"window"});
  EXPECT_EQ(Call("ini_close").Text(), "[player]\r\nvolume=\"0.500000\"\r\n");
  EXPECT_EQ(Errors(), 0);
}

// Every value is written to a file, read back from it as written, and kept
// whole when the file is changed and written again; values with a line break
// are refused with a message and cannot add a section of their own.
TEST_F(Ini, ValuesReadBackAsWrittenAndLineBreaksAreRefused) {
  const char* kept[] = {
      "a\"b\"c", "\"quoted\"", "'single'", "it's", "x\"", "[admin]", "a]b[c", "k=v", "=",
      "a\" ; not a comment\"", "  padded  ", "semi;colon #hash", "\"", "",
  };
  Call("ini_open", {"values.ini"});
  for (size_t i = 0; i < std::size(kept); ++i)
    Call("ini_write_string", {"t", ("k" + std::to_string(i)).c_str(), kept[i]});
  Call("ini_write_string", {"t", "broken", "one\n[admin]\nrole=root"});
  Call("ini_write_string", {"t", "return", "one\r[admin]"});
  Call("ini_write_real", {"t]", "n", 1});
  Call("ini_close");
  EXPECT_EQ(console.Count("ini_write_string: a value cannot hold a line break"), 2);
  EXPECT_EQ(console.Count("ini_write_real: a section name cannot hold"), 1);

  for (int pass = 0; pass < 2; ++pass) {
    Call("ini_open", {"values.ini"});
    for (size_t i = 0; i < std::size(kept); ++i)
      EXPECT_EQ(Call("ini_read_string", {"t", ("k" + std::to_string(i)).c_str(), "-"}).Text(), kept[i])
          << "pass " << pass << ": " << kept[i];
    EXPECT_EQ(Call("ini_key_exists", {"t", "broken"}).Real(), 0);
    EXPECT_EQ(Call("ini_section_exists", {"admin"}).Real(), 0);
    EXPECT_EQ(Call("ini_section_exists", {"t]"}).Real(), 0);
    // The second pass reads the file as written again after a change.
    Call("ini_write_string", {"other", "x", "1"});
    Call("ini_close");
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Ini, ReadsFallBackToTheirDefaults) {
  Call("ini_open_from_string", {"[a]\nword=abc\n"});
  EXPECT_EQ(Call("ini_read_real", {"a", "word", 7}).Real(), 0);  // not a number
  EXPECT_EQ(Call("ini_read_real", {"a", "missing", 7}).Real(), 7);
  EXPECT_EQ(Call("ini_read_string", {"a", "missing", 12}).Text(), "12");
  EXPECT_EQ(Call("ini_read_string", {"a", "missing", 1.5}).Text(), "1.50");
  EXPECT_EQ(Call("ini_read_string", {"b", "word", "d"}).Text(), "d");
}

TEST_F(Ini, BundleDocumentChangedLandsInTheSaveArea) {
  Put(bundle + "defaults.ini", "[a]\r\nb=\"1\"\r\n");
  Call("ini_open", {"defaults.ini"});
  EXPECT_EQ(Call("ini_read_real", {"a", "b", 0}).Real(), 1);
  Call("ini_write_real", {"a", "c", 2});
  Call("ini_close");
  EXPECT_EQ(Get(bundle + "defaults.ini"), "[a]\r\nb=\"1\"\r\n");
  EXPECT_EQ(Get(save + "defaults.ini"), "[a]\r\nb=\"1\"\r\nc=\"2.000000\"\r\n");
  // The save-area copy is read first from now on.
  Call("ini_open", {"defaults.ini"});
  EXPECT_EQ(Call("ini_read_real", {"a", "c", 0}).Real(), 2);
}

// A file read, changed elsewhere and written back twice answers every read as
// it did at first: duplicate sections and keys keep their order (the later
// one answers), and a line without "=" is passed over, never running on into
// the next line's key or header.
TEST_F(Ini, RewritingNeverChangesWhatAReadAnswers) {
  struct Read {
    const char* section;
    const char* key;
    const char* value;  // null: missing
  };
  struct Case {
    const char* text;
    std::vector<Read> reads;
  };
  const Case cases[] = {
      {"[s]\nk=1\n[s]\nk=2\n", {{"s", "k", "2"}}},
      {"[s]\nk=1\nk=2\nk=3\n", {{"s", "k", "3"}}},
      {"[s]\nx=1\n[t]\nk=1\n[s]\nk=9\n", {{"s", "k", "9"}, {"s", "x", nullptr}, {"t", "k", "1"}}},
      {"[s]\nk=a\nb\n[t]\nq=1\n", {{"s", "k", "a"}, {"t", "q", "1"}, {"s", "b", nullptr}}},
      {"[s]\r\nk=a\r\nno equals here\r\n[t]\r\nq=2\r\n", {{"t", "q", "2"}, {"s", "k", "a"}}},
      {"[s]\nlone\nk=3\n", {{"s", "k", "3"}, {"s", "lone\nk", nullptr}}},
      {"[s]\nk=1\n[s]\nlone\n[s]\nk=4\nk=5\n[s]\n", {{"s", "k", nullptr}}},
      {"[s]\nk=1\n[t]\nk=2\n[s]\nj=3\n", {{"s", "k", nullptr}, {"s", "j", "3"}, {"t", "k", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Put(save + "dup.ini", c.text);
    for (int pass = 0; pass < 3; ++pass) {
      SCOPED_TRACE(pass);
      Call("ini_open", {"dup.ini"});
      for (const Read& r : c.reads) {
        SCOPED_TRACE(std::string(r.section) + "/" + r.key);
        EXPECT_EQ(Call("ini_key_exists", {r.section, r.key}).Real(), r.value ? 1 : 0);
        EXPECT_EQ(Call("ini_read_string", {r.section, r.key, "-"}).Text(), r.value ? r.value : "-");
      }
      // A change elsewhere makes the close write the document back.
      Call("ini_write_string", {"other", "pass", pass});
      Call("ini_close");
    }
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Ini, DocumentFromTextIsNeverWrittenAndSecondCloseIsEmpty) {
  Call("ini_open_from_string", {"[s]\r\nk=\"v\"\r\n"});
  Call("ini_write_string", {"s", "k", "w"});
  EXPECT_EQ(Call("ini_close").Text(), "[s]\r\nk=\"w\"\r\n");
  EXPECT_EQ(Call("ini_close").Text(), "");
  EXPECT_TRUE(std::filesystem::is_empty(bundle));
  EXPECT_FALSE(std::filesystem::exists(save) && !std::filesystem::is_empty(save));
}

// Values each within the text limit (lowered here) make a document text
// past it: ini_close still writes the document whole, but hands back the
// empty text and says why; a document at the limit is handed back.
TEST_F(Ini, CloseRefusesADocumentTextPastTheTextLimitButWritesTheDocument) {
  g_TextBytesLimit = 64;
  // "[s]\r\n" and "k=\"...\"\r\n" are 11 bytes besides the value.
  Call("ini_open", {"limit.ini"});
  Call("ini_write_string", {"s", "k", std::string(53, 'v').c_str()});
  const std::string atLimit = Call("ini_close").Text();
  const std::string atLimitError = LastError();
  Call("ini_open", {"limit.ini"});
  Call("ini_write_string", {"s", "k", std::string(54, 'v').c_str()});
  const std::string pastLimit = Call("ini_close").Text();
  const std::string pastLimitError = LastError();
  g_TextBytesLimit = kTextBytesMax;
  EXPECT_EQ(atLimit.size(), 64u);
  EXPECT_EQ(atLimitError, "");
  EXPECT_EQ(pastLimit, "");
  EXPECT_EQ(pastLimitError, "ini_close : the result would be too long");
  EXPECT_EQ(Get(save + "limit.ini"), "[s]\r\nk=\"" + std::string(54, 'v') + "\"\r\n");
}

TEST_F(Ini, OpeningAnotherDocumentWritesTheChangedOne) {
  Call("ini_open", {"one.ini"});
  Call("ini_write_string", {"s", "k", "v"});
  Call("ini_open", {"two.ini"});
  EXPECT_EQ(Get(save + "one.ini"), "[s]\r\nk=\"v\"\r\n");
  // An unchanged document is not written.
  Call("ini_close");
  EXPECT_FALSE(std::filesystem::exists(save + "two.ini"));
}

TEST_F(Ini, WithoutADocumentEachCallSaysSo) {
  struct Case {
    const char* name;
    std::vector<V> args;
    const char* message;
  };
  const Case cases[] = {
      {"ini_read_string", {"a", "b", "c"}, "Trying to read from undefined INI file"},
      {"ini_read_real", {"a", "b", 3}, "Trying to read from undefined INI file"},
      {"ini_write_string", {"a", "b", "c"}, "Trying to read from undefined INI file"},
      {"ini_write_real", {"a", "b", 1}, "Trying to read from undefined INI file"},
      {"ini_key_exists", {"a", "b"}, "Trying to read from undefined INI file"},
      {"ini_section_exists", {"a"}, "Trying to read from undefined INI file"},
      {"ini_key_delete", {"a", "b"}, "Trying to change undefined INI file"},
      {"ini_section_delete", {"a"}, "Trying to change undefined INI file"},
  };
  int errors = 0;
  for (const Case& c : cases) {
    V r = Call(c.name, c.args);
    EXPECT_EQ(Errors(), ++errors) << c.name;
    EXPECT_EQ(LastError(), c.message) << c.name;
    if (std::string(c.name) == "ini_read_real") {
      EXPECT_EQ(r.Real(), 3);
    }
  }
}

TEST_F(Ini, NamesOutsideTheSandboxReadAndWriteNothing) {
  Call("ini_open", {"../outside/evil.ini"});
  Call("ini_write_string", {"a", "b", "c"});
  Call("ini_close");
  Call("ini_open", {"/etc/passwd"});
  EXPECT_EQ(Call("ini_close").Text(), "");
  EXPECT_FALSE(std::filesystem::exists(outside + "evil.ini"));
}

TEST_F(Ini, DirectEntriesBehaveAsTheBuiltIns) {
  EXPECT_EQ(QXOSL_ini_close(), nullptr);
  QXOSL_ini_open_from_string(nullptr);
  QXOSL_ini_write_real("a", "b", 0.25);
  EXPECT_EQ(QXOSL_ini_read_real("a", "b", 0), 0.25);
  EXPECT_EQ(QXOSL_ini_read_real("a", "x", 4), 4);
  char* text = QXOSL_ini_close();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "[a]\r\nb=\"0.250000\"\r\n");
  MEM_FREE(text);
}

}  // namespace
