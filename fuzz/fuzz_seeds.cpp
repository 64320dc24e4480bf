// fuzz_seeds.cpp -- seed inputs of the fuzz targets, written by the data-file
// writers, the image encoders of the codec tests, the containers' own text
// writers and the INI document.
#include "fuzz/fuzz_seeds.h"
#include "fuzz/saved_game_world.h"

#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/buffer.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/data/ds_priority.h"
#include "engine/data/ds_queue.h"
#include "engine/data/ds_stack.h"
#include "engine/data/stream.h"
#include "engine/data/ini_document.h"
#include "tools/datafile/assembler.h"
#include "engine/data/json_convert.h"
#include "engine/draw/model_3d.h"
#include "engine/core/byte_order.h"
#include "engine/core/crc32.h"
#include "engine/net/reliable_udp.h"
#include "engine/net/socket.h"
#include "engine/image/image_bmp.h"
#include "engine/services/achievement_cache.h"
#include "engine/services/text_digests.h"
#include "sprite/image_fixtures.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/draw_fixture_game.h"
#include "tools/datafile/extn_writer.h"
#include "tools/datafile/font_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/shdr_writer.h"
#include "tools/datafile/path_writer.h"
#include "tools/datafile/test_game_file.h"
#include "tools/datafile/tpag_writer.h"
#include "tools/datafile/vector_writer.h"

