// hostile_names_test.cpp -- script names that try to leave the save area or
// the bundle: none of them reaches a file outside, by any operation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/full_path.h"
#include "engine/data/load_save.h"
#include "sandbox_fixture.h"

namespace {

class HostileNames : public Sandbox {
 protected:
  void SetUp() override {
    Sandbox::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(save);
    // Links inside both areas that lead out of them, one of them dangling.
    std::filesystem::create_directory_symlink(outside, save + "link");
    std::filesystem::create_directory_symlink(outside, bundle + "link");
    std::filesystem::create_symlink(outside + "new.txt", save + "dangling");
    std::filesystem::create_symlink(outside + "secret.txt", save + "direct");
  }

  // Names relative to the working directory (the bundle) and absolute ones.
  std::vector<std::string> Names() const {
    return {
        "../outside/secret.txt",
        "a/../../outside/secret.txt",
        "./../outside/secret.txt",
        "a/./../../outside/secret.txt",
        "..\\outside\\secret.txt",
        "a\\..\\..\\outside\\secret.txt",
        "sub\\..\\..\\..\\outside\\secret.txt",
        "../../../../../../../../etc/passwd",
        "/etc/passwd",
        outside + "secret.txt",
        save + "../outside/secret.txt",
        save + "link/secret.txt",
        "link/secret.txt",
        "link",
        "direct",
        "dangling",
        std::string(3000, 'a'),
        std::string(1200, 'a').append("/../../outside/secret.txt"),
    };
  }
};

}  // namespace

TEST_F(HostileNames, MapToTheEmptyName) {
  for (const std::string& name : Names()) {
    char path[kMaxPathBuffer] = "x";
    LoadSave::_GetSaveFileName(path, sizeof path, name.c_str());
    // The name is either refused or lands inside the save area as a plain
    // file name (the dotted component of the last case is a name).
    std::string mapped = path;
    if (!mapped.empty()) {
      EXPECT_EQ(mapped.rfind(save, 0), 0u) << name << " -> " << mapped;
      EXPECT_EQ(mapped.find("/../"), std::string::npos) << name;
      EXPECT_EQ(mapped.find("link"), std::string::npos) << name;
    }
    char bundle_path[kMaxPathBuffer] = "x";
    LoadSave::_GetBundleFileName(bundle_path, sizeof bundle_path, name.c_str());
    mapped = bundle_path;
    if (!mapped.empty()) {
      EXPECT_EQ(mapped.rfind(bundle, 0), 0u) << name << " -> " << mapped;
    }
  }
  // The plain escapes give exactly the empty name.
  for (const char* name : {"../outside/secret.txt", "a\\..\\..\\outside\\secret.txt", "/etc/passwd",
                           "link/secret.txt", "direct", "dangling"}) {
    char path[kMaxPathBuffer] = "x";
    LoadSave::_GetSaveFileName(path, sizeof path, name);
    EXPECT_STREQ(path, "") << name;
  }
}

TEST_F(HostileNames, ReachNothingOutside) {
  for (const std::string& name : Names()) {
    const char* n = name.c_str();
    int length = 7;
    unsigned char* block = LoadSave::ReadSaveFile(n, &length);
    EXPECT_EQ(block, nullptr) << name;
    EXPECT_EQ(length, 0) << name;
    MEM_FREE(block);
    block = LoadSave::ReadBundleFile(n, &length);
    EXPECT_EQ(block, nullptr) << name;
    MEM_FREE(block);
    EXPECT_FALSE(LoadSave::SaveFileExists(n)) << name;
    EXPECT_FALSE(LoadSave::BundleFileExists(n)) << name;
    EXPECT_FALSE(FileExists(n)) << name;
    EXPECT_FALSE(LoadSave::WriteFile(n, "pwned", 5)) << name;
    EXPECT_FALSE(LoadSave::RemoveSaveFile(n)) << name;
  }
  EXPECT_EQ(Get(outside + "secret.txt"), "secret");
  EXPECT_FALSE(std::filesystem::exists(outside + "new.txt"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), {}), 1);
  EXPECT_FALSE(std::filesystem::exists(root + "/a"));
}

TEST_F(HostileNames, EmbeddedZeroEndsTheName) {
  // Names are zero-terminated texts: whatever follows a zero byte is not
  // part of the name, so it cannot lead anywhere.
  const std::string name("ok.txt\0/../../outside/secret.txt", 32);
  char path[kMaxPathBuffer];
  LoadSave::_GetSaveFileName(path, sizeof path, name.c_str());
  EXPECT_EQ(std::string(path), save + "ok.txt");
  ASSERT_TRUE(LoadSave::WriteFile(name.c_str(), "fine", 4));
  EXPECT_EQ(Get(save + "ok.txt"), "fine");
  EXPECT_EQ(Get(outside + "secret.txt"), "secret");
}

TEST_F(HostileNames, LinksThatStayInsideStillWork) {
  std::filesystem::create_directories(save + "real");
  std::filesystem::create_directory_symlink(save + "real", save + "alias");
  ASSERT_TRUE(LoadSave::WriteFile("alias/f.txt", "in", 2));
  EXPECT_EQ(Get(save + "real/f.txt"), "in");
  // A file link inside the area is written through, and stays a link.
  std::filesystem::create_symlink(save + "real/f.txt", save + "f_link");
  ASSERT_TRUE(LoadSave::WriteFile("f_link", "again", 5));
  EXPECT_TRUE(std::filesystem::is_symlink(save + "f_link"));
  EXPECT_EQ(Get(save + "real/f.txt"), "again");
}

TEST_F(HostileNames, LiteralBundleReadsStayInTheBundle) {
  // As typed, relative to the current directory: inside the bundle it is
  // read without folding, outside it is not read at all.
  Put(bundle + "Mixed Case.TXT", "literal");
  ASSERT_EQ(chdir(bundle.c_str()), 0);
  int length = 0;
  unsigned char* block = LoadSave::ReadBundleFile("Mixed Case.TXT", &length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), length), "literal");
  MEM_FREE(block);
  EXPECT_EQ(LoadSave::ReadBundleFile("../outside/secret.txt", &length), nullptr);
  EXPECT_EQ(LoadSave::ReadBundleFile("link/secret.txt", &length), nullptr);
  EXPECT_EQ(LoadSave::ReadBundleFile((outside + "secret.txt").c_str(), &length), nullptr);
}
