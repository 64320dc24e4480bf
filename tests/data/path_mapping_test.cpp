// path_mapping_test.cpp -- script names mapped into the save area and the
// bundle, the standardised full paths they start from, and the whitelists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/file_whitelist.h"
#include "engine/data/full_path.h"
#include "engine/data/load_save.h"
#include "sandbox_fixture.h"

namespace {

std::string SaveName(const char* name, size_t size = kMaxPathBuffer) {
  std::vector<char> out(size, 'x');
  LoadSave::_GetSaveFileName(out.data(), size, name);
  return out.data();
}

std::string BundleName(const char* name, size_t size = kMaxPathBuffer) {
  std::vector<char> out(size, 'x');
  LoadSave::_GetBundleFileName(out.data(), size, name);
  return out.data();
}

}  // namespace

TEST(FullPath, StandardisesAbsoluteAndRelativeNames) {
  char* wd = QXStrDup("/game/dir/");
  g_pWorkingDirectory = wd;
  const std::pair<const char*, const char*> cases[] = {
      {"/a/./b//c/../d", "/a/b/d"},
      {"/../../x", "/x"},
      {"/a/..", "/"},
      {"x.txt", "/game/dir/x.txt"},
      {"sub/", "/game/dir/sub/"},
      {"sub/..", "/game/dir/"},
      {"", "/game/dir/"},
      {"../../../..", "/"},
      {"a\\b", "/game/dir/a\\b"},  // the mapping, not this, treats "\" as a separator
  };
  for (const auto& [name, expected] : cases) {
    char out[kMaxPathBuffer];
    GetFullPathName(name, out, sizeof out);
    EXPECT_STREQ(out, expected) << name;
  }
  // GetFullPathName cuts to its buffer; FullPathOf refuses instead.
  char small[8];
  GetFullPathName("abcdefgh", small, sizeof small);
  EXPECT_STREQ(small, "/game/d");
  std::string full;
  EXPECT_TRUE(FullPathOf(std::string(2000, 'a').c_str(), full));
  EXPECT_FALSE(FullPathOf(std::string(2100, 'a').c_str(), full));
  EXPECT_EQ(full, "");
  g_pWorkingDirectory = nullptr;
  MEM_FREE(wd);
}

