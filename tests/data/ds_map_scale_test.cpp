// ds_map_scale_test.cpp -- ds_map with many entries: iteration order and text
// form against a model of the bucket order (CRC-32 of the key bytes AND the
// bucket mask, then append order), deletes while the map grows, keys sharing
// a hash, and the tolerance that only joins keys of one hash.
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "ds_fixture.h"
#include "ds_map_text.h"
#include "engine/core/crc32.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_map_hash.h"

using namespace dstest;

namespace {

// The key hash as the map defines it, from the core CRC over the key bytes.
uint32_t ModelHash(const V& key) {
  switch (key.v.kind) {
    case VALUE_STRING:
      return CalcCRC(static_cast<const void*>(key.v.pRefString->m_thing), key.v.pRefString->m_size);
    case VALUE_INT32: {
      double d = key.v.v32;
      return CalcCRC(&d, 8);
    }
    case VALUE_INT64: {
      double d = double(key.v.v64);
      return CalcCRC(&d, 8);
    }
    default:
      return CalcCRC(&key.v.val, 8);
  }
}

struct Entry {
  V key, value;
  int seq;
};

class MapScale : public DsTest {
 protected:
  // Adds key -> value to the map and to the model (when the map took it).
  void Add(const V& key, const V& value) {
    if (Call("ds_map_add", {map, key, value}).Real() == 1) model.push_back({key, value, seq++});
  }
  void Delete(size_t i) {
    Call("ds_map_delete", {map, model[i].key});
    model.erase(model.begin() + ptrdiff_t(i));
  }
  // The model in iteration order: by bucket, then by append.
  std::vector<Entry> Ordered(uint32_t buckets) const {
    std::vector<Entry> order = model;
    std::stable_sort(order.begin(), order.end(), [buckets](const Entry& a, const Entry& b) {
      uint32_t ba = ModelHash(a.key) & (buckets - 1), bb = ModelHash(b.key) & (buckets - 1);
      return ba != bb ? ba < bb : a.seq < b.seq;
    });
    return order;
  }
  static bool Same(const V& a, const V& b) {
    if (a.v.kind != b.v.kind) return false;
    if (a.v.kind == VALUE_STRING) return std::strcmp(a.v.pRefString->m_thing, b.v.pRefString->m_thing) == 0;
    if (a.v.kind == VALUE_INT32) return a.v.v32 == b.v.v32;
    return std::memcmp(&a.v.v64, &b.v.v64, 8) == 0;  // -0 and 0 apart
  }
  void ExpectOrder(uint32_t buckets, bool backwards) {
    std::vector<Entry> order = Ordered(buckets);
    EXPECT_EQ(Call("ds_map_size", {map}).Real(), double(order.size()));
    size_t i = 0;
    for (V k = Call("ds_map_find_first", {map}); !k.IsUndefined(); k = Call("ds_map_find_next", {map, k}), ++i) {
      ASSERT_LT(i, order.size());
      ASSERT_TRUE(Same(k, order[i].key)) << "position " << i;
    }
    EXPECT_EQ(i, order.size());
    if (!backwards) return;
    // find_previous answers the entry before the first one equal to the key
    // by the ordering alone (0 and -0 are two keys, yet equal there).
    for (size_t at = 0; at < order.size(); ++at) {
      size_t first = 0;
      while (QXCompareVal(&order[first].key.v, &order[at].key.v, theprec) != 0) ++first;
      V previous = Call("ds_map_find_previous", {map, order[at].key});
      if (first == 0)
        ASSERT_TRUE(previous.IsUndefined()) << "position " << at;
      else
        ASSERT_TRUE(Same(previous, order[first - 1].key)) << "position " << at;
    }
  }
  std::string ModelText(uint32_t buckets) const {
    HexText t;
    t.Int(402);
    std::vector<Entry> order = Ordered(buckets);
    t.Int(int32_t(order.size()));
    for (const Entry& e : order) {
      t.Record(e.key);
      t.Record(e.value);
    }
    return t.text;
  }
  V map;
  std::vector<Entry> model;
  int seq = 0;
};

// Keys of several kinds, numbered; n distinct keys for distinct i.
V KeyOf(int i) {
  switch (i % 4) {
    case 0:
      return V(("key_" + std::to_string(i)).c_str());
    case 1:
      return V(i * 0.25 - 1000.0);
    case 2:
      return V::Int32(i * 7 + 1000000);
    default:
      return V::Int64((int64_t(i) << 33) + 3);
  }
}

}  // namespace