namespace fuzzseeds {

namespace {

// The length comes from strlen, so the closing zero is left out and a text with a zero byte inside
// would be cut there. Seeds that need an inner zero build their bytes by hand, as RegExpSeeds and
// SkeletonDocumentSeeds do.
std::vector<uint8_t> TextBytes(const char* text) { return std::vector<uint8_t>(text, text + strlen(text)); }

// A first-generation game with paths and a font on a texture-page entry, the
// readers the other seeds leave out.
std::vector<uint8_t> PathsAndFontGame() {
  datafile::DataFileWriter w;
  datafile::HeaderSpec header;
  header.majorVersion = 1;
  header.roomOrder = {};
  datafile::WriteHeaderChunk(w, header);
  // WriteTPAG gives back a value for the entry it wrote, and the font record below stores it as
  // pageEntry, so this chunk has to be written before the font chunk.
  std::vector<uint32_t> entries = datafile::WriteTPAG(w, {datafile::WholeImageEntry(0, 0, 8, 8, 0)});
  datafile::WritePaths(w, {{false, "pth_line", 0, 0, 4, {{0, 0, 100}, {10, 5, 50}}},
                           {true, "", 0, 1, 4, {}},
                           {false, "pth_smooth", 1, 1, 8, {{0, 0, 100}, {4, 9, 100}, {8, 0, 100}}}});
  datafile::FontRecord font;
  font.name = "fnt_small";
  font.displayName = "Small";
  // The range covers exactly the two glyph records, codes 65 and 66. A glyph added or dropped
  // below needs this pair changed with it.
  font.first = 65;
  font.last = 66;
  font.pageEntry = entries[0];
  font.glyphs = {{65, 0, 0, 4, 8, 5, 0}, {66, 4, 0, 4, 8, 5, 0}};
  datafile::WriteFontChunk(w, {font});
  return w.Finish();
}

std::vector<Seed> DataFileSeeds() {
  return {{"test_game", datafile::BuildTestGameFile().bytes},
          {"layers_game", datafile::WriteDrawFixture(datafile::LayeredDrawFixture(), true)},
          {"legacy_game", datafile::WriteDrawFixture(datafile::LegacyDrawFixture(), false)},
          {"paths_font_game", PathsAndFontGame()}};
}

// Rows hold bytes, not pixels, so their length follows from width, depth and channels: 2 pixels of
// 4 channels are 8 bytes, and 4 grey pixels of 16 bits are 8 bytes too.
std::vector<Seed> PNGSeeds() {
  PNGSpec rgba;
  rgba.width = 2;
  rgba.height = 2;
  rgba.colourType = 6;
  rgba.rows = {{255, 0, 0, 255, 0, 255, 0, 128}, {0, 0, 255, 0, 9, 9, 9, 255}};
  PNGSpec palette;
  palette.width = 3;
  palette.colourType = 3;
  palette.bitDepth = 4;
  // Three indices of 4 bits are packed high half first: 0x01 0x20 reads as 0, 1, 2, and the last
  // half byte is padding.
  palette.rows = {{0x01, 0x20}};
  palette.palette = {0, 0, 0, 255, 255, 255, 10, 20, 30};
  // Alpha is given for two of the three palette colours. PNG takes a colour without an alpha entry
  // as opaque, so index 0 is transparent and 1 and 2 are opaque.
  palette.paletteAlpha = {0, 255};
  PNGSpec grey;
  grey.width = 4;
  grey.height = 2;
  grey.colourType = 0;
  grey.bitDepth = 16;
  grey.interlaced = true;
  grey.rows = {{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14, 15}};
  grey.greyKey = true;
  return {{"rgba", MakePNG(rgba)}, {"palette", MakePNG(palette)}, {"grey16_interlaced", MakePNG(grey)}};
}

// The byte list holds width times height times components values: 2x2x1 is 4, 2x1x3 is 6 and 1x1x4
// is 4. A changed size needs a list of matching length.
std::vector<Seed> JPEGSeeds() {
  return {{"grey", MakeJPEG(2, 2, 1, {0, 80, 160, 255})},
          {"rgb", MakeJPEG(2, 1, 3, {255, 0, 0, 0, 0, 255})},
          {"cmyk", MakeJPEG(1, 1, 4, {10, 20, 30, 40})}};
}

std::vector<Seed> GIFSeeds() {
  GIFSpec plain;
  plain.screenWidth = 2;
  plain.screenHeight = 2;
  plain.globalMap = {0, 0, 0, 255, 255, 255};
  plain.width = 2;
  plain.height = 2;
  plain.indices = {0, 1, 1, 0};
  // The copy is taken after plain is filled in, so the 2 by 2 size carries over and the lines
  // below set what differs.
  GIFSpec local = plain;
  // Without the global map the image has its local colour table alone to draw from. That table has
  // four colours because the indices go up to 3, where the first GIF needs two.
  local.globalMap.clear();
  local.localMap = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
  local.interlaced = true;
  local.transparent = 2;
  // An image 2 wide placed at column 1 covers columns 1 and 2, so it just fits a screen 3 wide.
  local.screenWidth = 3;
  local.left = 1;
  local.indices = {0, 2, 3, 1};
  return {{"global_map", MakeGIF(plain)}, {"local_map_transparent", MakeGIF(local)}};
}

std::vector<Seed> BMPSeeds() {
  std::vector<Seed> seeds;
  // Six pixels of four bytes, 24 bytes in all, enough for a 3 by 2 image at step 4. Step 3 takes
  // the same array in groups of three, so its colours fall differently.
  const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 1, 2, 3, 255, 4, 5, 6, 255};
  for (int step : {3, 4}) {
    int length = 0;
    unsigned char* bmp = CreateBMP(const_cast<uint8_t*>(pixels), 3, 2, &length, step);
    // An encoder that returns null leaves its seed out instead of ending the run, so the list may
    // hold fewer than two entries.
    if (!bmp) continue;
    // The bytes are copied into the seed before the encoder's block is freed on the next line.
    seeds.push_back({"rgb_step" + std::to_string(step), std::vector<uint8_t>(bmp, bmp + length)});
    MEM_FREE(bmp);
  }
  return seeds;
}

// Container texts: byte 0 picks the kind (its low three bits) and the older
// reading (bit 3), the rest is the text, as the container fuzz target reads.
void AddText(std::vector<Seed>& seeds, const char* name, uint8_t kind, char* text) {
  std::vector<uint8_t> bytes{kind};
  bytes.insert(bytes.end(), text, text + strlen(text));
  MEM_FREE(text);
  seeds.push_back({name, bytes});
}

std::vector<Seed> ContainerTextSeeds() {
  RValue values[3];
  RValue_SetReal(&values[0], 1.5);
  QXCreateString(&values[1], "text");
  RValue_SetReal(&values[2], -7);
  std::vector<Seed> seeds;
  // One pointer serves each block in turn: WriteToString fills it and AddText frees what it points
  // to. The blocks keep the containers from living longer than their own seed.
  char* text = nullptr;
  {
    CDS_List list;
    for (RValue& v : values) list.Add(&v);
    list.WriteToString(&text);
    AddText(seeds, "list", 0, text);
  }
  {
    CDS_Map map;
    // One entry has a text key and the next a number key, 1.5, so the written map holds both
    // kinds.
    map.Add("key", 0, "value");
    map.Add(&values[0], &values[1]);
    map.WriteToString(&text);
    AddText(seeds, "map", 1, text);
  }
  {
    CDS_Stack stack;
    for (RValue& v : values) stack.Push(&v);
    stack.WriteToString(&text);
    AddText(seeds, "stack", 2, text);
  }
  {
    CDS_Queue queue;
    for (RValue& v : values) queue.Enqueue(&v);
    queue.WriteToString(&text);
    AddText(seeds, "queue", 3, text);
  }
  {
    CDS_Priority priority;
    priority.Add(&values[1], &values[0]);
    priority.Add(&values[2], &values[2]);
    priority.WriteToString(&text);
    AddText(seeds, "priority", 4, text);
  }
  {
    // Two of the four cells are set. The other two go into the text with whatever a new grid
    // holds.
    CDS_Grid grid(2, 2);
    grid.Set(0, 0, &values[0]);
    grid.Set(1, 1, &values[1]);
    grid.WriteToString(&text);
    AddText(seeds, "grid", 5, text);
  }
  // The values are released after the last container's block has closed, so they outlive every
  // container that was given them. The loop treats numbers and the string alike.
  for (RValue& v : values) FREE_RValue(&v);
  return seeds;
}

// The first seed goes through the document's own writer, with a value that holds a semicolon. The
// second is written by hand and opens with the UTF-8 byte order mark, then has a semicolon inside
// quotes, text after a closing quote and a comment line that starts with a number sign.
std::vector<Seed> IniSeeds() {
  IniFile ini;
  ini.SetKey("Mac", "key", "value");
  ini.SetKey("Mac", "quoted", "a;b");
  ini.SetKey("IO_VIRTUAL_BUTTONS", "n", "2");
  char* written = ini.WriteIniFile();
  // The length is measured with strlen and the text copied before MEM_FREE on the next line, since
  // the writer hands over its block.
  std::vector<uint8_t> bytes(written, written + strlen(written));
  MEM_FREE(written);
  return {{"written", bytes},
          {"comments_quotes", TextBytes("\xEF\xBB\xBF; options\n[Mac]\nkey = value ; c\nq=\"quoted;x\" rest\n#c\n"
                                        "[IO_VIRTUAL_BUTTONS]\nn=2\n")}};
}

// Models written by the model writer: every entry kind, in the file and the
// buffer number forms, and a last line without its line end.
std::vector<Seed> ModelTextSeeds() {
  C3D_Model m;
  // One entry is reused for the sixteen kinds. Its ten slots are set again on each turn, so a
  // value is never left unset for the next kind.
  ModelEntry e;
  for (int kind = 0; kind < 16; ++kind) {
    e.kind = kind;
    for (int slot = 0; slot < 10; ++slot) {
      // ModelEntry_IsInteger decides which member a slot uses. An integer slot gets 24, except
      // slot 8, which gets 1 unless the kind is 13. A float slot gets 1.5 times its number less 3,
      // so slot 0 is -3, slot 2 is 0 and slot 9 is 10.5.
      if (ModelEntry_IsInteger(kind, slot)) e.v[slot].i = slot == 8 && kind != 13 ? 1 : 24;
      else e.v[slot].f = static_cast<float>(slot) * 1.5f - 3.0f;
    }
    m.Add(e);
  }
  const std::string file = m.Text(true), buffer = m.Text(false);
  // The last seed's final line has eleven numbers, in step with an entry above: the kind, 2, and
  // then ten slot values.
  return {{"every_kind_file", std::vector<uint8_t>(file.begin(), file.end())},
          {"every_kind_buffer", std::vector<uint8_t>(buffer.begin(), buffer.end())},
          {"no_last_line_end", TextBytes("100\r\n1\r\n2 1 2 3 0 0 0 0 0 0 0")}};
}

// The string literals are split on purpose: a hex escape takes every hex digit that follows, so
// "\x80" joined to "7" would become one escape. E3 80 80 is U+3000 and E2 80 A8 is U+2028, both
// counted as white space in JavaScript. The cut seed has two bytes of a three-byte sequence.
std::vector<Seed> NumberTextSeeds() {
  return {{"decimal", TextBytes("  -12.5e-1 ")},
          {"hex", TextBytes("0x1A")},
          {"infinity", TextBytes("+Infinity")},
          {"unicode_space", TextBytes("\xE3\x80\x80" "7" "\xE2\x80\xA8")},
          {"cut_sequence", TextBytes("1\xE2\x80")},
          {"long_digits", TextBytes("123456789012345678901234567890.5e-300")}};
}

// The valid seeds sit at useful places: zulu is one millisecond before the epoch, so its time
// value is -1, and extended_year is the largest time value, 8.64e15, the very limit the target
// checks. The seed full has an offset of two hours, so as ISO text it becomes 08:20:30.250Z.
std::vector<Seed> DateParseSeeds() {
  return {{"full", TextBytes("2015-06-15T10:20:30.250+02:00")},
          {"zulu", TextBytes("1969-12-31T23:59:59.999Z")},
          {"year", TextBytes("2015")},
          {"cut_field", TextBytes("2015-06-1")},
          {"no_year", TextBytes("x2015-01-01")},
          {"extended_year", TextBytes("+275760-09-13T00:00:00.000Z")},
          {"out_of_range", TextBytes("2015-06-15T25:00:00Z")}};
}

// The object seed repeats the key k, once with a nested object and once with an escaped letter.
// The doubled backslashes leave the escapes for the JSON reader to decode. The temporary of 2000
// brackets lives until TextBytes has copied it, so passing its c_str is enough. In numbers, 1e400
// is beyond the range of a double.
std::vector<Seed> JsonParseSeeds() {
  return {{"array", TextBytes("[1, \"a\", true, null, -2.5e3]")},
          {"object", TextBytes("{\"k\": {\"n\": [1, {}]}, \"k\": \"\\u00e9\"}")},
          {"trailing", TextBytes("1 2")},
          {"deep", TextBytes(std::string(2000, '[').c_str())},
          {"bad", TextBytes("{'a': 1,}")},
          {"cut_escape", TextBytes("[\"\\u12\", \"\\")},
          {"numbers", TextBytes("[-0, 1e400, 123456789012345678901234567890, 01, 1.]")}};
}

// The last seed has a quoted part with a letter directly after its closing quote, and a quote that
// stays open to the end of the text. The first ends with a space, so the position can stand at a
// blank with no token after it.
std::vector<Seed> CommandLineSeeds() {
  return {{"program_game", TextBytes("\"/usr/bin/tuffet\" -game \"my game.ios\" -headless ")},
          {"options", TextBytes("tuffet -debugoutput log.txt -output out.txt -profiledump p.txt 60 -noaudio")},
          {"quotes_and_tabs", TextBytes("a\t\"b c\"d  \"unclosed text")}};
}

// Two records written by the cache's own writer, and the same cut short.
std::vector<Seed> AchievementCacheSeeds() {
  std::vector<uint8_t> two = AchievementCache_Serialise({{2, "first", 0x3FC00000u}, {1, "board", 100}});
  // Three bytes are taken off the end, which reaches into the second record and leaves the first
  // whole.
  std::vector<uint8_t> cut(two.begin(), two.end() - 3);
  // The empty seed is an input of zero bytes, for which the target skips its memcmp.
  return {{"two_records", two}, {"cut_record", cut}, {"empty", {}}};
}

// Encoded texts, padding and the characters that stop decoding.
std::vector<Seed> Base64Seeds() {
  // 12 is the length of the text without its closing zero. In the second seed the padding stands
  // in the middle: YQ== encodes "a", and YWJj after it encodes "abc".
  return {{"text", TextBytes(Base64Of("hello, world", 12).c_str())},
          {"padding", TextBytes("YQ==YWJj")},
          {"stops", TextBytes("YW Jj\x01+/==")}};
}

// UTF-8 of one, two and three bytes, a four-byte sequence and cut ones.
std::vector<Seed> UnicodeTextSeeds() {
  // The mixed text holds U+0061, U+00E9, U+20AC and U+1F600, one for each encoded length. The
  // stray seed begins with two continuation bytes that follow no lead byte, then has a two-byte
  // lead followed by a bracket.
  return {{"mixed", TextBytes("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")},
          {"cut", TextBytes("ab\xE2\x82")},
          {"stray", TextBytes("\x80\xBF\xC3(")}};
}

// A flags byte (bits: g, i, m, a repeated g; the top half a split limit),
// a pattern, a zero byte and a subject.
std::vector<Seed> RegExpSeeds() {
  // The first zero byte ends the pattern, so a pattern must not hold one, while the subject runs
  // to the end of the input and may.
  auto seed = [](const char* name, uint8_t flags, const std::string& pattern, const std::string& subject) {
    std::vector<uint8_t> bytes{flags};
    bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), subject.begin(), subject.end());
    return Seed{name, bytes};
  };
  // Read by the bits above: 0x01 is g, 0x06 is i and m, 0x09 is g given twice, and 0xA0 has no
  // flags and a split limit of 10. For backtracking, the subject's final exclamation mark makes
  // the match fail, and a backtracking matcher then tries the many ways to share out 30 letters
  // between the nested repeats.
  return {seed("groups_global", 0x01, "(a)(x)?b", "abxab"),
          seed("empty_matches", 0x01, "a*?", "aaa"),
          seed("split_limit", 0xA0, "(\\d)", "a1b2c3"),
          seed("backtracking", 0x00, "(a+)+$", std::string(30, 'a') + "!"),
          seed("bad_pattern", 0x02, "(", "x"),
          seed("bad_flags", 0x09, "a", "a"),
          seed("bytes_of_utf8", 0x06, "^.b", "\xC3\xA9" "b\nb")};
}

