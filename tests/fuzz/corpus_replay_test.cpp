// corpus_replay_test.cpp -- every fuzz target's entry point run on its seeds,
// then on every input kept in tests/fixtures/fuzz/<target> (crash inputs
// among them), then on the seeds again, all in one process as the fuzzer
// runs them: what one input leaves behind meets the next, and a crash once
// found stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

extern "C" {
// C linkage leaves the parameter types out of the symbol, so a definition with other parameters
// would still link without an error. A new target needs its declaration here as well as a row in
// kTargets.
int TuffetFuzz_datafile_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_png_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_jpeg_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_gif_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_bmp_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_container_text_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_ini_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_command_line_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_buffer_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_json_csv_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_net_stream_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_net_answer_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_rely_filter_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_shader_chunk_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_vector_data_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_skeleton_document_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_vertex_buffer_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_saved_game_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_model_text_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_achievement_cache_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_base64_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_unicode_text_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_regexp_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_utf16_position_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_vm_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_qxdebug_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_number_text_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_extension_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_date_parse_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_json_parse_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_debug_packet_fuzz(const uint8_t* data, size_t size);
int TuffetFuzz_mp3_fuzz(const uint8_t* data, size_t size);
}

namespace {

// One name serves four uses: the key for the seeds, the fixture folder, the suffix of the test's
// name and the entry compared with the build's list. Renaming a target means changing all of them
// together.
struct Target {
  const char* name;
  int (*entry)(const uint8_t* data, size_t size);
};

const Target kTargets[] = {
    {"datafile", TuffetFuzz_datafile_fuzz},
    {"png", TuffetFuzz_png_fuzz},
    {"jpeg", TuffetFuzz_jpeg_fuzz},
    {"gif", TuffetFuzz_gif_fuzz},
    {"bmp", TuffetFuzz_bmp_fuzz},
    {"container_text", TuffetFuzz_container_text_fuzz},
    {"ini", TuffetFuzz_ini_fuzz},
    {"command_line", TuffetFuzz_command_line_fuzz},
    {"buffer", TuffetFuzz_buffer_fuzz},
    {"json_csv", TuffetFuzz_json_csv_fuzz},
    {"net_stream", TuffetFuzz_net_stream_fuzz},
    {"net_answer", TuffetFuzz_net_answer_fuzz},
    {"rely_filter", TuffetFuzz_rely_filter_fuzz},
    {"shader_chunk", TuffetFuzz_shader_chunk_fuzz},
    {"vector_data", TuffetFuzz_vector_data_fuzz},
    {"skeleton_document", TuffetFuzz_skeleton_document_fuzz},
    {"vertex_buffer", TuffetFuzz_vertex_buffer_fuzz},
    {"saved_game", TuffetFuzz_saved_game_fuzz},
    {"model_text", TuffetFuzz_model_text_fuzz},
    {"achievement_cache", TuffetFuzz_achievement_cache_fuzz},
    {"base64", TuffetFuzz_base64_fuzz},
    {"unicode_text", TuffetFuzz_unicode_text_fuzz},
    {"regexp", TuffetFuzz_regexp_fuzz},
    {"utf16_position", TuffetFuzz_utf16_position_fuzz},
    {"vm", TuffetFuzz_vm_fuzz},
    {"qxdebug", TuffetFuzz_qxdebug_fuzz},
    {"number_text", TuffetFuzz_number_text_fuzz},
    {"extension", TuffetFuzz_extension_fuzz},
    {"date_parse", TuffetFuzz_date_parse_fuzz},
    {"json_parse", TuffetFuzz_json_parse_fuzz},
    {"debug_packet", TuffetFuzz_debug_packet_fuzz},
    {"mp3", TuffetFuzz_mp3_fuzz},
};

struct Input {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Gives the files of one target's folder in name order, or an empty list when there is no such
// folder, so a target without kept inputs still replays its seeds.
std::vector<Input> KeptInputs(const std::string& target) {
  std::vector<Input> inputs;
  std::filesystem::path folder = std::filesystem::path(TUFFET_TEST_FIXTURES_DIR) / "fuzz" / target;
  std::error_code ec;
  // The overload with an error code answers false for a missing folder instead of throwing.
  if (!std::filesystem::is_directory(folder, ec)) return inputs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Binary mode and the stream buffer iterators keep every byte as stored; formatted reading
    // would skip whitespace bytes.
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.push_back({entry.path().filename().string(),
                      std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  // Directory order is unspecified, and what one input leaves behind can change how the next one
  // runs, so a fixed order keeps a failure repeatable. The comparison is by character: "crash-10"
  // comes before "crash-9".
  std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
  return inputs;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Target's namespace.
// Without it a parameter prints as raw bytes, pointer values included.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

class CorpusReplay : public testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryInputRunsCleanAfterTheSeedsAndBeforeThemAgain) {
  const Target& target = GetParam();
  std::vector<Input> inputs;
  // The prefix tells a seed from a kept file in a failure's trace.
  for (fuzzseeds::Seed& seed : fuzzseeds::Seeds(target.name)) inputs.push_back({"seed " + seed.name, seed.bytes});
  // Counted before the kept inputs join the list, since the loop that repeats the seeds relies on
  // them being the first entries. With 3 seeds and 2 kept files the list ends up 8 long: seeds at
  // 0 to 2, files at 3 and 4, seeds again at 5 to 7.
  size_t seeds = inputs.size();
  ASSERT_GT(seeds, 0u) << "no seeds for " << target.name;
  for (Input& kept : KeptInputs(target.name)) inputs.push_back(std::move(kept));
  // Indexing stays valid when push_back reallocates, where an iterator or a range-for over the
  // same vector would not.
  for (size_t i = 0; i < seeds; ++i) inputs.push_back(inputs[i]);
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.name);
    // A fault shows as the sanitizer ending the process.
    EXPECT_EQ(target.entry(input.bytes.data(), input.bytes.size()), 0);
  }
}

// The suffix lets a filter pick a single target. GoogleTest accepts only unique, non-empty
// suffixes of letters, digits and underscores, which limits the names in kTargets.
INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

// Compares three lists, the build's, the table's and the seeds', as sorted vectors: order does not
// matter, but a name listed twice in just one of them fails.
TEST(CorpusReplayTable, EveryFuzzProgramHasARowAndSeeds) {
  // The build lists the fuzz/*_fuzz.cpp programs.
  std::vector<std::string> built;
  std::stringstream list(TUFFET_FUZZ_TARGETS);
  // Drops the five characters of "_fuzz", so "png_fuzz" (8 long) keeps its first 3 and matches the
  // row "png".
  for (std::string name; std::getline(list, name, ',');) built.push_back(name.substr(0, name.size() - 5));
  std::vector<std::string> rows;
  for (const Target& t : kTargets) rows.push_back(t.name);
  std::sort(built.begin(), built.end());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(built, rows);
  std::vector<std::string> seeded = fuzzseeds::Targets();
  std::sort(seeded.begin(), seeded.end());
  EXPECT_EQ(seeded, rows);
}

}  // namespace
