// text_file_builtins_test.cpp -- text and binary files by handle: the 31
// handles of each kind, line ends written as CR LF, the reading rules of
// strings, lines and numbers, binary modes, where files are written, and the
// older single-file API kept inside the sandbox.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "file_fixture.h"
#include "tests/support/address_cap.h"

namespace {

using dstest::V;
using TextFiles = FileTest;
namespace fs = std::filesystem;

// The built-ins return every number as a real, so a handle is narrowed to int here before it is
// passed on. A failed open keeps its -1 through the cast, which lets callers compare the result
// directly.
int H(const V& v) { return static_cast<int>(v.Real()); }

// The text handles are left open while the binary ones are opened, so the second round starting at
// 1 again also shows that the two kinds are counted separately.
TEST_F(TextFiles, HandlesRunOutAfterThirtyOne) {
  for (const char* kind : {"text", "bin"}) {
    std::vector<int> handles;
    for (int i = 0; i < 31; ++i) {
      std::string name = std::string(kind) + std::to_string(i);
      V h = std::string(kind) == "text" ? Call("file_text_open_write", {name.c_str()}) : Call("file_bin_open", {name.c_str(), 1});
      handles.push_back(H(h));
    }
    EXPECT_EQ(handles.front(), 1);
    EXPECT_EQ(handles.back(), 31);
    // The count is taken just before the open that must fail, so the check below proves that it
    // reports exactly one error, not merely that some error was seen.
    const int before = Errors();
    V extra = std::string(kind) == "text" ? Call("file_text_open_write", {"more"}) : Call("file_bin_open", {"more", 1});
    EXPECT_EQ(extra.Real(), -1) << kind;
    EXPECT_EQ(Errors(), before + 1);
    EXPECT_EQ(LastError(), "Cannot open another file (maximum exceeded).");
    // A closed handle is the next one given out.
    Call(std::string(kind) == "text" ? "file_text_close" : "file_bin_close", {7});
    // The other thirty handles are still open, so 7 is the only one that can come back.
    V again = std::string(kind) == "text" ? Call("file_text_open_write", {"again"}) : Call("file_bin_open", {"again", 1});
    EXPECT_EQ(again.Real(), 7);
  }
}

TEST_F(TextFiles, WrittenTextEndsLinesWithCrLfAndReadsBack) {
  int h = H(Call("file_text_open_write", {"notes/a.txt"}));
  // One lone LF and one ready CR LF: the first gains a CR and the second is not doubled, so both
  // come out as a single CR LF.
  Call("file_text_write_string", {h, "a\nb\r\nc"});
  Call("file_text_writeln", {h});
  // Each real is followed by a blank, which keeps 1.5 and 2.25 apart and leaves a blank before the
  // line end.
  Call("file_text_write_real", {h, 1.5});
  Call("file_text_write_real", {h, 2.25});
  Call("file_text_writeln", {h});
  // Nothing reaches the disk before the close.
  EXPECT_FALSE(fs::exists(save + "notes/a.txt"));
  Call("file_text_close", {h});
  EXPECT_EQ(Get(save + "notes/a.txt"), "a\r\nb\r\nc\r\n1.5 2.25 \r\n");

  h = H(Call("file_text_open_read", {"notes/a.txt"}));
  // Reading a string stops in front of the line end and does not consume it. Only file_text_readln
  // moves to the next line, and it returns the rest of the current one with its CR LF.
  EXPECT_EQ(Call("file_text_read_string", {h}).Text(), "a");
  EXPECT_EQ(Call("file_text_eoln", {h}).Real(), 1);
  EXPECT_EQ(Call("file_text_read_string", {h}).Text(), "");  // still on the CR
  EXPECT_EQ(Call("file_text_readln", {h}).Text(), "\r\n");
  EXPECT_EQ(Call("file_text_readln", {h}).Text(), "b\r\n");
  EXPECT_EQ(Call("file_text_readln", {h}).Text(), "c\r\n");
  EXPECT_EQ(Call("file_text_read_real", {h}).Real(), 1.5);
  EXPECT_EQ(Call("file_text_read_real", {h}).Real(), 2.25);
  EXPECT_EQ(Call("file_text_eof", {h}).Real(), 0);
  // The second real was read up to the blank written after it, so that blank and the line end are
  // what remains of the last line.
  EXPECT_EQ(Call("file_text_readln", {h}).Text(), " \r\n");
  // Two rounds, because a read at the end must leave the file at its end: an empty text, eof 1 and
  // a real of 0 again, with no error raised.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Call("file_text_readln", {h}).Text(), "");
    EXPECT_EQ(Call("file_text_eof", {h}).Real(), 1);
    EXPECT_EQ(Call("file_text_read_real", {h}).Real(), 0);
  }
  Call("file_text_close", {h});
  EXPECT_EQ(Errors(), 0);
}

