// INI documents: the value rules of the parser, which occurrence answers,
// the written form, changes, the flush command and malformed texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <cstring>

#include <string>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/data/ini_document.h"
#include "tests/support/address_cap.h"

namespace {

// WriteIniFile hands over a text that the caller must release with MEM_FREE, so it is copied first
// and freed here. Building the copy needs a text that is not null.
std::string Written(IniFile& ini) {
  char* text = ini.WriteIniFile();
  std::string s(text);
  MEM_FREE(text);
  return s;
}

// Each text holds one section "s"; the key "k" reads as the expected value,
// or is missing (expected null).
TEST(IniDocument, ValueRules) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A bare value runs to ';', '#' or the line end and loses its outer blanks: "k= v ;comment"
  // gives "v". When nothing is left, as in "k=\t ", the key counts as missing, not as empty.
  // Quotes shield comment characters, so 'a;b' keeps its semicolon, and words after the closing
  // quote are dropped.
  const Case cases[] = {
      {"[s]\nk= v ;comment\n", "v"},
      {"[s]\nk = 'a;b' anything after\n", "a;b"},
      {"[s]\nk = \"a#b\"; after\n", "a#b"},
      {"[s]\nk=\"unclosed\r\nx=1\n", "unclosed"},
      {"[s]\nk=\t \n", nullptr},
      {"[s]\nk=   # only a comment\nnext=1\n", nullptr},
      {"[s]\nk=", nullptr},
      {"[s]\nk=v\t \r\n", "v"},
      {"[s]\nk \t;= v\n", "v"},  // trailing blanks and ';' leave the name
      {"[s]\n  ; comment = no\n# k=no\nk=yes\n", "yes"},
      {"\xEF\xBB\xBF[s]\nk=bom\n", "bom"},
      {"junk before = ignored\n[s]\nk=1\n", "1"},
      {"[s]\nk=v;\n[t]\nk=other\n", "v"},
      // A quoted value ends at the line's last quote when only blanks follow.
      {"[s]\nk=\"a\"b\"c\"  \r\n", "a\"b\"c"},
      {"[s]\nk='it''s'\n", "it''s"},
      {"[s]\nk=\"a\" trailing words\n", "a"},
  };
  for (const Case& c : cases) {
    IniFile ini;
    ini.SetText(c.text);
    IniKey* key = ini.GetKey("s", "k");
    if (c.expected) {
      ASSERT_NE(key, nullptr) << c.text;
      EXPECT_STREQ(key->value, c.expected) << c.text;
    } else {
      EXPECT_EQ(key, nullptr) << c.text;
    }
  }
}

// Blanks inside the brackets belong to the section name, so "My Section" finds nothing where " My
// Section " does. Case counts too: "a key" misses "A Key" and yields the default 7.
TEST(IniDocument, NamesKeepSpacesAndCompareExactly) {
  IniFile ini;
  ini.SetText("[ My Section ]\nA Key=1\n");
  EXPECT_EQ(ini.GetSection("My Section"), nullptr);
  EXPECT_EQ(ini.ReadInt(" My Section ", "a key", 7), 7);
  EXPECT_EQ(ini.ReadInt(" My Section ", "A Key", 7), 1);
}

// The last section of a name answers for that name, just as the last key does within a section. A
// change that merged duplicates or stopped at the first match would give 1 and "old" here.
TEST(IniDocument, LaterOccurrenceAnswers) {
  IniFile ini;
  ini.SetText("[a]\nk=1\nk=2\n[b]\nx=old\n[b]\nx=new\n");
  EXPECT_EQ(ini.ReadInt("a", "k", 0), 2);
  EXPECT_STREQ(ini.ReadString("b", "x", ""), "new");
}