// UTF-8 texts and cut sequences; the first bytes also choose the ranges.
std::vector<Seed> Utf16PositionSeeds() {
  // U+1F600 takes two UTF-16 units, so "pairs" has four characters in five units. The surrogates
  // D83D and DE00 are encoded as three bytes each with a letter between them, so they do not form
  // a pair. The literal before "b" has to be split, since b is a hex digit.
  return {{"pairs", TextBytes("a\xF0\x9F\x98\x80" "b\xC3\xA9")},
          {"lone_surrogates", TextBytes("\xED\xA0\xBD" "x\xED\xB8\x80")},
          {"cut", TextBytes("ab\xE2\x82")},
          {"stray", TextBytes("\x80\xBF\xF0(\xF8\x88\x80\x80\x80")}};
}

// A compressed buffer, its Base64 text and an operation list, all made by
// the buffer itself.
std::vector<Seed> BufferSeeds() {
  Buffer_Standard buffer(0, buffer_grow, 1);
  // The phrase is repeated so that the compressor has something to shorten. The write below takes
  // strlen bytes, so no closing zero is stored.
  const char* text = "a buffer of text, a buffer of text, a buffer of text";
  buffer.Write(text, static_cast<int>(strlen(text)), 1);
  std::vector<Seed> seeds;
  int length = 0;
  // Compress returns null on failure, and the seed is then left out. On success the block is this
  // function's to free, after the copy.
  if (uint8_t* packed = buffer.Compress(0, static_cast<int>(strlen(text)), &length)) {
    seeds.push_back({"compressed", std::vector<uint8_t>(packed, packed + length)});
    MEM_FREE(packed);
  }
  RValue encoded;
  RValue_SetUndefined(&encoded);
  buffer.Base64encode(&encoded, 0, static_cast<int>(strlen(text)));
  // The result's kind is checked before its string pointer is read, because the other kinds of
  // value do not hold a string there.
  if (RValue_Kind(&encoded) == VALUE_STRING && encoded.pRefString && encoded.pRefString->m_thing)
    seeds.push_back({"base64", TextBytes(encoded.pRefString->m_thing)});
  FREE_RValue(&encoded);
  // The first six bytes describe the two buffers, three bytes each. The steps follow: 0 picks the
  // first buffer, 1 is the type, 2 to 5 form the value and 6 picks the operation, which is a copy.
  // Later steps go on from wherever the copy's offsets stopped reading.
  seeds.push_back({"operations", {1, 16, 1, 2, 8, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}});
  return seeds;
}

