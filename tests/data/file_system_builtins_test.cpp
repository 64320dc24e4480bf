// file_system_builtins_test.cpp -- tests, delete, rename, copy, folders,
// searches, archives, file names and the environment as scripts see them:
// inside the save area and the bundle they work, and no hostile name makes
// any of them reach outside or write into the bundle.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "file_fixture.h"

namespace {

using dstest::V;
namespace fs = std::filesystem;

// Runs the file built-ins by name, as a script would, and then looks at the real folders to see
// what changed. Tests lay out files under save, bundle and outside directly on disk, so a wrong
// answer and a wrong effect show up separately. Reads fall back from the save area to the bundle,
// while deletes, renames, copies and unpacking may change the save area only. Searching is
// stateful: file_find_first starts it, file_find_next continues it without arguments and
// file_find_close ends it.
class FileSystem : public FileTest {
 protected:
  std::vector<std::string> Find(const char* mask) {
    std::vector<std::string> names;
    // An empty text marks the end of the search, so a mask without matches gives an empty list and
    // file_find_next is not called.
    for (std::string n = Call("file_find_first", {mask, 0}).Text(); !n.empty(); n = Call("file_find_next").Text())
      names.push_back(n);
    Call("file_find_close");
    return names;
  }
  // Counts direct entries only, without descending; the folder must exist, or the iterator's
  // constructor throws.
  int Entries(const std::string& folder) { return static_cast<int>(std::distance(fs::directory_iterator(folder), {})); }
};

TEST_F(FileSystem, TestsDeleteRenameAndCopyInTheSaveArea) {
  fs::create_directories(save + "saves");
  Put(save + "saves/one.sav", "1");
  Put(bundle + "shipped.txt", "from bundle");
  EXPECT_EQ(Call("file_exists", {"saves/one.sav"}).Real(), 1);
  EXPECT_EQ(Call("file_exists", {"saves"}).Real(), 1);  // a folder counts
  EXPECT_EQ(Call("file_exists", {"Shipped.txt"}).Real(), 1);
  EXPECT_EQ(Call("file_exists", {"none"}).Real(), 0);

  // Only the save area changes: the bundle file stays.
  EXPECT_EQ(Call("file_delete", {"shipped.txt"}).Real(), 0);
  EXPECT_TRUE(fs::exists(bundle + "shipped.txt"));
  EXPECT_EQ(Call("file_rename", {"shipped.txt", "moved.txt"}).Real(), 0);
  EXPECT_TRUE(fs::exists(bundle + "shipped.txt"));

  // file_copy answers 0 for success and -1 for failure, whereas file_delete and file_rename answer
  // 1 and 0. The backup folder does not exist yet, so the copy has to create it.
  EXPECT_EQ(Call("file_copy", {"shipped.txt", "backup/a.txt"}).Real(), 0);
  EXPECT_EQ(Get(save + "backup/a.txt"), "from bundle");
  EXPECT_EQ(Call("file_copy", {"saves/one.sav", "saves/two.sav"}).Real(), 0);
  EXPECT_EQ(Get(save + "saves/two.sav"), "1");
  EXPECT_EQ(Call("file_copy", {"none", "x"}).Real(), -1);
  EXPECT_TRUE(console.Printed("Unable to open source file none\n"));

  EXPECT_EQ(Call("file_rename", {"saves/two.sav", "saves/three.sav"}).Real(), 1);
  EXPECT_EQ(Get(save + "saves/three.sav"), "1");
  EXPECT_EQ(Call("file_delete", {"saves/three.sav"}).Real(), 1);
  EXPECT_FALSE(fs::exists(save + "saves/three.sav"));
}

TEST_F(FileSystem, FoldersAreMadeTestedAndDestroyed) {
  EXPECT_EQ(Call("directory_create", {"a/b/c"}).Real(), 1);
  EXPECT_TRUE(fs::is_directory(save + "a/b/c"));
  Put(save + "a/b/c/f.txt", "x");
  fs::create_directories(bundle + "maps");
  EXPECT_EQ(Call("directory_exists", {"a/b"}).Real(), 1);
  EXPECT_EQ(Call("directory_exists", {"Maps"}).Real(), 1);
  EXPECT_EQ(Call("directory_exists", {"a/b/c/f.txt"}).Real(), 0);
  // The folder still holds b/c/f.txt, so this must remove a whole tree, not just an empty folder.
  Call("directory_destroy", {"a"});
  EXPECT_FALSE(fs::exists(save + "a"));
  // The bundle's folders are not the save area's.
  Call("directory_destroy", {"maps"});
  EXPECT_TRUE(fs::exists(bundle + "maps"));
}

TEST_F(FileSystem, TheSaveAreaAndTheBundleAreNeverDestroyed) {
  // As the program runs: the working directory is the game's folder, so an
  // empty or "." name is the folder a script's names start from.
  ASSERT_EQ(chdir(bundle.c_str()), 0);
  for (const std::string& name : {std::string(""), std::string("."), std::string("./"), std::string("keep/.."),
                                  std::string("keep/../."), std::string("keep\\.."), std::string("keep//..//"), save,
                                  bundle}) {
    // Laid out again in each round, so that the checks for one name do not depend on what an
    // earlier name left behind.
    fs::create_directories(save + "keep");
    Put(save + "slot1.sav", "progress");
    Put(bundle + "game.dat", "data");
    Call("directory_destroy", {name.c_str()});
    EXPECT_EQ(Get(save + "slot1.sav"), "progress") << "\"" << name << "\"";
    EXPECT_TRUE(fs::is_directory(save + "keep")) << "\"" << name << "\"";
    EXPECT_EQ(Get(bundle + "game.dat"), "data") << "\"" << name << "\"";
  }
  // A refusal says so; a folder inside the area still goes.
  Call("directory_destroy", {"keep/.."});
  EXPECT_TRUE(console.Printed("directory_destroy: \"keep/..\" is the save area or the bundle, or holds it; nothing is "
                              "removed\n"));
  fs::create_directories(save + "keep/inner");
  // This resolves to keep, one level below the save area, so keep goes together with inner. The
  // refused keep/.. resolves to the area itself, which shows that the decision rests on the
  // resolved folder and not on the dots in the name.
  Call("directory_destroy", {"keep/inner/.."});
  EXPECT_FALSE(fs::exists(save + "keep"));
  EXPECT_EQ(Get(save + "slot1.sav"), "progress");
}

TEST_F(FileSystem, SearchListsEachNameOnceSaveAreaFirst) {
  fs::create_directories(save);
  Put(save + "b.sav", "");
  Put(save + "a.sav", "");
  Put(bundle + "c.sav", "");
  Put(bundle + "a.sav", "");
  Put(bundle + "x.txt", "");
  // a.sav lies in both places and appears once. It was created after b.sav, so the order within
  // the save area is by name and not by creation; c.sav follows from the bundle.
  EXPECT_EQ(Find("*.sav"), (std::vector<std::string>{"a.sav", "b.sav", "c.sav"}));
  EXPECT_EQ(Find("*.none"), std::vector<std::string>{});
  EXPECT_EQ(Call("file_find_next").Text(), "");
  // The attribute argument does not filter, and folders are names too.
  fs::create_directories(save + "dir");
  EXPECT_EQ(Find("d*"), std::vector<std::string>{"dir"});
}

TEST_F(FileSystem, SearchesCannotClimbOut) {
  fs::create_directories(save);
  Put(outside + "other.txt", "");
  fs::create_directory_symlink(outside, save + "link");
  fs::create_directory_symlink(outside, bundle + "blink");
  for (const char* mask : {"../outside/*", "../*/*", "*/../../outside/*", "/tmp/*", "link/*", "*/*.txt", "*/*",
                           "../../../../../*", "..\\outside\\*", "[.][.]/outside/*"}) {
    EXPECT_EQ(Find(mask), std::vector<std::string>{}) << mask;
  }
  // The links themselves lead out, so they are not listed either.
  EXPECT_EQ(Find("*"), std::vector<std::string>{});
}

TEST_F(FileSystem, HostileNamesTouchNothingOutside) {
  fs::create_directories(save);
  Put(save + "mine.txt", "mine");
  fs::create_directory_symlink(outside, save + "link");
  const std::vector<std::string> names = {"../outside/secret.txt", "a/../../outside/secret.txt",
                                          "..\\outside\\secret.txt", outside + "secret.txt",
                                          "link/secret.txt", "/etc/passwd", std::string(3000, 'a')};
  for (const std::string& n : names) {
    const char* name = n.c_str();
    EXPECT_EQ(Call("file_exists", {name}).Real(), 0) << n;
    EXPECT_EQ(Call("file_delete", {name}).Real(), 0) << n;
    // Each name is tried as source and as destination, because both ends of a rename or copy have
    // to be checked. mine.txt must survive the refused renames, or the copies from it would fail
    // merely for want of a source.
    EXPECT_EQ(Call("file_rename", {name, "stolen.txt"}).Real(), 0) << n;
    EXPECT_EQ(Call("file_rename", {"mine.txt", name}).Real(), 0) << n;
    EXPECT_EQ(Call("file_copy", {name, "stolen.txt"}).Real(), -1) << n;
    EXPECT_EQ(Call("file_copy", {"mine.txt", name}).Real(), -1) << n;
    EXPECT_EQ(Call("directory_exists", {"../outside"}).Real(), 0);
    EXPECT_EQ(Call("directory_create", {(n + "_dir").c_str()}).Real(), 0) << n;
    Call("directory_destroy", {name});
    Call("directory_destroy", {"../outside"});
    Call("directory_destroy", {"link"});
  }
  EXPECT_EQ(Get(outside + "secret.txt"), "secret");
  EXPECT_EQ(Entries(outside), 1);
  EXPECT_EQ(Get(save + "mine.txt"), "mine");
  EXPECT_FALSE(fs::exists(save + "stolen.txt"));
  EXPECT_TRUE(fs::is_empty(bundle));
}

// Writes a zip file with the given entries, keeping names such as ../escape.txt as they are. The
// sources refer to the strings in entries without copying them (the last argument 0 leaves their
// release to the caller), and libzip reads them in zip_close, so entries must live until then.
void MakeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* src = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  ASSERT_EQ(zip_close(zip), 0);
}