TEST(MapHash, EightByteStepsGiveTheCoreCrc) {
  unsigned char bytes[64];
  for (int i = 0; i < 64; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
  for (int offset = 0; offset < 8; ++offset)
    for (int length = 0; length + offset <= 64; ++length)
      ASSERT_EQ(DS_MapCrc(bytes + offset, size_t(length)), CalcCRC(bytes + offset, length))
          << offset << " " << length;
  EXPECT_EQ(DS_MapCrc(bytes, 13, 0x1234u), CalcCRC(bytes, 13, 0x1234u));
}

TEST_F(MapScale, OrderAndTextFollowTheBucketsAtEveryBucketCount) {
  for (int buckets : {1, 256, 4096}) {
    SCOPED_TRACE(buckets);
    map = Call("ds_map_create", {buckets});
    model.clear();
    for (int i = 0; i < 3000; ++i) Add(KeyOf(i), V(i));
    Add(V(-0.0), V(1));
    Add(V(0.0), V(2));
    ExpectOrder(uint32_t(buckets), buckets == 256);
    EXPECT_EQ(Call("ds_map_write", {map}).Text(), ModelText(uint32_t(buckets)));

    // Deletes scattered through the order, then adds that reuse freed keys.
    for (size_t i = model.size(); i-- > 0;)
      if (i % 3 == 1) Delete(i);
    for (int i = 0; i < 3000; i += 5) Add(KeyOf(i), V(-i));
    ExpectOrder(uint32_t(buckets), false);
    EXPECT_EQ(Call("ds_map_write", {map}).Text(), ModelText(uint32_t(buckets)));

    // The text reads back into the same order and the same text.
    V text = Call("ds_map_write", {map});
    V copy = Call("ds_map_create", {buckets});
    Call("ds_map_read", {copy, text});
    EXPECT_EQ(Call("ds_map_write", {copy}).Text(), text.Text());
    V copied = Call("ds_map_create", {buckets});
    Call("ds_map_copy", {copied, map});
    EXPECT_EQ(Call("ds_map_write", {copied}).Text(), text.Text());
  }
}

TEST_F(MapScale, DeletesWhileGrowingKeepEveryOtherKey) {
  map = Call("ds_map_create");
  const int n = 40000;
  for (int i = 0; i < n; ++i) {
    Call("ds_map_add", {map, KeyOf(i), i});
    if (i % 2) Call("ds_map_delete", {map, KeyOf(i - 1)});
  }
  EXPECT_EQ(Call("ds_map_size", {map}).Real(), n / 2);
  for (int i = 0; i < n; ++i) {
    V found = Call("ds_map_find_value", {map, KeyOf(i)});
    if (i % 2)
      ASSERT_EQ(found.Real(), i) << i;
    else
      ASSERT_TRUE(found.IsUndefined()) << i;
  }
  // Emptied by deletes, then by a clear: each time the map is as new.
  for (int i = 1; i < n; i += 2) Call("ds_map_delete", {map, KeyOf(i)});
  EXPECT_EQ(Call("ds_map_empty", {map}).Real(), 1);
  EXPECT_TRUE(Call("ds_map_find_first", {map}).IsUndefined());
  for (int i = 0; i < 1000; ++i) Call("ds_map_add", {map, KeyOf(i), i});
  Call("ds_map_clear", {map});
  EXPECT_TRUE(Call("ds_map_find_last", {map}).IsUndefined());
  EXPECT_EQ(Call("ds_map_add", {map, KeyOf(3), 3}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {map, KeyOf(3)}).Real(), 3);
  EXPECT_EQ(Call("ds_map_size", {map}).Real(), 1);
}

TEST_F(MapScale, KeysSharingAHashStayDistinct) {
  // Two texts of ten random letters with one CRC-32, found by search.
  std::unordered_map<uint32_t, std::string> seen;
  std::mt19937 random(2024);
  std::string a, b;
  for (int i = 0; a.empty(); ++i) {
    ASSERT_LT(i, 4000000);
    std::string s(10, 'a');
    for (char& c : s) c = char('a' + random() % 26);
    uint32_t h = CalcCRC(static_cast<const void*>(s.data()), int(s.size()));
    auto [it, fresh] = seen.emplace(h, s);
    if (!fresh && it->second != s) a = it->second, b = s;
  }
  // Short chains are walked; a crowded single bucket goes through the index.
  for (int buckets : {256, 1}) {
    SCOPED_TRACE(buckets);
    map = Call("ds_map_create", {buckets});
    for (int i = 0; i < 10; ++i) Call("ds_map_add", {map, ("filler" + std::to_string(i)).c_str(), 0});
    Call("ds_map_add", {map, a.c_str(), 1});
    Call("ds_map_add", {map, b.c_str(), 2});
    EXPECT_EQ(Call("ds_map_size", {map}).Real(), 12);
    EXPECT_EQ(Call("ds_map_find_value", {map, a.c_str()}).Real(), 1);
    EXPECT_EQ(Call("ds_map_find_value", {map, b.c_str()}).Real(), 2);
    // Same bucket, append order: b comes right after a.
    EXPECT_EQ(Call("ds_map_find_next", {map, a.c_str()}).Text(), b);
    EXPECT_EQ(Call("ds_map_find_previous", {map, b.c_str()}).Text(), a);

    Call("ds_map_delete", {map, a.c_str()});
    EXPECT_TRUE(Call("ds_map_find_value", {map, a.c_str()}).IsUndefined());
    EXPECT_EQ(Call("ds_map_find_value", {map, b.c_str()}).Real(), 2);
    // Re-added, a now follows b.
    Call("ds_map_add", {map, a.c_str(), 3});
    EXPECT_EQ(Call("ds_map_find_next", {map, b.c_str()}).Text(), a);
    Call("ds_map_delete", {map, b.c_str()});
    EXPECT_EQ(Call("ds_map_find_value", {map, a.c_str()}).Real(), 3);
    Call("ds_map_delete", {map, a.c_str()});
    EXPECT_EQ(Call("ds_map_size", {map}).Real(), 10);
    EXPECT_TRUE(Call("ds_map_find_value", {map, b.c_str()}).IsUndefined());
    EXPECT_TRUE(Call("ds_map_find_value", {map, a.c_str()}).IsUndefined());
  }
}

TEST_F(MapScale, ToleranceOnlyJoinsKeysOfOneHash) {
  map = Call("ds_map_create");
  Call("ds_set_precision", {0.5});
  // Within the precision but of another hash: another key.
  Call("ds_map_add", {map, 1.0, "one"});
  EXPECT_EQ(Call("ds_map_add", {map, 1.25, "one and a quarter"}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {map, 1.25}).Text(), "one and a quarter");
  EXPECT_EQ(Call("ds_map_find_value", {map, 1.0}).Text(), "one");
  EXPECT_TRUE(Call("ds_map_find_value", {map, 1.1}).IsUndefined());
  // Equal by value and hash across kinds: one key.
  EXPECT_EQ(Call("ds_map_add", {map, V::Int64(1), "again"}).Real(), 0);
  EXPECT_EQ(Call("ds_map_find_value", {map, V::Int32(1)}).Text(), "one");

  // find_previous walks the order by the ordering alone: an int32 that
  // equals a real in single precision finds the first such entry, whatever
  // its hash.
  Call("ds_set_precision", {1e-08});
  V other = Call("ds_map_create", {1});  // one bucket: append order
  Call("ds_map_add", {other, "first", 0});
  Call("ds_map_add", {other, 16777216.0, 1});
  Call("ds_map_add", {other, V::Int32(16777217), 2});
  EXPECT_EQ(Call("ds_map_size", {other}).Real(), 3);
  EXPECT_EQ(Call("ds_map_find_previous", {other, V::Int32(16777217)}).Text(), "first");
  EXPECT_EQ(Call("ds_map_find_next", {other, V::Int32(16777217)}).IsUndefined(), true);
}