// A map with a nested list as the engine writes it in JSON, and CSV lines
// with quotes, commas and line ends inside a field.
std::vector<Seed> JsonCsvSeeds() {
  std::vector<Seed> seeds;
  int map = JSON_DecodeText("{ \"name\": \"x\", \"list\": [ 1, 2.5, \"three\" ], \"inner\": { \"a\": 1 } }");
  // A negative number means the text was not decoded, and the seed is then left out. A decoded map
  // is named by this number and not owned by a local object, so DestroyDsMap has to release it.
  if (map >= 0) {
    char* json = nullptr;
    DSMapToJSON(map, &json);
    if (json) seeds.push_back({"encoded_map", TextBytes(json)});
    MEM_FREE(json);
    DestroyDsMap(map);
  }
  // Inside a quoted field a doubled quote stands for one quote, so the last field reads as q
  // within quotes. The second record's line end lies inside quotes and does not end the record.
  seeds.push_back({"csv", TextBytes("a,\"b,c\",d\r\n1,\"two\nlines\",\"\"\"q\"\"\"\n")});
  return seeds;
}

// A framed packet of the payload.
std::vector<uint8_t> NetFrame(const std::string& payload) {
  // The third word counts the payload alone, without the 12 bytes of header: "ab" gives a frame of
  // 14 bytes with a length of 2. A debugger packet differs, as its third word counts the whole
  // packet.
  std::vector<uint8_t> out;
  AppendU32(out, kNetFrameMagic);
  AppendU32(out, kNetFrameHeader);
  AppendU32(out, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Split counts and lengths first, then the stream.
std::vector<uint8_t> Pieces(std::vector<uint8_t> splits, const std::vector<uint8_t>& stream) {
  // The count is stored in one byte, so at most 255 splits can be named; 256 would be stored as 0.
  // Splits 4 and 2 give the bytes 2, 4, 2 and then the stream, and an empty list gives a single 0.
  std::vector<uint8_t> out{static_cast<uint8_t>(splits.size())};
  out.insert(out.end(), splits.begin(), splits.end());
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

std::vector<Seed> NetStreamSeeds() {
  std::vector<uint8_t> two = NetFrame("ab");
  std::vector<uint8_t> next = NetFrame("cde");
  two.insert(two.end(), next.begin(), next.end());
  std::vector<uint8_t> empty = NetFrame("");
  std::vector<uint8_t> debug;
  AppendU32(debug, kNetDebugMagic);
  AppendU32(debug, kNetDebugHeader);
  AppendU32(debug, 48);
  // The three words make 12 bytes, and zeros fill the packet up to the 48 its length word states.
  // The two numbers have to stay equal for the packet to be whole.
  debug.resize(48, 0);
  std::vector<uint8_t> huge;
  AppendU32(huge, kNetFrameMagic);
  AppendU32(huge, kNetFrameHeader);
  // The header promises the largest 32-bit length and no payload follows it, so a reader that
  // reserved or added the length without a check would show here.
  AppendU32(huge, 0xFFFFFFFFu);
  // The two frames are 14 and 15 bytes, so one stream of 29 bytes holds both. Pieces of 4 and 2
  // bytes both end inside the first 12-byte header.
  return {{"two_frames", Pieces({}, two)},
          {"split_header", Pieces({4, 2}, two)},
          {"raw", Pieces({1}, TextBytes("hello raw"))},
          {"empty_frame", Pieces({0}, empty)},
          {"debugger_packet", Pieces({20}, debug)},
          {"huge_length", Pieces({}, huge)}};
}

std::vector<Seed> NetAnswerSeeds() {
  uint8_t answer[kNetAnswerSize];
  NetHandshake_Answer(answer);
  std::vector<uint8_t> good(answer, answer + sizeof answer);
  std::vector<uint8_t> frame = NetFrame("after");
  // A frame directly behind the answer tests that bytes which arrive along with the handshake are
  // kept apart from it.
  std::vector<uint8_t> goodThenData = good;
  goodThenData.insert(goodThenData.end(), frame.begin(), frame.end());
  // The short answer takes the first 8 bytes, so kNetAnswerSize must not be less than 8.
  return {{"answer", Pieces({}, good)},
          {"answer_then_frame", Pieces({16}, goodThenData)},
          {"short_answer", Pieces({}, std::vector<uint8_t>(good.begin(), good.begin() + 8))},
          {"wrong_answer", Pieces({}, TextBytes("0123456789abcdef"))}};
}

// The layout is checksum, type, id and payload, where a plain packet has no id and the argument is
// ignored. A plain packet with a 5-byte payload is 13 bytes, and a reliable one with 7 bytes is
// 19.
std::vector<uint8_t> RelyPacket(uint32_t type, uint32_t id, const std::string& payload) {
  std::vector<uint8_t> out;
  AppendU32(out, 0);
  AppendU32(out, type);
  if (type != kRelyPlain) AppendU32(out, id);
  out.insert(out.end(), payload.begin(), payload.end());
  // The checksum covers everything after its own four bytes, so it is written last, over the zero
  // that held its place. For the 19-byte packet it runs over 15 bytes.
  WriteU32(out.data(), CalcCRC(out.data() + 4, static_cast<int>(out.size() - 4)));
  return out;
}

std::vector<Seed> RelyFilterSeeds() {
  auto one = [](std::vector<uint8_t> packet) {
    packet.insert(packet.begin(), 0);
    return packet;
  };
  std::string ids;
  for (uint32_t id : {1u, 2u, 3u}) ids.append(reinterpret_cast<const char*>(&id), 4);
  // The packet of type 9 gets a correct checksum like the others, so it can be turned down for its
  // type and not already at the checksum.
  return {{"plain", one(RelyPacket(kRelyPlain, 0, "plain"))},
          {"reliable", one(RelyPacket(kRelyReliable, 7, "payload"))},
          {"ack", one(RelyPacket(kRelyAck, 8, ids))},
          {"unknown_type", one(RelyPacket(9, 1, "x"))}};
}

// A file of two shaders (one with the extended part and its blobs' slots,
// one with an empty slot before it), and the bare chunk of one shader.
std::vector<Seed> ShaderChunkSeeds() {
  using namespace datafile;
  const std::string vs = "attribute vec3 in_Position; void main() { gl_Position = vec4(in_Position, 1.0); }";
  const std::string fs = "void main() { gl_FragColor = vec4(1.0); }";
  DataFileWriter file;
  // The empty slot stands between the two shaders, so a reader has to step over it and still find
  // the one after it.
  WriteShaderChunk(file, {{"sh_plain", 1, vs, fs, {"in_Position"}, -1},
                          {},
                          {"sh_extended", 2, vs, fs, {"in_Position", "in_Colour"}, 2}});
  std::vector<Seed> seeds = {{"two_shaders", file.Finish()}};
  // The first word is the count, 1, and the second the place of the record, 8, directly after
  // these two words.
  std::vector<uint8_t> bare = {1, 0, 0, 0, 8, 0, 0, 0};
  // Both places follow from the record's size: it starts at 8 and has 11 words, or 44 bytes, so
  // the name lies at 52. The name and its zeros fill four bytes, which puts the text at 56. A word
  // added to the record moves both.
  const uint32_t name = 52, text = 56;
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bare.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(name);
  put(1);
  // Slots 2 and 3 share the one text at 56, and the other six are 0.
  for (uint32_t k = 0; k < 8; ++k) put(k == 2 || k == 3 ? text : 0);
  put(0);  // no attributes
  for (uint8_t c : {'s', 'h', '\0', '\0', 'm', 'a', 'i', 'n', '\0'}) bare.push_back(c);
  seeds.push_back({"bare_chunk", bare});
  return seeds;
}

// A file of two packages (one empty slot), and a stream-form file with a
// function and a constant.
std::vector<Seed> ExtensionSeeds() {
  using namespace datafile;
  DataFileWriter file;
  ExtnPackage first;
  first.folder = "extensions";
  first.name = "pkg";
  first.files = {{"libext.so", "ext_end", "ext_start", 1, {{"sub", 3, 12, 2, "ext_sub", {2, 2}},
                                                            {"join", 1, 12, 1, "ext_join", {1, 2, 1}}}}};
  ExtnPackage empty;
  empty.empty = true;
  WriteExtensions(file, {first, empty});
  std::vector<Seed> seeds = {{"two_packages", file.Finish()}};
  CStream stream;
  // The stream has no field names, so these writes must keep the order in which the reader takes
  // them. The start name goes before the end name here, the reverse of the package initialiser
  // above.
  stream.WriteInteger(700);
  stream.WriteString("libext.so");
  stream.WriteInteger(1);
  stream.WriteString("ext_start");
  stream.WriteString("ext_end");
  stream.WriteInteger(1);
  stream.WriteInteger(700);
  stream.WriteString("sub");
  stream.WriteString("ext_sub");
  // This run has to be as long as the reader expects: one word more or fewer would move the
  // constant count that follows, and everything after it, to the wrong place.
  for (int32_t v : {12, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}) stream.WriteInteger(v);
  stream.WriteInteger(1);
  stream.WriteInteger(700);
  stream.WriteString("EXT_LIMIT");
  stream.WriteString("16");
  const uint8_t* bytes = stream.GetMemory();
  // After the last write the position is the length of the data. The bytes are copied while the
  // stream, which owns them, is still alive.
  seeds.push_back({"stream_file", std::vector<uint8_t>(bytes, bytes + stream.GetPosition())});
  return seeds;
}

// Formats of one to three elements over a few vertices' bytes, with offsets
// and counts inside, at and beyond the bytes.
std::vector<Seed> VertexBufferSeeds() {
  std::vector<Seed> seeds;
  const std::vector<uint8_t> body(96, 7);
  // The head is taken by value because the 96 body bytes are appended to it, and the body itself
  // serves every seed.
  auto seed = [&](const char* name, std::vector<uint8_t> head) {
    head.insert(head.end(), body.begin(), body.end());
    seeds.push_back({name, head});
  };
  // elements, (type, usage)..., wrap, offset (pick, byte), count (pick, byte)
  seed("position_colour", {2, 2, 1, 5, 2, 0, 0, 8, 0, 4});
  // With one element and wrap on, the offset 40 leaves 56 of the 96 bytes, far too few for 30
  // vertices unless the reading wraps round.
  seed("wrapped_run", {1, 3, 1, 1, 0, 40, 0, 30});
  seed("edges", {3, 4, 1, 5, 2, 2, 4, 0, 0x85, 0, 0x84, 0});
  seed("no_elements", {0, 0, 0, 0, 0, 1});
  return seeds;
}

// Code buffers: the entry offset word, then assembled words.
std::vector<Seed> VMSeeds() {
  auto seed = [](const char* name, const char* source) {
    std::vector<uint32_t> words = datafile::Assemble(source);
    // The front word is the entry offset, so 0 starts the code at its first instruction. It must
    // be put in before the size in bytes is worked out.
    words.insert(words.begin(), 0u);
    std::vector<uint8_t> bytes(words.size() * 4);
    memcpy(bytes.data(), words.data(), bytes.size());
    return Seed{name, bytes};
  };
  // The loop seed jumps back to its top without a condition and never ends by itself, so whoever
  // runs it needs a limit. In "forward" the local starts at 3; 3 is not less than 2, so 1 is taken
  // off and 2 times 4 gives 8.
  return {seed("arith", "pushi 7\npushi 2\ndiv.i.i\nconv.i.v\nret.v\n"),
          seed("loop", "top: pushi 1\npopz.i\nb top\n"),
          seed("with", "pushi -3\npushenv end\nbody: pushi 1\npopz.i\nend: popenv body\nexit\n"),
          seed("strings", "push.d 2\npush.d 3\nmul.d.d\nconv.d.s\ndup.s 0\nadd.s.s\nconv.s.v\nret.v\n"),
          seed("vars", "push.d 1\npop.i.d local.100001\npush.v local.100001\npush.v\npop.e.v move 4 0\npopz.v\nret.v\n"),
          seed("malformed", "push.d 1\nword 0x16000001\nword 0x40000000\n"),
          // Forward-only code with the common fused sequences, once on
          // numbers and once on a text and a missing argument.
          seed("forward",
               "push.d 3\npop.i.d local.100001\npush.v local.100001\npush.d 2\nset.d.v lt\nbt small\n"
               "push.v local.100001\npush.d 1\nsub.d.v\npop.i.v local.100001\n"
               "small: push.v local.100001\npush.d 4\nmul.d.v\nret.v\n"),
          seed("forward_text",
               "push.d 2\nconv.d.s\nconv.s.v\npop.i.v local.100001\npush.v local.100001\npush.d 2\n"
               "set.d.v eq\nbf done\npush.v local.100001\npush.d 1\nadd.d.v\npop.i.v local.100001\n"
               "done: push.v argument.0\npush.d 1\nsub.d.v\nret.v\n")};
}

// Debug-info files: {tag; length} then DBGI and SCPT chunks for one entry.
std::vector<Seed> QXDebugSeeds() {
  // The second word is the file's length. It is still unknown here and is filled in at the end,
  // once the text and its padding are in place.
  std::vector<uint32_t> w = {0x46464542u, 0};
  const char text[] = "a = 1;\n#line scr 7\nb = 2;\n";
  // DBGI {tag, size, count 1, offset} then the record block.
  uint32_t dbgiAt = 8;
  w.insert(w.end(), {0x49474244u, 8, 1, 0});
  uint32_t recordAt = static_cast<uint32_t>(w.size() * 4);
  // The offset was put in as 0 and is patched now: the record starts after six words, at byte 24,
  // and that goes into word 5.
  w[dbgiAt / 4 + 3] = recordAt;
  w.insert(w.end(), {4, 0, 0, 8, 12});
  uint32_t scptAt = static_cast<uint32_t>(w.size() * 4);
  w.insert(w.end(), {0x54504353u, 12, 1, 0, 0});
  // The chunk starts at byte 44. Its first slot gets 60, the place of the next word, and that word
  // gets 64, the place of the text. This holds because the text is appended directly after these
  // 16 words.
  w[scptAt / 4 + 3] = scptAt + 16;
  w[scptAt / 4 + 4] = scptAt + 20;
  std::vector<uint8_t> bytes(w.size() * 4);
  memcpy(bytes.data(), w.data(), bytes.size());
  // sizeof counts the closing zero, so the text takes 27 bytes and ends at 91. Padding brings the
  // file to 92.
  bytes.insert(bytes.end(), text, text + sizeof text);
  while (bytes.size() % 4) bytes.push_back(0);
  // The length leaves out the tag and the length word itself, so it is taken after padding: 92
  // less 8 is 84.
  uint32_t length = static_cast<uint32_t>(bytes.size() - 8);
  memcpy(bytes.data() + 4, &length, 4);
  // 20 bytes end just before the word that holds the record's offset, so the count is present but
  // the place it leads to is not.
  return {{"one_entry", bytes}, {"truncated", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20)}};
}

// Vector data of every version: shapes with fringes and lines, a gradient,
// bitmaps, clip layers over two frames, run-code masks.
std::vector<Seed> VectorDataSeeds() {
  using namespace datafile;
  std::vector<Seed> seeds;
  for (int version : {4, 5, 6, 7, 8}) {
    // The art is made afresh for each version, so the tables added for version 4 do not stay for
    // the later ones.
    VectorArt art;
    art.version = version;
    if (version == 4) art.jpegTables.assign(6, 0xEE);
    VectorItem shape;
    shape.charId = 1;
    VectorSubShape sub;
    VectorFill solid, gradient;
    solid.colour = 0xFF00FFFF;
    gradient.kind = 2;
    gradient.entries = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
    sub.fills = {solid, gradient};
    sub.lines = {0xFF0000FF};
    VectorMesh m;
    m.fillStyle = 0;
    m.lineStyle = 0;
    m.fillVerts = {0, 0, 100, 0, 100, 100};
    m.edges = {0, 1};
    // The indices count points, not numbers: six coordinates make three points, so 0, 1 and 2 are
    // the valid ones. The line mesh follows the same rule.
    m.fillTris = {0, 1, 2};
    m.lineVerts = {0, 0, 10, 0, 10, 10};
    m.lineTris = {0, 1, 2};
    m.fillFringeEdges = {0, 1};
    m.fillFringeOffsets = {1, 1, 1, 1, 1, 1};
    m.lineFringeEdges = {1, 2};
    m.lineFringeOffsets = {1, 0, 1, 0, 1, 0};
    sub.meshes = {m};
    shape.subshapes = {sub};
    VectorItem bitmap;
    bitmap.type = 2;
    bitmap.charId = 2;
    bitmap.bitmapKind = 5;
    bitmap.width = bitmap.height = 2;
    bitmap.data = {0, 1, 0, 0, 1, 0, 0, 0};
    bitmap.palette = {1, 2, 3, 4, 5, 6, 7, 8};
    art.items = {shape, bitmap};
    VectorObject clip, shown;
    // The clip reaches to depth 3 and the shown object is at depth 2, within its reach. The second
    // frame drops the clip and keeps the object, so the clipping has to end between frames.
    clip.clipDepth = 3;
    shown.depth = 2;
    art.frames.resize(2);
    art.frames[0].objects = {clip, shown};
    art.frames[1].objects = {shown};
    art.maskWidth = art.maskHeight = 4;
    art.masks = {{0x85, 0x00, 0x88}};
    seeds.push_back({"version_" + std::to_string(version), WriteVectorData(art)});
  }
  return seeds;
}

// The fixture skeleton's atlas and skeleton documents, split by a zero byte,
// with a bad parent, a triangle past its vertices and a region past its page.
std::vector<Seed> SkeletonDocumentSeeds() {
  const std::string atlas = R"({"pages": [{"name": "p.png", "width": 16, "height": 16, "regions": [
    {"name": "body", "x": 0, "y": 0, "width": 8, "height": 8}, {"name": "arm", "x": 0, "y": 8, "width": 8, "height": 8}]}]})";
  const std::string skeleton = R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 8}],
    "slots": [{"name": "body", "bone": "root", "attachment": "body"}, {"name": "arm", "bone": "arm", "attachment": "m"},
              {"name": "hit", "bone": "root", "attachment": "box"}],
    "skins": [{"name": "default", "attachments": [{"slot": "body", "name": "body"},
      {"slot": "arm", "name": "m", "type": "mesh", "path": "arm", "vertices": [0, 0, 8, 0, 8, 8], "uvs": [0, 0, 1, 0, 1, 1],
       "triangles": [0, 1, 2]},
      {"slot": "hit", "name": "box", "type": "boundingbox", "vertices": [-4, -4, 4, -4, 4, 4]}]}],
    "events": [{"name": "e", "float": 1}],
    "animations": [{"name": "a", "bones": [{"bone": "arm", "rotate": [[0, 0], [1, 90]], "translate": [[0, 1, 2]]}],
      "slots": [{"slot": "body", "attachment": [[0.5, null]]}], "events": [{"time": 0.2, "name": "e"}]}]})";
  auto seed = [](const std::string& a, const std::string& s) {
    std::vector<uint8_t> b(a.begin(), a.end());
    b.push_back(0);
    b.insert(b.end(), s.begin(), s.end());
    return b;
  };
  // Each damaged seed is a copy of a good document with one value changed, paired with the other
  // document unharmed, so the reader gets as far as that value.
  std::string badParent = skeleton, badTriangle = skeleton, badRegion = atlas;
  // The lengths 16, 9 and 14 are those of the texts searched for. If the documents above are
  // respaced, find gives npos and replace throws, so both must change together.
  badParent.replace(badParent.find("\"parent\": \"root\""), 16, "\"parent\": \"zzzz\"");
  // find stops at the first match, the mesh's triangles; the same text stands again in the
  // animation's translate list further on. The mesh has three vertices, so index 7 is past them.
  badTriangle.replace(badTriangle.find("[0, 1, 2]"), 9, "[0, 1, 7]");
  // The match is the arm region, as the body has y 0. From x 9 with width 8 it ends at 17, one
  // past the page's width of 16.
  badRegion.replace(badRegion.find("\"x\": 0, \"y\": 8"), 14, "\"x\": 9, \"y\": 8");
  return {{"fixture", seed(atlas, skeleton)},
          {"bad_parent", seed(atlas, badParent)},
          {"triangle_past_vertices", seed(atlas, badTriangle)},
          {"region_past_page", seed(badRegion, skeleton)}};
}

