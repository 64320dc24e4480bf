// map_collisions_test.cpp -- maps filled from outside (a container text, a
// JSON text, a secure save) with keys that all share one hash: the work of
// the lookups grows as n log n, not n squared, and the map, its order and
// its text are what keys of different hashes would give. Lookups in a run of
// one hash answer as walking the run in order does, under every precision.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ds_map_text.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_map_hash.h"
#include "engine/data/ds_map_index.h"
#include "file_fixture.h"
#include "support/colliding_keys.h"

namespace {

using dstest::HexText;
using dstest::V;

class MapCollisions : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    Call("ds_set_precision", {1e-08});
  }
  void TearDown() override {
    Call("ds_set_precision", {1e-08});
    FileTest::TearDown();
  }
  static int Id(const V& v) { return static_cast<int>(v.Real()); }
};

// The container text of keys[i] -> i, in the order given.
std::string MapText(const std::vector<V>& keys) {
  HexText t;
  t.Int(402);
  t.Int(int32_t(keys.size()));
  for (size_t i = 0; i < keys.size(); ++i) {
    t.Record(keys[i]);
    t.Record(V(int(i)));
  }
  return t.text;
}

std::string JsonText(const std::vector<std::string>& keys) {
  std::string json = "{";
  for (size_t i = 0; i < keys.size(); ++i) json += (i ? ",\"" : "\"") + keys[i] + "\":" + std::to_string(i);
  return json + "}";
}