TEST_F(TextFiles, ReadingSkipsTheByteOrderMarkAndByte255) {
  // The hex escapes end by themselves at x and y, which are not hex digits. The bytes are the
  // three of the mark, then x, 255, y, a line end and z.
  Put(bundle + "bom.txt", "\xEF\xBB\xBFx\xFFy\nz");
  int h = H(Call("file_text_open_read", {"bom.txt"}));
  EXPECT_EQ(Call("file_text_read_string", {h}).Text(), "xy");
  // Takes the line end that the string read left behind; without it the next call would return
  // that instead of z.
  Call("file_text_readln", {h});
  EXPECT_EQ(Call("file_text_readln", {h}).Text(), "z");
  h = H(Call("file_text_open_from_string", {"1.5 2.5\n"}));
  EXPECT_EQ(Call("file_text_read_real", {h}).Real(), 1.5);
  EXPECT_EQ(Call("file_text_read_real", {h}).Real(), 2.5);
  EXPECT_EQ(Call("file_text_open_from_string", {3}).Real(), -1);
  EXPECT_TRUE(console.Printed("ERROR!!! :: wrong type for filename\n"));
  EXPECT_EQ(Call("file_text_open_read", {"none.txt"}).Real(), -1);
  EXPECT_TRUE(console.Printed("ERROR!!! :: Failed to open file: none.txt\n"));
}

TEST_F(TextFiles, AppendToABundleFileWritesTheWholeToTheSaveArea) {
  Put(bundle + "log.txt", "first\r\n");
  // No save copy exists yet, so the handle starts with the bundle's bytes. The close then writes
  // old and new text together, which is why the save file holds both.
  int h = H(Call("file_text_open_append", {"log.txt"}));
  Call("file_text_write_string", {h, "second"});
  Call("file_text_close", {h});
  EXPECT_EQ(Get(save + "log.txt"), "first\r\nsecond");
  EXPECT_EQ(Get(bundle + "log.txt"), "first\r\n");
}

// A save file that is there but cannot be read (here: no memory to hold it)
// is not opened for appending or read-write: an empty handle would replace
// it at close with only what the script wrote.
TEST_F(TextFiles, AFileThatCannotBeReadIsNotOpenedToBeReplaced) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no cap to set";
  // 256 MiB, four times the 64 MiB given to the cap below.
  constexpr uintmax_t kBig = uintmax_t(256) << 20;
  // The file has to exist before resize_file can stretch it.
  Put(save + "big.txt", "");
  fs::resize_file(save + "big.txt", kBig);  // sparse: no disk taken
  EXPECT_EQ(RunUnderAddressCap(size_t(64) << 20,
                               [&] {
                                 bool held = true;
                                 const int t = H(Call("file_text_open_append", {"big.txt"}));
                                 const int b = H(Call("file_bin_open", {"big.txt", 2}));
                                 held = t == -1 && b == -1;
                                 // Reached only if an open wrongly succeeded. Writing and closing
                                 // then lets the damage reach the disk, where the size check after
                                 // the run would show it.
                                 if (t >= 0) {
                                   Call("file_text_write_string", {t, "x"});
                                   Call("file_text_close", {t});
                                 }
                                 if (b >= 0) Call("file_bin_close", {b});
                                 return held && console.Printed("Error opening binary file big.txt\n");
                               }),
            0);
  EXPECT_EQ(fs::file_size(save + "big.txt"), kBig);
  // A file that can be read opens for appending as before.
  Put(save + "small.txt", "a");
  const int h = H(Call("file_text_open_append", {"small.txt"}));
  Call("file_text_write_string", {h, "b"});
  Call("file_text_close", {h});
  EXPECT_EQ(Get(save + "small.txt"), "ab");
}