// MPEG-1 Layer III frames of silence (32 kb/s at 48 kHz, stereo and mono),
// one with a CRC word, a frame cut short, and a free-format header.
std::vector<Seed> Mp3Seeds() {
  // A Layer III frame takes 144 times the bit rate over the sample rate, 144 * 32000 / 48000 = 96
  // bytes, so the next header lies where a reader looks for it. The cut comes off the end and must
  // not exceed the total: three frames less 40 leave 248 bytes.
  auto frames = [](uint8_t b1, uint8_t b3, int count, size_t cut) {
    std::vector<uint8_t> frame(96, 0);
    frame[0] = 0xFF, frame[1] = b1, frame[2] = 0x14, frame[3] = b3;
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), frame.begin(), frame.end());
    bytes.resize(bytes.size() - cut);
    return bytes;
  };
  std::vector<uint8_t> freeFormat = frames(0xFB, 0x00, 3, 0);
  // This changes the first frame's header alone: bit rate index 0 means free format. The two
  // frames behind it keep their fixed rate.
  freeFormat[2] = 0x04;
  return {{"stereo", frames(0xFB, 0x00, 8, 0)},
          {"mono", frames(0xFB, 0xC0, 8, 0)},
          {"with_crc", frames(0xFA, 0x00, 4, 0)},
          {"cut_short", frames(0xFB, 0x00, 3, 40)},
          {"free_format", freeFormat}};
}

}  // namespace