TEST_F(MapCollisions, FillingFromOutsideTakesLogarithmicWorkPerKey) {
  const size_t n = size_t(1) << 14;
  const std::vector<std::string> texts = colliding::Texts(n);
  const std::vector<double> reals = colliding::Reals(n);
  std::vector<V> textKeys, realKeys;
  for (size_t i = 0; i < n; ++i) {
    textKeys.emplace_back(texts[i].c_str());
    realKeys.emplace_back(reals[i]);
  }
  // The scene holds: every key of a kind has the hash of the first, and
  // the keys are different.
  for (const std::vector<V>* keys : {&textKeys, &realKeys}) {
    const uint32_t hash = DS_MapHash(&(*keys)[0].v);
    for (size_t i = 1; i < n; ++i) ASSERT_EQ(DS_MapHash(&(*keys)[i].v), hash) << i;
  }
  ASSERT_NE(texts[1], texts[2]);
  ASSERT_NE(reals[1], reals[2]);

  // A secure save of the text keys, made before the count starts.
  {
    const int map = Id(Call("ds_map_create"));
    Call("ds_map_read", {map, MapText(textKeys).c_str()});
    ASSERT_EQ(Call("ds_map_secure_save", {map, "collide.dat"}).Real(), 0);
    Call("ds_map_destroy", {map});
  }

  struct Case {
    const char* entry;
    const std::vector<V>* keys;
    std::function<int()> fill;  // the map's id
  };
  const std::string textForm = MapText(textKeys), realForm = MapText(realKeys), json = JsonText(texts);
  const Case cases[] = {
      {"ds_map_read of texts", &textKeys,
       [&] {
         const int map = Id(Call("ds_map_create"));
         Call("ds_map_read", {map, textForm.c_str()});
         return map;
       }},
      {"ds_map_read of reals", &realKeys,
       [&] {
         const int map = Id(Call("ds_map_create"));
         Call("ds_map_read", {map, realForm.c_str()});
         return map;
       }},
      {"json_decode", &textKeys, [&] { return Id(Call("json_decode", {json.c_str()})); }},
      {"ds_map_secure_load", &textKeys, [&] { return Id(Call("ds_map_secure_load", {"collide.dat"})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    g_DsMapKeyComparisons = 0;
    const int map = c.fill();
    // Walking the run for each key takes n * n / 2 comparisons (2^27 here).
    EXPECT_LT(g_DsMapKeyComparisons, uint64_t(n) * 128);
    ASSERT_EQ(Call("ds_map_size", {map}).Real(), double(n));
    for (size_t i : {size_t(0), n / 3, n - 1})
      EXPECT_EQ(Call("ds_map_find_value", {map, (*c.keys)[i]}).Real(), double(i));
    // One bucket, in the order read: the text written is the text of the keys.
    EXPECT_EQ(Call("ds_map_write", {map}).Text(), MapText(*c.keys));
    Call("ds_map_destroy", {map});
  }
  EXPECT_EQ(Errors(), 0);
}

// Keys of different hashes chosen so that a fixed placing factor (the one of
// Fibonacci hashing) would put them all in one stretch of slots: filling a
// map with them from a container text still looks at a few slots per key.
TEST_F(MapCollisions, KeysOfHashesChosenToCrowdTheIndexStillTakeFewProbesEach) {
  const size_t n = size_t(1) << 14;
  // Hashes whose product with the fixed factor has its top 10 bits clear:
  // under it, all n would start within 32 slots of one another in a table
  // of 2^15.
  std::vector<V> keys;
  for (uint64_t h = 1; keys.size() < n; ++h)
    if (((h * 0x9E3779B97F4A7C15ull) >> 54) == 0) keys.emplace_back(colliding::RealOfHash(uint32_t(h)));
  for (size_t i : {size_t(0), n / 2, n - 1}) ASSERT_NE(DS_MapHash(&keys[i].v), DS_MapHash(&keys[i + (i ? -1 : 1)].v));
  const std::string text = MapText(keys);
  g_DsMapIndexProbes = 0;
  const int map = Id(Call("ds_map_create"));
  Call("ds_map_read", {map, text.c_str()});
  // Crowded, the slots looked at number about n * n / 2 (2^27 here).
  EXPECT_LT(g_DsMapIndexProbes, uint64_t(n) * 32);
  ASSERT_EQ(Call("ds_map_size", {map}).Real(), double(n));
  for (size_t i : {size_t(0), n / 3, n - 1}) EXPECT_EQ(Call("ds_map_find_value", {map, keys[i]}).Real(), double(i));
  Call("ds_map_destroy", {map});
  EXPECT_EQ(Errors(), 0);
}

// A run of one hash holding reals, int64s of the same values and NaNs, made
// and searched by random calls under changing precisions, against a model
// that walks the run in order as the map defines it.
TEST_F(MapCollisions, KeysOfOneHashAnswerAsTheRunWalkDoes) {
  // Whole numbers from 2^52 on, 2^32 apart or more; a NaN of their hash
  // (the exponent turned to all ones by kernel vectors).
  const std::vector<double> wholes = colliding::Reals(24, 4503599627370496.0);
  std::vector<V> pool;
  for (double d : wholes) {
    pool.emplace_back(d);
    pool.push_back(V::Int64(int64_t(d)));
  }
  uint64_t nanBits = colliding::BitsOf(wholes[3]);
  const uint64_t exponent = (nanBits >> 52) & 0x7FF;
  for (int bit = 52; bit < 63; ++bit)
    if (!((exponent >> (bit - 52)) & 1)) nanBits ^= colliding::KernelVector(bit);
  ASSERT_TRUE(std::isnan(colliding::DoubleOf(nanBits)));
  pool.emplace_back(colliding::DoubleOf(nanBits));
  const uint32_t hash = DS_MapHash(&pool[0].v);
  for (const V& k : pool) ASSERT_EQ(DS_MapHash(&k.v), hash);

  struct Entry {
    V key, value;
  };
  std::vector<Entry> model;
  auto find = [&](const V& key) -> Entry* {
    for (Entry& e : model)
      if (QXCompareVal(&e.key.v, &key.v, theprec) == 0) return &e;
    return nullptr;
  };
  const int map = Id(Call("ds_map_create"));
  std::mt19937 random(7);
  const double precisions[] = {1e-08, 1e10, 1e30};
  for (int step = 0; step < 6000; ++step) {
    SCOPED_TRACE(step);
    if (step % 500 == 499) Call("ds_set_precision", {precisions[random() % 3]});
    const V& key = pool[random() % pool.size()];
    const V value(step);
    Entry* found = find(key);
    switch (random() % 6) {
      case 0:
      case 1:
        EXPECT_EQ(Call("ds_map_add", {map, key, value}).Real(), found ? 0 : 1);
        if (!found) model.push_back({key, value});
        break;
      case 2:
        Call("ds_map_set", {map, key, value});
        if (found)
          *found = {key, value};
        else
          model.push_back({key, value});
        break;
      case 3:
        Call("ds_map_delete", {map, key});
        if (found) model.erase(model.begin() + (found - model.data()));
        break;
      default: {
        const V answer = Call("ds_map_find_value", {map, key});
        if (found)
          ASSERT_EQ(answer.Real(), found->value.Real());
        else
          ASSERT_TRUE(answer.IsUndefined());
      }
    }
    ASSERT_EQ(Call("ds_map_size", {map}).Real(), double(model.size()));
  }
  HexText t;
  t.Int(402);
  t.Int(int32_t(model.size()));
  for (const Entry& e : model) {
    t.Record(e.key);
    t.Record(e.value);
  }
  EXPECT_EQ(Call("ds_map_write", {map}).Text(), t.text);
}

}  // namespace