TEST_F(FileSystem, ArchivesUnpackIntoTheSaveAreaOnly) {
  MakeArchive(bundle + "pack.zip", {{"a.txt", "A"}, {"../escape.txt", "E"}, {"sub/b.txt", "B"}});
  // The answer counts the files written, not the entries refused.
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "out"}).Real(), 2);
  EXPECT_EQ(Get(save + "out/a.txt"), "A");
  EXPECT_EQ(Get(save + "out/sub/b.txt"), "B");
  // out/../escape.txt would still lie inside the save area; the entry is refused all the same,
  // because it leaves the destination folder.
  EXPECT_FALSE(fs::exists(save + "escape.txt"));
  // A destination outside the save area unpacks nothing.
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "../outside"}).Real(), 0);
  EXPECT_EQ(Entries(outside), 1);
  EXPECT_EQ(Call("zip_unzip", {"none.zip", "out"}).Real(), 0);
  EXPECT_TRUE(console.Printed("Unable to open " + save + "none.zip for decompression\n"));
}

TEST_F(FileSystem, FileNamesSplitAsTheyShould) {
  struct Case {
    const char* function;
    std::vector<V> args;
    const char* expected;
  };
  // The extension starts at the last dot, so archive.tar.gz gives .gz. Changing it replaces the
  // old extension, dot included, with the given text as it stands: a.txt with dat becomes adat.
  // Only a name without an extension gets a dot put in, and an empty new extension adds none.
  const Case cases[] = {
      {"filename_path", {"levels/one.txt"}, "levels/"},
      {"filename_dir", {"levels/one.txt"}, "levels"},
      {"filename_dir", {"levels\\deep\\one.txt"}, "levels\\deep"},
      {"filename_name", {"levels/one.txt"}, "one.txt"},
      {"filename_name", {"one.txt"}, "one.txt"},
      {"filename_ext", {"levels/one.txt"}, ".txt"},
      {"filename_ext", {"archive.tar.gz"}, ".gz"},
      {"filename_ext", {"none"}, ""},
      {"filename_drive", {"a/b"}, "a/b"},
      {"filename_change_ext", {"a.txt", ".dat"}, "a.dat"},
      {"filename_change_ext", {"a.txt", "dat"}, "adat"},
      {"filename_change_ext", {"a", "dat"}, "a.dat"},
      {"filename_change_ext", {"a", ".dat"}, "a.dat"},
      {"filename_change_ext", {"a", ""}, "a"},
      {"filename_path", {"nowhere.txt"}, ""},
      {"filename_dir", {"nowhere.txt"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.function, c.args).Text(), c.expected) << c.function;
  // A bare name of a file in the save area takes the area's folder.
  fs::create_directories(save);
  Put(save + "here.txt", "");
  EXPECT_EQ(Call("filename_path", {"here.txt"}).Text(), save);
  EXPECT_EQ(Call("filename_dir", {"here.txt"}).Text(), save.substr(0, save.size() - 1));
}

TEST_F(FileSystem, ProgramsParametersAndEnvironment) {
  EXPECT_EQ(Call("execute_program", {"ls", "", 1}).Real(), -1);
  EXPECT_TRUE(console.Printed("Cannot execute ls\n"));
  EXPECT_EQ(Call("execute_shell", {"ls", ""}).Real(), -1);
  ProcessCommandLine("game -debug extra");
  // Valid indexes run from 0 to count - 1; count itself and -1 give an empty text, and the last
  // word of the command line sits at count - 1.
  const int count = static_cast<int>(Call("parameter_count").Real());
  ASSERT_GT(count, 0);
  EXPECT_EQ(Call("parameter_string", {count}).Text(), "");
  EXPECT_EQ(Call("parameter_string", {-1}).Text(), "");
  EXPECT_EQ(Call("parameter_string", {count - 1}).Text(), "extra");
  setenv("TUFFET_TEST_VARIABLE", "value 1", 1);
  EXPECT_EQ(Call("environment_get_variable", {"TUFFET_TEST_VARIABLE"}).Text(), "value 1");
  EXPECT_EQ(Call("environment_get_variable", {"TUFFET_NOT_SET_ANYWHERE"}).Text(), "");
  EXPECT_EQ(Call("file_attributes", {"x", 3}).Real(), 0);
}

}  // namespace