// Saves of the small running game: whole, cut in half, and with variables
// made by name.
std::vector<Seed> SavedGameSeeds() {
  // The world is shared state, so the order counts: the first save must come before NameVariables,
  // or both saves would hold the named variables, and Drop comes after the last save. The half is
  // cut from a copy and no longer needs the world.
  savedgame_world::Build();
  std::vector<uint8_t> whole = savedgame_world::Save();
  savedgame_world::NameVariables();
  std::vector<uint8_t> named = savedgame_world::Save();
  savedgame_world::Drop();
  std::vector<uint8_t> half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  return {{"running_game", whole}, {"cut_in_half", half}, {"by_name", named}};
}

// Debugger requests: the command word, then the body as the engine reads it.
std::vector<Seed> DebugPacketSeeds() {
  // The first word is the command, which the target takes modulo 22 and moves into the packet's
  // header. The remaining words become the body from byte 16 on.
  auto seed = [](const char* name, std::vector<uint32_t> words) {
    std::vector<uint8_t> bytes(words.size() * 4);
    memcpy(bytes.data(), words.data(), bytes.size());
    return Seed{name, bytes};
  };
  // A watch: pushi 2, pushi 3, add, conv, ret; no names, strings or patches.
  std::vector<uint32_t> watch = {10, 1, 7, 4, 0, 20};
  for (uint32_t w : datafile::Assemble("pushi 2\npushi 3\nadd.i.i\nconv.i.v\nret.v\n")) watch.push_back(w);
  watch.insert(watch.end(), {0, 0, 0, 0});
  // In the breakpoint seed the target replaces 0xC0DEC0DE and the 4 after it with the two halves
  // of the live code handle plus 4. The last seed asks for 4000000000 entries and carries none.
  return {seed("ping", {1, 7, 0}),
          seed("batch", {19, 3, 15, 99, 13, 1, 0, 0, 1}),
          seed("containers", {13, 3, 0, 0, 1, 5, 0, 4294967295u, 0, 0, 70}),
          seed("arrays", {12, 1, 0, 0, 4294967295u}),
          seed("buffers", {16, 2, 0, 5, 7, 0}),
          seed("poke_list", {17, 0, 0, 3, 0, 0, 0, 0x40240000u}),
          seed("poke_text", {17, 5, 0, 1, 2, 1, 3, 0x00006968u}),
          seed("watch", watch),
          seed("breakpoint", {9, 1, 0xC0DEC0DEu, 4, 1}),
          seed("update", {11, 127}),
          seed("instances", {7, 2, 100000, 4294967295u}),
          seed("structure", {2}),
          seed("too_many", {7, 4000000000u})};
}