// A text with no memory to hold it in the file (as it is, or with its line
// ends made CR LF) is said and not written; the file takes what follows.
TEST_F(TextFiles, ATextWithNoMemoryToHoldItIsSaidAndTheFileGoesOn) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no cap to set";
  constexpr size_t kBig = size_t(128) << 20;
  std::string plain(kBig, 'a'), lines(kBig, 'b');
  // A line end every 4096 bytes makes 32768 of them, so the CR LF form is 32768 bytes longer than
  // the text itself. The other text has none and covers the case that needs no conversion.
  for (size_t i = 0; i < lines.size(); i += 4096) lines[i] = '\n';
  for (const std::string* text : {&plain, &lines}) {
    SCOPED_TRACE(text == &plain ? "no line ends" : "line ends");
    // The argument is built before the cap applies, so the memory that runs out is the built-in's
    // and not the test's.
    const V big(text->c_str());
    // Removes the file of the round before, whose content would otherwise satisfy the check even
    // if this round wrote nothing.
    fs::remove(save + "out.txt");
    EXPECT_EQ(RunUnderAddressCap(size_t(32) << 20,
                                 [&] {
                                   const int h = H(Call("file_text_open_write", {"out.txt"}));
                                   Call("file_text_write_string", {h, big});
                                   Call("file_text_write_string", {h, "after"});
                                   Call("file_text_close", {h});
                                   // The file must hold the second text alone, so no part of the
                                   // big one was kept, and the message must appear once, so the
                                   // small text was taken without complaint.
                                   return h >= 0 && Get(save + "out.txt") == "after" &&
                                          console.Count("file_text_write_string: no memory for the ") == 1;
                                 }),
              0);
  }
}

// A byte a binary file has no memory to grow for is said and not written;
// the file keeps what it held.
TEST_F(TextFiles, AByteABinaryFileCannotGrowForIsSaid) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no cap to set";
  // 32 MiB is 33554432 bytes, the figure expected in the message below.
  constexpr int kSize = 32 << 20;
  Put(save + "big.bin", std::string(kSize, 'x'));
  // Opened before the cap, so the content is already held and only growing it can fail.
  const int h = H(Call("file_bin_open", {"big.bin", 2}));
  ASSERT_GE(h, 0);
  // Offset kSize is the end of the data, so the next byte written cannot replace one and has to
  // make the file longer.
  Call("file_bin_seek", {h, kSize});
  EXPECT_EQ(RunUnderAddressCap(size_t(16) << 20,
                               [&] {
                                 Call("file_bin_write_byte", {h, 65});
                                 return Call("file_bin_size", {h}).Real() == kSize &&
                                        console.Count("file_bin_write_byte: no memory to grow \"" + save +
                                                      "big.bin\" past 33554432 bytes") == 1;
                               }),
            0);
  Call("file_bin_close", {h});
  EXPECT_EQ(fs::file_size(save + "big.bin"), static_cast<uintmax_t>(kSize));
}

TEST_F(TextFiles, WrongHandlesAndModesSayWhy) {
  int r = H(Call("file_text_open_from_string", {"x"}));
  int w = H(Call("file_text_open_write", {"w.txt"}));
  struct Case {
    const char* name;
    std::vector<V> args;
    const char* message;
  };
  // The handles fail in different ways: w and r are open but for the other direction, 0, 32 and 40
  // lie outside 1 to 31, and 9, 3 and 31 are in range with nothing open. Reading and writing give
  // the same message for a wrong mode as for a wrong handle.
  const Case cases[] = {
      {"file_text_read_string", {w}, "File is not opened for reading."},
      {"file_text_readln", {0}, "File is not opened for reading."},
      {"file_text_eof", {32}, "File is not opened for reading."},
      {"file_text_write_string", {r, "x"}, "File not opened for writing."},
      {"file_text_writeln", {9}, "File not opened for writing."},
      {"file_text_close", {40}, "Trying to close text file that has not been opened."},
      {"file_bin_close", {3}, "Trying to close unopened file."},
      {"file_bin_rewrite", {0}, "Trying to rewrite unopened file."},
      {"file_bin_size", {31}, "File is not opened."},
  };
  int errors = Errors();
  for (const Case& c : cases) {
    Call(c.name, c.args);
    // The expected count rises by one per case, so each call must report one error, neither none
    // nor two.
    EXPECT_EQ(Errors(), ++errors) << c.name;
    EXPECT_EQ(LastError(), c.message) << c.name;
  }
}