TEST_F(Sandbox, SaveNamesLandInTheSaveArea) {
  const std::pair<const char*, std::string> cases[] = {
      {"scores.txt", save + "scores.txt"},
      {"Sub\\File.TXT", save + "Sub/File.TXT"},  // case kept
      {"a/b/../c.txt", save + "a/c.txt"},
      {"./x", save + "x"},
      {"", save},
      {"../xdg/tuffet/y", save + "y"},  // climbs, but into the save area
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(SaveName(name), expected) << name;
  // Absolute names inside the working directory or the save area.
  EXPECT_EQ(SaveName((bundle + "abs.txt").c_str()), save + "abs.txt");
  EXPECT_EQ(SaveName((save + "direct.txt").c_str()), save + "direct.txt");
  EXPECT_EQ(SaveName(nullptr), "");

  // Without a working directory only names inside the save area map.
  MEM_FREE(g_pWorkingDirectory);
  g_pWorkingDirectory = nullptr;
  EXPECT_EQ(SaveName("scores.txt"), "");
  EXPECT_EQ(SaveName((save + "direct.txt").c_str()), save + "direct.txt");
}

TEST_F(Sandbox, BundleNamesAreFoldedBelowTheBundlePrefix) {
  const std::pair<std::string, std::string> cases[] = {
      {"Sub\\File.TXT", bundle + "sub/file.txt"},
      {"My Level.dat", bundle + "my_level.dat"},
      {bundle + "Abs Name.TXT", bundle + "abs_name.txt"},
      // The current directory stands for the bundle when it is elsewhere.
      {root + "/cwd/Some File", bundle + "some_file"},
      {root + "/cwd", bundle},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(BundleName(name.c_str()), expected) << name;
  EXPECT_EQ(BundleName(nullptr), "");
  // "/cwd" is not the current directory of "/cwdx/...".
  std::filesystem::create_directories(root + "/cwdx");
  EXPECT_EQ(BundleName((root + "/cwdx/f").c_str()), "");
}

TEST_F(Sandbox, BundleInsideTheCurrentDirectoryMapsOnlyItsOwnNames) {
  ASSERT_EQ(chdir(root.c_str()), 0);
  // The bundle's own folder name keeps its case; what follows is folded.
  EXPECT_EQ(BundleName("Level One.TXT"), bundle + "level_one.txt");
  EXPECT_EQ(BundleName((bundle + "A/B").c_str()), bundle + "a/b");
  // Elsewhere below the current directory is not the bundle.
  EXPECT_EQ(BundleName((root + "/outside/secret.txt").c_str()), "");
  EXPECT_EQ(BundleName("../outside/secret.txt"), "");
  // With "/" as the current directory the working directory decides.
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(BundleName("Level One.TXT"), bundle + "level_one.txt");
  EXPECT_EQ(BundleName((root + "/outside/secret.txt").c_str()), "");
}

TEST_F(Sandbox, NamesThatDoNotFitComeOutEmptyNotCut) {
  std::string name;
  for (int i = 0; i < 9; ++i) name += std::string(99, 'n') + "/";
  std::string expected = save + name;
  ASSERT_LT(expected.size(), 2047u);
  EXPECT_EQ(SaveName(name.c_str()), expected);
  EXPECT_EQ(SaveName(name.c_str(), expected.size() + 1), expected);
  EXPECT_EQ(SaveName(name.c_str(), expected.size()), "");
  EXPECT_EQ(BundleName(name.c_str(), 64), "");
  // A zero-sized destination is left alone.
  char untouched = 'u';
  LoadSave::_GetSaveFileName(&untouched, 0, "x");
  EXPECT_EQ(untouched, 'u');
}

TEST_F(Sandbox, WhitelistFoldersMatchWholeComponents) {
  const std::string ugc = root + "/ugc/123";
  AddToWhiteList(&g_pSaveWhitelist, ugc.c_str(), true);
  AddToWhiteList(&g_pSaveWhitelist, (root + "/other/Config.INI").c_str(), false);
  AddToWhiteList(&g_pSaveWhitelist, (root + "/slash/").c_str(), true);

  // Each path with the save name it gets: itself, or nothing.
  const std::pair<std::string, std::string> cases[] = {
      {ugc + "/a.txt", ugc + "/a.txt"},
      {ugc, ugc},
      {root + "/ugc/1234/a.txt", ""},  // a longer name, not inside the folder
      {root + "/ugc/12", ""},
      {ugc + "/../1234/a.txt", ""},    // standardised before the test
      {root + "/other/config.ini", root + "/other/config.ini"},  // file entries ignore case
      {root + "/other/config.ini.bak", ""},
      {root + "/slash/x", root + "/slash/x"},
      {root + "/slashx/x", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(SaveName(path.c_str()), expected) << path;
  EXPECT_TRUE(IsFilenameInWhiteList(g_pSaveWhitelist, (root + "/other/CONFIG.ini").c_str()));
  EXPECT_FALSE(IsDirectoryInWhitelist(g_pSaveWhitelist, (root + "/other/Config.INI").c_str()));
  EXPECT_TRUE(IsDirectoryInWhitelist(g_pSaveWhitelist, (ugc + "/x").c_str()));
  EXPECT_FALSE(IsFilenameInWhiteList(g_pLoadWhitelist, (ugc + "/x").c_str()));
  EXPECT_FALSE(IsFilenameInWhiteList(g_pSaveWhitelist, nullptr));

  // The load whitelist opens bundle reads, unfolded.
  std::filesystem::create_directories(root + "/Shared Data");
  Put(root + "/Shared Data/Music.OGG", "ogg");
  AddToWhiteList(&g_pLoadWhitelist, (root + "/Shared Data").c_str(), true);
  EXPECT_EQ(BundleName((root + "/Shared Data/Music.OGG").c_str()), root + "/Shared Data/Music.OGG");
  int length = 0;
  unsigned char* block = LoadSave::ReadBundleFile((root + "/Shared Data/Music.OGG").c_str(), &length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), length), "ogg");
  MEM_FREE(block);
}