// Each name here must also have a line in Seeds, spelled the same. The list is built on the first
// call and lives until the program ends, so the reference stays valid.
const std::vector<std::string>& Targets() {
  static const std::vector<std::string> kTargets = {"datafile", "png", "jpeg", "gif",
                                                    "bmp", "container_text", "ini", "command_line",
                                                    "buffer", "json_csv", "net_stream", "net_answer",
                                                    "rely_filter", "shader_chunk",
                                                    "vertex_buffer", "saved_game",
                                                    "model_text", "achievement_cache",
                                                    "regexp", "utf16_position",
                                                    "base64", "unicode_text", "vm", "qxdebug",
                                                    "number_text", "vector_data",
                                                    "skeleton_document", "extension",
                                                    "date_parse", "json_parse", "debug_packet",
                                                    "mp3"};
  return kTargets;
}

// Seeds are built anew on every call and nothing is kept, so a caller that needs them twice should
// hold on to the result. Asking for saved_game also builds and drops the running game.
std::vector<Seed> Seeds(const std::string& target) {
  if (target == "datafile") return DataFileSeeds();
  if (target == "png") return PNGSeeds();
  if (target == "jpeg") return JPEGSeeds();
  if (target == "gif") return GIFSeeds();
  if (target == "bmp") return BMPSeeds();
  if (target == "container_text") return ContainerTextSeeds();
  if (target == "ini") return IniSeeds();
  if (target == "command_line") return CommandLineSeeds();
  if (target == "buffer") return BufferSeeds();
  if (target == "json_csv") return JsonCsvSeeds();
  if (target == "net_stream") return NetStreamSeeds();
  if (target == "net_answer") return NetAnswerSeeds();
  if (target == "rely_filter") return RelyFilterSeeds();
  if (target == "shader_chunk") return ShaderChunkSeeds();
  if (target == "vertex_buffer") return VertexBufferSeeds();
  if (target == "saved_game") return SavedGameSeeds();
  if (target == "model_text") return ModelTextSeeds();
  if (target == "achievement_cache") return AchievementCacheSeeds();
  if (target == "base64") return Base64Seeds();
  if (target == "unicode_text") return UnicodeTextSeeds();
  if (target == "vm") return VMSeeds();
  if (target == "qxdebug") return QXDebugSeeds();
  if (target == "number_text") return NumberTextSeeds();
  if (target == "regexp") return RegExpSeeds();
  if (target == "utf16_position") return Utf16PositionSeeds();
  if (target == "vector_data") return VectorDataSeeds();
  if (target == "skeleton_document") return SkeletonDocumentSeeds();
  if (target == "extension") return ExtensionSeeds();
  if (target == "date_parse") return DateParseSeeds();
  if (target == "json_parse") return JsonParseSeeds();
  if (target == "debug_packet") return DebugPacketSeeds();
  if (target == "mp3") return Mp3Seeds();
  // An unknown name gives an empty list and no error, so a misspelt target looks the same as one
  // without seeds.
  return {};
}

}  // namespace fuzzseeds