TEST_F(TextFiles, BinaryModes) {
  Put(bundle + "data.bin", std::string("\x01\x02\x03", 3));
  // Mode 0 reads; writing does nothing.
  int h = H(Call("file_bin_open", {"data.bin", 0}));
  EXPECT_EQ(Call("file_bin_size", {h}).Real(), 3);
  Call("file_bin_write_byte", {h, 9});
  Call("file_bin_seek", {h, 2});
  EXPECT_EQ(Call("file_bin_read_byte", {h}).Real(), 3);
  EXPECT_EQ(Call("file_bin_position", {h}).Real(), 3);
  EXPECT_EQ(Call("file_bin_read_byte", {h}).Real(), 0);
  EXPECT_EQ(LastError(), "Error reading byte.");
  Call("file_bin_close", {h});
  EXPECT_FALSE(fs::exists(save + "data.bin"));

  // Mode 2 starts with the bundle's bytes and lands in the save area.
  h = H(Call("file_bin_open", {"Data.bin", 2}));
  // Position 3 is the end of the three bundle bytes, so the write adds a fourth instead of
  // changing one.
  Call("file_bin_seek", {h, 3});
  // Only the low eight bits are stored: 300 - 256 = 44, which is the 0x2C expected in the saved
  // file.
  Call("file_bin_write_byte", {h, 300});
  EXPECT_EQ(Call("file_bin_size", {h}).Real(), 4);
  Call("file_bin_seek", {h, 0});
  EXPECT_EQ(Call("file_bin_read_byte", {h}).Real(), 1);
  Call("file_bin_close", {h});
  // The bundle's data.bin was found under another letter case, but the save file takes the name as
  // the script spelled it.
  EXPECT_EQ(Get(save + "Data.bin"), std::string("\x01\x02\x03\x2C", 4));
  EXPECT_EQ(Get(bundle + "data.bin"), std::string("\x01\x02\x03", 3));

  // Mode 1 starts empty; rewrite empties again.
  h = H(Call("file_bin_open", {"data.bin", 1}));
  EXPECT_EQ(Call("file_bin_size", {h}).Real(), 0);
  Call("file_bin_write_byte", {h, 65});
  Call("file_bin_write_byte", {h, 66});
  // The rewrite first puts the bytes held so far on disk, then empties the handle. AB is therefore
  // in the file now, and C alone replaces it at the close.
  Call("file_bin_rewrite", {h});
  EXPECT_EQ(Get(save + "data.bin"), "AB");
  Call("file_bin_write_byte", {h, 67});
  EXPECT_EQ(Call("file_bin_read_byte", {h}).Real(), 0);  // mode 1 cannot read
  Call("file_bin_close", {h});
  EXPECT_EQ(Get(save + "data.bin"), "C");
  EXPECT_EQ(Call("file_bin_open", {"missing.bin", 0}).Real(), -1);
  EXPECT_TRUE(console.Printed("Error opening binary file missing.bin\n"));
}

TEST_F(TextFiles, ShutdownWritesBinaryFilesBackButNotTextFiles) {
  int b = H(Call("file_bin_open", {"left.bin", 1}));
  Call("file_bin_write_byte", {b, 7});
  int t = H(Call("file_text_open_write", {"left.txt"}));
  Call("file_text_write_string", {t, "lost"});
  // Called with both handles still open, as when a game ends without closing its files.
  FINALIZE_Function_File();
  EXPECT_EQ(Get(save + "left.bin"), "\x07");
  EXPECT_FALSE(fs::exists(save + "left.txt"));
  // Registration starts with every handle free again.
  InitFileFunctions();
  EXPECT_EQ(Call("file_bin_open", {"x.bin", 1}).Real(), 1);
}