// A number is read from the front of the text as far as it goes: "42abc" gives 42 and "2.5e1x"
// gives 25. The default stands in for a missing key only, so "word" reads as 0 and not as 5. A
// null section returns the caller's default pointer itself, here null.
TEST(IniDocument, TypedReadsConvertLikeTheCLibraryAndFallBack) {
  IniFile ini;
  ini.SetText("[n]\ni=42abc\nneg=-7\nf=2.5e1x\nw=word\n");
  EXPECT_EQ(ini.ReadInt("n", "i", 0), 42);
  EXPECT_EQ(ini.ReadInt("n", "neg", 0), -7);
  EXPECT_EQ(ini.ReadInt("n", "w", 5), 0);
  EXPECT_FLOAT_EQ(ini.ReadFloat("n", "f", 0), 25.0f);
  EXPECT_EQ(ini.ReadInt("n", "missing", 9), 9);
  EXPECT_EQ(ini.ReadInt("missing", "i", 9), 9);
  EXPECT_STREQ(ini.ReadString("n", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString(nullptr, "i", nullptr), nullptr);
}

TEST(IniDocument, WritesSectionsAndKeysInTheOrderReadWithQuotedValues) {
  IniFile ini;
  ini.SetText("[a]\nx=1\nz=3\n[b]\ny=2\n");
  std::string text = Written(ini);
  EXPECT_EQ(text, "[a]\r\nx=\"1\"\r\nz=\"3\"\r\n[b]\r\ny=\"2\"\r\n");
  // The size leaves out the terminating zero: two headers of 5 bytes and three key lines of 7 make
  // 31.
  EXPECT_EQ(ini.CalcFileSize(), text.size());
}

// This works because the writer quotes each value. Written bare, key=a;b#c would read back as "a".
TEST(IniDocument, ValueWithCommentCharactersSurvivesWriteAndRead) {
  IniFile ini;
  ASSERT_TRUE(ini.SetKey("sec", "key", "a;b#c"));
  IniFile again;
  again.SetText(Written(ini).c_str());
  EXPECT_STREQ(again.ReadString("sec", "key", ""), "a;b#c");
}

// Replacing a value keeps the key's place, so x stays ahead of the added y. A null value is stored
// as empty text and written as y="", while a null section or key is refused. Setting a key in an
// unknown section creates that section at the end.
TEST(IniDocument, SetKeyReplacesOrAddsAtTheEnd) {
  IniFile ini;
  ini.SetText("[a]\nx=1\n");
  EXPECT_FALSE(ini.Changed());
  EXPECT_TRUE(ini.SetKey("a", "x", "2"));
  EXPECT_TRUE(ini.SetKey("a", "y", nullptr));
  EXPECT_TRUE(ini.SetKey("c", "z", "3"));
  EXPECT_TRUE(ini.Changed());
  EXPECT_FALSE(ini.SetKey(nullptr, "k", "v"));
  EXPECT_FALSE(ini.SetKey("a", nullptr, "v"));
  EXPECT_EQ(Written(ini), "[a]\r\nx=\"2\"\r\ny=\"\"\r\n[c]\r\nz=\"3\"\r\n");
}

// Deleting something that is not there returns false, which is why each second call fails. Section
// "a" stays with its remaining key.
TEST(IniDocument, DeleteKeyAndSection) {
  IniFile ini;
  ini.SetText("[a]\nx=1\ny=2\n[b]\nz=3\n");
  EXPECT_TRUE(ini.DeleteKey("a", "x"));
  EXPECT_FALSE(ini.DeleteKey("a", "x"));
  EXPECT_FALSE(ini.DeleteKey("nope", "y"));
  EXPECT_TRUE(ini.DeleteSection("b"));
  EXPECT_FALSE(ini.DeleteSection("b"));
  EXPECT_TRUE(ini.Changed());
  EXPECT_EQ(Written(ini), "[a]\r\ny=\"2\"\r\n");
}

TEST(IniDocument, MalformedTextsKeepWhatWasReadAndNeverOverrun) {
  struct Case {
    const char* text;
    const char* section;
    size_t sections;
  };
  // Lines ahead of the first header are dropped, and a header without ']' opens no section, so
  // "[unclosed" leaves the count at 1. The first ']' ends a name: "[a]]" is section "a".
  const Case cases[] = {
      {"", nullptr, 0},
      {"no sections at all\nk=v\n", nullptr, 0},
      {"[a]\nk=1\n[unclosed\nx=2\n", "a", 1},
      {"[a]\nno equals sign here", "a", 1},
      {"[a]\n'k=\"", "a", 1},
      {"[]\n=v\n", "", 1},
      {"[a]]\nk=1", "a", 1},
      {";;;;;####\n\n\r\r\t", nullptr, 0},
      {"\xEF\xBB", nullptr, 0},
  };
  for (const Case& c : cases) {
    IniFile ini;
    ini.SetText(c.text);
    size_t n = 0;
    for (IniSection* s = ini.Sections(); s; s = s->next) ++n;
    EXPECT_EQ(n, c.sections) << c.text;
    if (c.section) {
      EXPECT_NE(ini.GetSection(c.section), nullptr) << c.text;
    }
  }
  IniFile empty;
  empty.SetText("[]\n=v\n");
  EXPECT_STREQ(empty.ReadString("", "", "x"), "v");  // an empty name is a name
}

// A file layer that keeps files in memory.
std::vector<std::pair<std::string, std::string>> g_files;
// The copy includes the terminator, but the reported length does not. Copying by size also carries
// zero bytes inside the text. The first entry of a name answers, so a later MemWrite under that
// name is not what gets read.
char* MemRead(const char* name, size_t* length) {
  for (auto& [n, text] : g_files) {
    if (n == name) {
      char* p = static_cast<char*>(MEM_ALLOC(text.size() + 1));
      memcpy(p, text.c_str(), text.size() + 1);
      *length = text.size();
      return p;
    }
  }
  return nullptr;
}
// A write adds an entry instead of replacing one, so the size of g_files tells how many writes
// took place.
bool MemWrite(const char* name, const char* text, size_t length) {
  g_files.emplace_back(name, std::string(text, length));
  return true;
}

TEST(IniDocument, FileDocumentsWriteOnlyWhenChangedAndFlushOnCommand) {
  g_IniFileIO = {MemRead, MemWrite};
  g_files = {{"save/options.ini", "[a]\nk=1\n"}};
  IniFile ini("save/options.ini", true);
  EXPECT_EQ(ini.ReadInt("a", "k", 0), 1);
  MEM_FREE(ini.WriteIniFile());
  EXPECT_EQ(g_files.size(), 1u);  // unchanged: nothing written

  // Keys of this section are commands: SetKey returns true yet stores nothing, and of the two
  // commands used here only INI_FILE_FLUSH causes a write.
  EXPECT_TRUE(ini.SetKey("SYSTEM_COMMAND", "OTHER", "NOW"));  // stored nowhere
  EXPECT_EQ(ini.GetSection("SYSTEM_COMMAND"), nullptr);
  EXPECT_TRUE(ini.SetKey("a", "k", "2"));
  EXPECT_EQ(g_files.size(), 1u);
  EXPECT_TRUE(ini.SetKey("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
  ASSERT_EQ(g_files.size(), 2u);
  EXPECT_EQ(g_files[1].first, "save/options.ini");
  EXPECT_EQ(g_files[1].second, "[a]\r\nk=\"2\"\r\n");
  // The flush clears the changed mark, as the file now matches the document.
  EXPECT_FALSE(ini.Changed());

  IniFile missing("nowhere.ini", false);
  EXPECT_EQ(missing.Sections(), nullptr);
  EXPECT_STREQ(missing.FileName(), "nowhere.ini");
}

// Lets a failed read of an existing file be told apart from a file that is not there.
bool MemExists(const char* name) {
  for (auto& [n, text] : g_files)
    if (n == name) return true;
  return false;
}

// A file that is there but whose bytes (or whose keys) memory cannot hold is
// kept as it is: the document holds what it could read, says so, and is
// never written back over the file, changed or flushed.
TEST(IniDocument, AFileReadOnlyInPartForWantOfMemoryIsNeverWrittenBack) {
  g_files = {{"save/options.ini", "[a]\nk=1\n"}};
  const IniFileIO unreadable = {[](const char*, size_t*) -> char* { return nullptr; }, MemWrite, MemExists};
  g_IniFileIO = unreadable;
  {
    IniFile ini("save/options.ini", true);
    EXPECT_TRUE(ini.Partial());
    EXPECT_TRUE(ini.SetKey("b", "new", "2"));
    EXPECT_TRUE(ini.SetKey("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    MEM_FREE(ini.WriteIniFile());
  }
  // Counted after the block has ended, so a write made while the document is destroyed would show
  // up as well.
  EXPECT_EQ(g_files.size(), 1u);
  IniFile missing("save/other.ini", true);  // not there: an empty document that may be written
  EXPECT_FALSE(missing.Partial());

  // A text of a million keys read where memory runs out half way: play goes
  // on with the keys read, and the file is not touched.
  std::string big = "[s]\n";
  // The text comes to 15,888,894 bytes, while the cap below is 48 << 20, or 50,331,648. The text
  // can be loaded, but the keys made from it do not all fit.
  for (int i = 0; i < 1000000; ++i) big += "key" + std::to_string(i) + "=value\n";
  g_files = {{"big.ini", big}};
  g_IniFileIO = {MemRead, MemWrite, MemExists};
  const int status = RunUnderAddressCap(size_t{48} << 20, [&] {
    IniFile ini("big.ini", true);
    EXPECT_TRUE(ini.Partial());
    EXPECT_STREQ(ini.ReadString("s", "key0", ""), "value");
    EXPECT_STREQ(ini.ReadString("s", "key999999", "missing"), "missing");
    ini.SetKey("s", "key0", "changed");
    MEM_FREE(ini.WriteIniFile());
    EXPECT_EQ(g_files.size(), 1u);
    // Failed expectations inside the callback reach the outer test through this result and the
    // status checked below.
    return !testing::Test::HasFailure();
  });
  if (kAddressCapApplies) {
    EXPECT_EQ(status, 0);
  }
  g_IniFileIO = {MemRead, MemWrite};
}

TEST(IniDocument, NulInAFileEndsItsLineAndRewritingKeepsWhatFollows) {
  g_IniFileIO = {MemRead, MemWrite};
  // The explicit length is needed: without it the string would end at the first zero byte, after 7
  // of the 33 bytes.
  const std::string text("[a]\nk=x\0[t]\nm=1\n[u]\nname\0z=\"q\0r\"\n", 33);
  g_files = {{"n.ini", text}};
  IniFile ini("n.ini", true);
  EXPECT_STREQ(ini.ReadString("a", "k", "-"), "x");
  EXPECT_STREQ(ini.ReadString("t", "m", "-"), "1");
  // "name" ends its line without "=": it is passed over, and "z" is a key.
  EXPECT_STREQ(ini.ReadString("u", "z", "-"), "q");
  ASSERT_TRUE(ini.SetKey("a", "k", "y"));
  MEM_FREE(ini.WriteIniFile());
  ASSERT_EQ(g_files.size(), 2u);
  // The zero byte inside "q\0r" ends the line before the closing quote, so z is "q". The rest, r",
  // has no "=" and is gone from the written text.
  EXPECT_EQ(g_files[1].second, "[a]\r\nk=\"y\"\r\n[t]\r\nm=\"1\"\r\n[u]\r\nz=\"q\"\r\n");
}

TEST(IniDocument, SetKeyRefusesWhatWouldNotReadBack) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each entry would come back as something else: a line break starts a new line, ']' ends the
  // section name early, '=' splits the key, a leading '[' or ';' makes the line a header or a
  // comment, and outer blanks or a trailing '#' drop off the key.
  const Case refused[] = {
      {"s", "k", "one\n[admin]\nrole=root"}, {"s", "k", "cr\ronly"},  {"s]x", "k", "v"},
      {"s\nt", "k", "v"},                   {"s", "a=b", "v"},         {"s", "[k", "v"},
      {"s", ";k", "v"},                      {"s", " k", "v"},          {"s", "k#", "v"},
  };
  for (const Case& c : refused) {
    IniFile ini;
    EXPECT_NE(IniFile::Unwritable(c.section, c.key, c.value), nullptr) << c.section << "/" << c.key;
    EXPECT_FALSE(ini.SetKey(c.section, c.key, c.value)) << c.section << "/" << c.key;
    // A refusal must come before the section is created, or an empty "s" would be left behind.
    EXPECT_EQ(ini.Sections(), nullptr);
    EXPECT_FALSE(ini.Changed());
  }
  // Null means writable. These characters do no harm where they stand: '[' within a section name,
  // ']' in a key, and quotes or comment characters in a value that is written quoted.
  EXPECT_EQ(IniFile::Unwritable("[s", "k]", "a\"b'c=[d];#e"), nullptr);
}

TEST(IniDocument, DefaultFileLayerMakesTheFolder) {
  std::string dir = testing::TempDir() + "ini_doc_test_" + std::to_string(getpid());
  // A folder left by an earlier process of the same number would hide the fault.
  std::filesystem::remove_all(dir);
  std::string path = dir + "/sub/x.ini";
  {
    IniFile ini(path.c_str(), true);
    ini.SetKey("s", "k", "v");
    MEM_FREE(ini.WriteIniFile());
  }
  IniFile back(path.c_str(), true);
  EXPECT_STREQ(back.ReadString("s", "k", ""), "v");
  std::filesystem::remove_all(dir);
}

}  // namespace