TEST_F(TextFiles, SingleFileApiStaysInTheSandbox) {
  // This API has one current file and takes no handle, so every call acts on the file opened last
  // and the order of open, use and close matters.
  Call("file_open_write", {"single.txt"});
  Call("file_write_string", {"12.5"});
  Call("file_writeln");
  Call("file_write_real", {3});
  Call("file_close");
  // Unlike the handle-based files, the line end is a plain LF, and the real is padded to ten
  // characters with four decimals.
  EXPECT_EQ(Get(save + "single.txt"), "12.5\n    3.0000");
  Call("file_open_read", {"single.txt"});
  EXPECT_EQ(Call("file_read_real").Real(), 12.5);
  Call("file_close");
  Call("file_open_read", {"single.txt"});
  EXPECT_EQ(Call("file_read_string").Text(), "12.5");
  // After the string read this gives the text of the next line, where file_text_readln would give
  // the rest of the current one.
  EXPECT_EQ(Call("file_readln").Text(), "    3.0000");
  EXPECT_EQ(Call("file_eof").Real(), 1);
  Call("file_close");
  // Three ways out: climbing with dots, an absolute path, and an absolute path with dots inside
  // it. The substr drops the leading slash, so the last one still resolves to the outside folder.
  for (const std::string& name : {std::string("../outside/w.txt"), outside + "w.txt", std::string("/tmp/../") + outside.substr(1) + "w.txt"}) {
    Call("file_open_write", {name.c_str()});
    EXPECT_EQ(LastError(), "Error opening file for writing.") << name;
    // Written after the refused open, to show that the text lands nowhere.
    Call("file_write_string", {"pwned"});
    Call("file_open_append", {name.c_str()});
    EXPECT_EQ(LastError(), "Error opening file for appending.") << name;
    Call("file_close");
  }
  Call("file_open_read", {"../outside/secret.txt"});
  // The refused open is seen through this read, which finds no current file.
  Call("file_read_string");
  EXPECT_EQ(LastError(), "File not opened for reading.");
  EXPECT_EQ(Get(outside + "secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(outside + "w.txt"));
}

// A file of the older API that the disk does not take whole (here: past
// the file size limit of a child process) is said when it closes, with its
// name and the reason.
TEST_F(TextFiles, SingleFileTheDiskDoesNotTakeIsSaidAtTheClose) {
  // Empties the stdio buffers before the fork, so the child has no copy of pending output to print
  // a second time.
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Going past the size limit raises SIGXFSZ, which ends a process by default. With it ignored
    // the write fails with an error instead, the "File too large" expected below.
    signal(SIGXFSZ, SIG_IGN);
    // Four bytes against a text of 22. The limit is set in the child alone, so the files the
    // parent writes later are not held to it.
    const rlimit limit{4, 4};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    Call("file_open_write", {"cut.txt"});
    Call("file_write_string", {"longer than four bytes"});
    Call("file_close");
    const bool said = console.Count("Error writing file ") == 1 &&
                      console.Printed("Error writing file " + save + "cut.txt: File too large\n");
    // Leaves without returning into the test framework, so the fixture's TearDown, which removes
    // the folder, does not run in the child while the parent still needs it.
    _exit(said ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only after a normal exit; a child ended by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the close said nothing, 2: no limit could be set";
  // A file the disk takes says nothing.
  Call("file_open_write", {"kept.txt"});
  Call("file_write_string", {"kept"});
  Call("file_close");
  EXPECT_EQ(Get(save + "kept.txt"), "kept");
  // The child's message went to its own copy of the console, so the parent's count is still zero.
  EXPECT_EQ(console.Count("Error writing file "), 0);
}

TEST_F(TextFiles, HostileNamesOpenNothingOutside) {
  for (const std::string& name : {std::string("../outside/secret.txt"), outside + "secret.txt", std::string("..\\outside\\secret.txt")}) {
    EXPECT_EQ(Call("file_text_open_read", {name.c_str()}).Real(), -1) << name;
    EXPECT_EQ(Call("file_bin_open", {name.c_str(), 0}).Real(), -1) << name;
    EXPECT_EQ(Call("file_text_open_write", {name.c_str()}).Real(), -1) << name;
    EXPECT_EQ(Call("file_text_open_append", {name.c_str()}).Real(), -1) << name;
    EXPECT_EQ(Call("file_bin_open", {name.c_str(), 2}).Real(), -1) << name;
  }
  // Writes back any binary handle that was opened by mistake, so that a wrong open would show in
  // the folder checked next.
  FINALIZE_Function_File();
  EXPECT_EQ(Get(outside + "secret.txt"), "secret");
  // The single entry is secret.txt itself: nothing was added beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), {}), 1);
}

}  // namespace
