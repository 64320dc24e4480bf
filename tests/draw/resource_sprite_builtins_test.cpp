// The resource family's sprite, background and font built-ins on a real
// device: queries and setters, run-time sprites added from save-area
// files, copied, merged, deleted and saved through the file layer, web
// loads without a request list, backgrounds, and TrueType and sprite fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/event_passes.h"
#include "engine/core/console.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_map.h"
#include "engine/data/http_transport.h"
#include "engine/data/ds_native.h"
#include "engine/data/file_whitelist.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/resource_builtins.h"
#include "engine/image/bitmap32.h"
#include "engine/image/image_png_write.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_glyph_cache.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "tests/data/http_server.h"
#include "tests/support/async_events.h"
#include "tests/draw/display_test_support.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/sprite/sprite_test_file.h"

namespace {

// A web address on the loopback interface where nothing listens.
std::string ClosedUrl(const char* path) {
  return "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + path;
}
// A server on the loopback interface that holds every answer until the case
// ends: the requests are out, the frames' passes move them on, and only the
// case's own replies complete them.
struct HoldingServer {
  // The path is registered as a held one before its address is handed out, so no request can reach
  // it ahead of the hold. The address is thus to be taken from here and not from the server member
  // directly.
  std::string Url(const char* path) {
    server.SetLateReply(path, "");
    return server.Url(path);
  }
  // A case keeps this as a local, so the server goes away at the end of the test body, before
  // TearDown shuts the transport down.
  TestHttpServer server;
};
// The requests waiting for their replies, oldest first: URL and id.
std::vector<std::pair<std::string, int>> PendingRequests() {
  // The URLs are copied into strings because replying to a request may end its context, and the
  // cases still use the URL and id afterwards. A context without a URL gives an empty string and
  // still counts.
  std::vector<std::pair<std::string, int>> out;
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r; r = r->m_pNext) out.emplace_back(r->m_pURL ? r->m_pURL : "", r->m_id);
  // The list is not walked in the order the requests were made, so the pairs are sorted by id.
  // Cases rely on this when they take started[0] for the sprite's request and started[1] for the
  // background's.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return out;
}

using builtin_test::Call;
using builtin_test::TextOf;
using test_qx::Num;
using test_qx::Str;

// An absolute path outside the save area. One case puts it on the whitelist before loading it, and
// another copies the file's bytes into the save area and loads the copy.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using builtin_test::Fn;
// Reads the number without looking at the kind of the result, so it suits built-ins that answer
// with a number. Text answers go through TextOf instead.
double N(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args).val; }

// The sink for PNG_WriteRGBA. The user pointer must be a vector of bytes; each chunk is added at
// its end, so the file comes out whole however many chunks the writer makes.
bool AppendBytes(const void* bytes, size_t count, void* user) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  out->insert(out->end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + count);
  return true;
}

// A w x h PNG in the save area whose column x has red x and full alpha.
void PutPNG(const char* name, int w, int h) {
  // The red value tells a case which source column a pixel came from after cutting, merging or
  // saving. It is cut to a byte, so column 256 has red 0 again; only widths up to 256 have
  // distinct columns.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x);
      p[1] = 0;
      p[2] = 0;
      p[3] = 255;
    }
  std::vector<uint8_t> png;
  // A fatal assertion in a helper leaves only the helper. The case that called it goes on, and its
  // own checks then run without the file.
  ASSERT_TRUE(PNG_WriteRGBA(AppendBytes, &png, rgba.data(), w, h));
  ASSERT_TRUE(LoadSave::WriteFile(name, png.data(), static_cast<int>(png.size())));
}

// Runs the built-ins against a graphics device, a temporary save area and a console whose text can
// be read back. The sprite, font, background and function tables are global, so SetUp fills them
// and TearDown empties them for each case.
class ResourceSprites : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    errors_.SetUp();
    saved_ = dbg_csol;
    // From here console lines are collected in log_, where Log() reads them. The pointer is global
    // and log_ dies with the fixture, so TearDown has to put the saved console back.
    dbg_csol = &log_;
    // The version is set before InitResourceFunctions. Cases that want the older argument layouts
    // repeat the same order: finalize the functions, set 799, then initialize again.
    g_fileVersion = 800;
    g_isVireo = false;
    Sprite_Init();
    Font_Init();
    InitResourceFunctions();
  }
  void TearDown() override {
    dbg_csol = saved_;
    // The transport is stopped first, then its requests and their events are dropped, so a request
    // left open by one case does not turn up as an event in the next.
    HttpTransport_Shutdown();
    AsyncRequests_Clear();
    AsyncEvents_Clear();
    FINALIZE_Font_Main();
    FINALIZE_Sprite_Main();
    Background_Init();
    FINALIZE_Code_Function();
    // The font case turns antialiasing off and sets the texture size to 256. Both settings are
    // global, so they are put back here for the cases that follow.
    g_FontAntialias = true;
    g_nFontTextureSize = 1024;
    errors_.TearDown();
    GfxTest::TearDown();
  }
  // Gives an empty string while nothing has been printed. The text is not cleared within a case,
  // so a case that wants only the newest lines notes the size first and searches from there.
  std::string Log() const { return log_.Text() != nullptr ? log_.Text() : ""; }
  // Writes the image and adds it with the version 800 argument layout, origin (0, 0). It returns
  // the new sprite's id, or -1 when the image cannot be cut into that many frames. It must not be
  // used once a case has registered the 799 functions, which read the arguments differently.
  int AddStrip(const char* file, int w, int h, int frames) {
    PutPNG(file, w, h);
    return static_cast<int>(N("sprite_add", {Str(file), Num(frames), Num(0), Num(0), Num(0), Num(0)}));
  }

  // ErrorRecorder is itself a test fixture, so it needs a TestBody before it can be a plain
  // member. The framework does not drive a member, which is why SetUp and TearDown above call its
  // own by hand.
  struct Errors : builtin_test::ErrorRecorder {
    void TestBody() override {}
  } errors_;
  display_test::TemporarySaveArea area_;
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
};

}  // namespace

TEST_F(ResourceSprites, AddedSpritesAreCutIntoFramesAndAnswerTheQueries) {
  // 64 columns in 4 frames make frames 16 wide, and the height is left as it is.
  const int s = AddStrip("strip.png", 64, 16, 4);
  ASSERT_GE(s, 0);
  EXPECT_EQ(N("sprite_get_number", {Num(s)}), 4);
  EXPECT_EQ(N("sprite_get_width", {Num(s)}), 16);
  EXPECT_EQ(N("sprite_get_height", {Num(s)}), 16);
  EXPECT_EQ(TextOf(Call(Fn("sprite_get_name"), {Num(s)})), "__newsprite" + std::to_string(s));
  EXPECT_EQ(Sprite_Find(Sprite_Name(s)), s);
  // Frame 1 holds columns 16-31 of the image.
  EXPECT_EQ(Sprite_Data(s)->m_ppBitmaps[1]->GetData()->data[0], 16);
  // Frames are the width divided by the count; columns left over are dropped.
  struct Cut {
    int width, frames, frameWidth, count;
  };
  // Worked through: 130 / 4 is 32 with 2 columns dropped; counts of 0 and -3 are taken as one
  // frame of the full width; 3 / 4 is 0 columns a frame, so the add is refused with -1. A count of
  // -1 in the table marks the refused case.
  for (const Cut& c : {Cut{130, 4, 32, 4}, Cut{128, 0, 128, 1}, Cut{20, -3, 20, 1}, Cut{3, 4, 0, -1}}) {
    const int t = AddStrip("cut.png", c.width, 2, c.frames);
    if (c.count < 0) {
      EXPECT_EQ(t, -1) << c.width << " / " << c.frames;
      continue;
    }
    EXPECT_EQ(N("sprite_get_width", {Num(t)}), c.frameWidth) << c.width << " / " << c.frames;
    EXPECT_EQ(N("sprite_get_number", {Num(t)}), c.count) << c.width << " / " << c.frames;
  }
  // A file in neither the save area nor the bundle: -1, no slot taken.
  const int count = Sprite_Number();
  EXPECT_EQ(N("sprite_add", {Str("missing.png"), Num(1), Num(0), Num(0), Num(0), Num(0)}), -1);
  EXPECT_EQ(Sprite_Number(), count);
  // A name that leaves the save area is not read.
  EXPECT_EQ(N("sprite_add", {Str("/etc/passwd"), Num(1), Num(0), Num(0), Num(0), Num(0)}), -1);
}

// The image is 10 x 8, so its automatic box runs from 0 to 9 across. The steps build on each
// other: the box calls only take effect according to the mode set before them.
TEST_F(ResourceSprites, SettersChangeOriginBoxAndPrecision) {
  const int s = AddStrip("box.png", 10, 8, 1);
  Call(Fn("sprite_set_offset"), {Num(s), Num(3), Num(4)});
  EXPECT_EQ(N("sprite_get_xoffset", {Num(s)}), 3);
  EXPECT_EQ(N("sprite_get_yoffset", {Num(s)}), 4);
  // A manual box is taken only in mode 2; mode 3 changes nothing.
  Call(Fn("sprite_set_bbox"), {Num(s), Num(1), Num(1), Num(2), Num(2)});
  // Box edges are inclusive, so 9 is the last of the 10 columns. Had the manual box been taken in
  // mode 0, this would read 2.
  EXPECT_EQ(N("sprite_get_bbox_right", {Num(s)}), 9);
  Call(Fn("sprite_set_bbox_mode"), {Num(s), Num(3)});
  EXPECT_EQ(N("sprite_get_bbox_mode", {Num(s)}), 0);
  Call(Fn("sprite_set_bbox_mode"), {Num(s), Num(2)});
  Call(Fn("sprite_set_bbox"), {Num(s), Num(1), Num(2), Num(5), Num(6)});
  EXPECT_EQ(N("sprite_get_bbox_left", {Num(s)}), 1);
  EXPECT_EQ(N("sprite_get_bbox_top", {Num(s)}), 2);
  EXPECT_EQ(N("sprite_get_bbox_bottom", {Num(s)}), 6);
  Call(Fn("sprite_set_precise"), {Num(s), Num(0)});
  EXPECT_EQ(N("sprite_get_precise", {Num(s)}), 0);
  Call(Fn("sprite_set_precise"), {Num(s), Num(1)});
  EXPECT_EQ(N("sprite_get_precise", {Num(s)}), 1);
  // A rectangle mask still reports precise collision.
  Call(Fn("sprite_collision_mask"), {Num(s), Num(0), Num(1), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)});
  EXPECT_EQ(N("sprite_get_precise", {Num(s)}), 1);
  EXPECT_EQ(N("sprite_set_cache_size", {Num(s), Num(100)}), 0);
  // Vector sprites refuse precise collision without masks.
  Sprite_Data(s)->m_kind = SPRITE_VECTOR;
  // The kind is changed by hand on a bitmap sprite, so masks it may already hold are released
  // first; with masks present the refusal would not be reached.
  Sprite_Data(s)->FreeMasks();
  Call(Fn("sprite_set_precise"), {Num(s), Num(1)});
  EXPECT_TRUE(errors_.Reported("sprite_set_precise: can't set precise collision on vector sprite"));
  EXPECT_EQ(N("sprite_prefetch", {Num(s)}), -1);
  // The sprite gets its real kind back, both for the prefetch below and because the table frees it
  // later as the bitmap sprite it is.
  Sprite_Data(s)->m_kind = SPRITE_BITMAP;
  EXPECT_EQ(N("sprite_prefetch", {Num(s)}), 0);
  // An unknown id answers 0, the same as success, so only the console line tells the two apart.
  // The -1 above belongs to the vector sprite.
  EXPECT_EQ(N("sprite_prefetch", {Num(999)}), 0);
  EXPECT_NE(Log().find("sprite_prefetch: Sprite id 999 not found\n"), std::string::npos);
}

TEST_F(ResourceSprites, DuplicateMergeAlphaAndDelete) {
  const int two = AddStrip("two.png", 20, 8, 2);   // 10 x 8 frames
  const int three = AddStrip("three.png", 12, 4, 3);  // 4 x 4 frames
  const int copy = static_cast<int>(N("sprite_duplicate", {Num(two)}));
  ASSERT_GE(copy, 0);
  EXPECT_NE(copy, two);
  EXPECT_EQ(N("sprite_get_number", {Num(copy)}), 2);
  // The source's 3 frames go behind the 2 already there, which makes 5. Frame 4 is therefore the
  // last of the 4 x 4 frames, and its new size of 10 x 8 shows the scaling.
  Call(Fn("sprite_merge"), {Num(copy), Num(three)});
  EXPECT_EQ(N("sprite_get_number", {Num(copy)}), 5);
  // This pointer is taken after the merge and is good until sprite_delete removes the copy further
  // down; the checks after that go by id only.
  const CSprite* merged = Sprite_Data(copy);
  EXPECT_EQ(merged->m_ppBitmaps[4]->GetWidth(), 10);  // stretched to the sprite
  EXPECT_EQ(merged->m_ppBitmaps[4]->GetHeight(), 8);
  EXPECT_EQ(N("sprite_get_number", {Num(two)}), 2);  // the original is untouched
  Call(Fn("sprite_merge"), {Num(copy), Num(999)});
  EXPECT_TRUE(errors_.Reported("Cannot merge to or from non-existing sprite"));
  // Alpha from a 2-frame source into 5 frames takes frames 0, 1, 0, 1, 0.
  // The source's top-left pixels: white in frame 0, black in frame 1.
  uint8_t* first = Sprite_Data(two)->m_ppBitmaps[0]->GetData()->data;
  first[0] = first[1] = first[2] = 255;
  // Frame 1 starts at column 10 of the image, so its first pixel is (10, 0, 0). Green and blue are
  // 0 already, and clearing red alone makes it black.
  Sprite_Data(two)->m_ppBitmaps[1]->GetData()->data[0] = 0;
  Call(Fn("sprite_set_alpha_from_sprite"), {Num(copy), Num(two)});
  // The source frame is f % 2, so frames 1 and 3 take the black pixel and get alpha 0, while
  // frames 0, 2 and 4 take the white one and keep an alpha above 0.
  for (int f = 0; f < 5; ++f) EXPECT_EQ(merged->m_ppBitmaps[f]->GetData()->data[3] == 0, f % 2 == 1) << f;
  // Assigning replaces the contents only: the target goes from 3 frames to 2 but keeps its own id
  // and the name made from it.
  Call(Fn("sprite_assign"), {Num(three), Num(two)});
  EXPECT_EQ(N("sprite_get_number", {Num(three)}), 2);
  EXPECT_EQ(TextOf(Call(Fn("sprite_get_name"), {Num(three)})), "__newsprite" + std::to_string(three));
  EXPECT_EQ(N("sprite_delete", {Num(copy)}), 1);
  // Once deleted, the id answers -1 to a second delete, to the size query and to a duplicate, and
  // its name is no longer found. Only sprite_exists answers 0.
  EXPECT_EQ(N("sprite_delete", {Num(copy)}), -1);
  EXPECT_EQ(N("sprite_exists", {Num(copy)}), 0);
  EXPECT_EQ(N("sprite_get_width", {Num(copy)}), -1);
  EXPECT_EQ(Sprite_Find(("__newsprite" + std::to_string(copy)).c_str()), -1);
  EXPECT_EQ(N("sprite_duplicate", {Num(copy)}), -1);
}

TEST_F(ResourceSprites, SavedFramesAndStripsAreWrittenAsPNGs) {
  const int s = AddStrip("frames.png", 30, 8, 3);
  Call(Fn("sprite_save_strip"), {Num(s), Str("out/strip.png")});
  const display_test::Image strip = display_test::ReadSavedPNG("out/strip.png");
  EXPECT_EQ(strip.w, 30);
  EXPECT_EQ(strip.h, 8);
  // The strip puts the frames back side by side in order. Column 25 is column 5 of frame 2, and
  // its red of 25 shows that no frame was lost or moved.
  EXPECT_EQ(strip.Pixel(25, 0) & 0xFF, 25u);
  Call(Fn("sprite_save"), {Num(s), Num(1), Str("frame.png")});
  const display_test::Image frame = display_test::ReadSavedPNG("frame.png");
  EXPECT_EQ(frame.w, 10);
  // Frame 1 begins at column 10 of the strip, so its top-left red is 10.
  EXPECT_EQ(frame.Pixel(0, 0) & 0xFF, 10u);
  // A frame without pixels and a file that cannot be written are reported.
  Call(Fn("sprite_save"), {Num(s), Num(7), Str("none.png")});
  EXPECT_NE(Log().find("sprite_save() failed - no bitmap data available\n"), std::string::npos);
  Call(Fn("sprite_save"), {Num(s), Num(0), Str("/proc/forbidden/x.png")});
  EXPECT_NE(Log().find("sprite_save() failed - unable to write"), std::string::npos);
}

TEST_F(ResourceSprites, WebLoadsThatFailRaiseTheirEventAsAFailure) {
  const int count = Sprite_Number();
  const int s = static_cast<int>(N("sprite_add", {Str(ClosedUrl("/a.png")), Num(1), Num(0), Num(0), Num(0), Num(0)}));
  // The id comes back at once, before any answer from the web, and is that of the next new slot.
  // Scripts can hold it while the load is under way.
  EXPECT_EQ(s, count);
  const int b = static_cast<int>(N("background_add", {Str(ClosedUrl("/b.png")), Num(0), Num(0)}));
  EXPECT_EQ(N("background_exists", {Num(b)}), 1);
  // The transport finds nothing listening (bounded in rounds and time).
  for (int round = 0; round < 100 && HttpTransport_Active() > 0; ++round) HttpTransport_Poll(50);
  ASSERT_EQ(HttpTransport_Active(), 0);
  // Each load raises its Image Loaded event, as a failure.
  const auto events = test_async::DrainAsyncEvents({"id", "status"});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].values.at("id"), std::to_string(s));
  EXPECT_EQ(events[0].values.at("status"), "-1");
  EXPECT_EQ(events[1].values.at("id"), std::to_string(b));
  EXPECT_EQ(events[1].values.at("status"), "-1");
  // A failed load leaves the slot in place with no frames. The sprite exists but has nothing to
  // draw, unlike a failed load from a file, which takes no slot.
  EXPECT_EQ(N("sprite_exists", {Num(s)}), 1);
  EXPECT_EQ(N("sprite_get_number", {Num(s)}), 0);
}

// The reply's body fills the slot only when it came with status 200 and
// decodes; each reply raises its event either way.
TEST_F(ResourceSprites, AWebReplyFillsTheSlotOnlyWithStatus200AndAnImage) {
  std::vector<uint8_t> png;
  // These bytes serve twice: as the pixels of the 8 x 4 image, and, cut to their first 12, as a
  // body that is no PNG because it lacks the signature.
  std::vector<uint8_t> rgba(8 * 4 * 4, 255);
  ASSERT_TRUE(PNG_WriteRGBA(AppendBytes, &png, rgba.data(), 8, 4));
  HoldingServer holding;
  const std::string url = holding.Url("/a.png");
  // The 404 case sends a perfectly good PNG, so it is the status alone that keeps the slot empty.
  // The last case has status 200 but length 0; nothing is decoded, so no decoding message is
  // expected either.
  struct Case {
    const char* what;
    int status;
    const std::vector<uint8_t>& body;
    int length;
    int frames;
    bool decodeFailure;
  } cases[] = {
      {"a 404 page", 404, png, static_cast<int>(png.size()), 0, false},
      {"an image", 200, png, static_cast<int>(png.size()), 2, false},
      {"no image", 200, rgba, 12, 0, true},
      {"no body", 200, png, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case uses the same URL, so the decoding message would read the same in each. Searching
    // from this mark keeps a line of an earlier case from counting for a later one.
    const size_t mark = Log().size();
    const int s = static_cast<int>(N("sprite_add", {Str(url.c_str()), Num(2), Num(0), Num(0), Num(0), Num(0)}));
    const auto started = PendingRequests();
    // Just one request is open because the previous case's reply completed its own. The id found
    // here is what ties the reply below to the new sprite.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, url);
    httpResult(c.body.data(), c.status, "", started[0].second, c.length, url.c_str());
    const auto events = test_async::DrainAsyncEvents({"id", "status"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values.at("id"), std::to_string(s));
    // "status" says whether a body came, whatever the HTTP status.
    EXPECT_EQ(events[0].values.at("status"), c.length > 0 ? "0" : "-1");
    EXPECT_EQ(N("sprite_get_number", {Num(s)}), c.frames);
    if (c.frames > 0) {
      // The image is 8 wide and was asked for in 2 frames, so each is 4 wide.
      EXPECT_EQ(N("sprite_get_width", {Num(s)}), 4);
    }
    // The find is compared with the flag rather than just expected, so the cases without a
    // decoding failure also check that the message stays away.
    EXPECT_EQ(Log().find("Failed to decode data in Sprite_Add " + url + "\n", mark) != std::string::npos,
              c.decodeFailure);
  }
}

// With a transport the GET goes out and the slots stay empty until the
// replies; an image with status 200 fills the sprite and the background, and
// each reply raises one Image Loaded event with its map.
TEST_F(ResourceSprites, WebLoadsGoThroughTheTransportAndTheReplyFillsTheSlot) {
  HoldingServer holding;
  const std::string a = holding.Url("/a.png"), bUrl = holding.Url("/b.png");
  const int s = static_cast<int>(N("sprite_add", {Str(a.c_str()), Num(2), Num(0), Num(0), Num(0), Num(0)}));
  const int b = static_cast<int>(N("background_add", {Str(bUrl.c_str()), Num(0), Num(0)}));
  EXPECT_EQ(HttpTransport_Active(), 2);
  const auto started = PendingRequests();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].first, a);
  EXPECT_EQ(started[1].first, bUrl);
  EXPECT_TRUE(test_async::DrainAsyncEvents({"id"}).empty()) << "no reply yet";
  EXPECT_EQ(N("sprite_get_number", {Num(s)}), 0);

  std::vector<uint8_t> png;
  std::vector<uint8_t> rgba(8 * 4 * 4, 255);
  ASSERT_TRUE(PNG_WriteRGBA(AppendBytes, &png, rgba.data(), 8, 4));
  // Both replies carry the same image and differ only in status. The sprite gets its frames and
  // the background stays empty for that reason alone. Each reply is matched by the id taken from
  // the sorted list.
  httpResult(png.data(), 200, "", started[0].second, static_cast<int>(png.size()), started[0].first.c_str());
  httpResult(png.data(), 404, "", started[1].second, static_cast<int>(png.size()), started[1].first.c_str());
  const auto events = test_async::DrainAsyncEvents({"id", "status", "http_status"});
  ASSERT_EQ(events.size(), 2u);
  // The list raises the newer request first; each event carries its own reply.
  const bool spriteFirst = events[0].values.at("http_status") == "200";
  const test_async::RaisedEvent& sprite = events[spriteFirst ? 0 : 1];
  const test_async::RaisedEvent& background = events[spriteFirst ? 1 : 0];
  EXPECT_EQ(sprite.subtype, 60);
  EXPECT_EQ(sprite.values.at("id"), std::to_string(s));
  EXPECT_EQ(sprite.values.at("status"), "0");
  EXPECT_EQ(sprite.values.at("http_status"), "200");
  EXPECT_EQ(background.subtype, 60);
  EXPECT_EQ(background.values.at("id"), std::to_string(b));
  // A body came, so "status" is 0; "http_status" says it was a 404 page.
  EXPECT_EQ(background.values.at("status"), "0");
  EXPECT_EQ(background.values.at("http_status"), "404");
  EXPECT_EQ(N("sprite_get_number", {Num(s)}), 2);
  EXPECT_EQ(N("sprite_get_width", {Num(s)}), 4);
  EXPECT_EQ(N("background_get_width", {Num(b)}), 0) << "a 404 page is no image";
}

TEST_F(ResourceSprites, SurfaceCapturesMakeSpritesAndEmptySlots) {
  // No surface 77 has been made in this case. The call still answers with an id, and that sprite
  // exists with 0 frames; it does not answer -1.
  const int empty = static_cast<int>(N("sprite_create_from_surface",
                                       {Num(77), Num(0), Num(0), Num(8), Num(8), Num(0), Num(0), Num(0), Num(0)}));
  EXPECT_EQ(N("sprite_exists", {Num(empty)}), 1);
  EXPECT_EQ(N("sprite_get_number", {Num(empty)}), 0);
  // The arguments are x, y, width and height first and the origin (1, 2) last, which is where the
  // 8 x 4 size and the x offset of 1 below come from.
  const int screen = static_cast<int>(
      N("sprite_create_from_screen", {Num(0), Num(0), Num(8), Num(4), Num(0), Num(0), Num(1), Num(2)}));
  EXPECT_EQ(N("sprite_get_number", {Num(screen)}), 1);
  EXPECT_EQ(N("sprite_get_width", {Num(screen)}), 8);
  EXPECT_EQ(N("sprite_get_height", {Num(screen)}), 4);
  EXPECT_EQ(N("sprite_get_precise", {Num(screen)}), 1);
  EXPECT_EQ(N("sprite_get_preload", {Num(screen)}), 1);
  EXPECT_EQ(N("sprite_get_xoffset", {Num(screen)}), 1);
}

TEST_F(ResourceSprites, BackgroundsAreMadeCopiedSavedAndDeleted) {
  const int count = Background_Number();
  const int g = static_cast<int>(N("background_create_gradient", {Num(64), Num(32), Num(0xFF), Num(0xFF00), Num(0)}));
  EXPECT_EQ(Background_Number(), count + 1);
  EXPECT_EQ(N("background_get_width", {Num(g)}), 64);
  const int c = static_cast<int>(N("background_create_color", {Num(16), Num(16), Num(0x0000FF)}));
  EXPECT_EQ(N("background_get_preload", {Num(c)}), 1);
  Call(Fn("background_save"), {Num(c), Str("bg.png")});
  const display_test::Image saved = display_test::ReadSavedPNG("bg.png");
  EXPECT_EQ(saved.w, 16);
  // Pixel packs red into the lowest byte and alpha into the highest. The colour 0x0000FF is pure
  // red, and with full alpha it reads 0xFF0000FF.
  EXPECT_EQ(saved.Pixel(3, 3), 0xFF0000FFu);
  // A black source pixel clears the alpha of the pixel it covers.
  const int black = static_cast<int>(N("background_create_color", {Num(16), Num(16), Num(0)}));
  Call(Fn("background_set_alpha_from_background"), {Num(c), Num(black)});
  EXPECT_EQ(Background_Data(c)->GetBitmap()->GetData()->data[3], 0);
  Call(Fn("background_set_alpha_from_background"), {Num(c), Num(99)});
  // As with sprites, a capture from a surface that is not there still takes a slot. Such an empty
  // background has width 0, whereas a deleted one answers -1.
  const int empty = static_cast<int>(
      N("background_create_from_surface", {Num(77), Num(0), Num(0), Num(8), Num(8), Num(0), Num(0)}));
  EXPECT_EQ(N("background_exists", {Num(empty)}), 1);
  EXPECT_EQ(N("background_get_width", {Num(empty)}), 0);
  EXPECT_EQ(N("background_replace", {Num(99), Str("x.png"), Num(0), Num(0)}), 0);
  EXPECT_TRUE(errors_.Reported("Trying to replace non-existing background."));
  EXPECT_EQ(N("background_duplicate", {Num(-1)}), -1);
  EXPECT_TRUE(errors_.Reported("Trying to duplicate non-existing background."));
  EXPECT_EQ(N("background_delete", {Num(c)}), 1);
  EXPECT_EQ(N("background_get_width", {Num(c)}), -1);
  // A second delete of a background answers 0 and reports an error, where sprite_delete answers -1
  // for the same mistake.
  EXPECT_EQ(N("background_delete", {Num(c)}), 0);
  EXPECT_TRUE(errors_.Reported("Trying to delete non-existing background."));
  PutPNG("file.png", 6, 5);
  const int f = static_cast<int>(N("background_add", {Str("file.png"), Num(0), Num(0)}));
  EXPECT_EQ(N("background_get_height", {Num(f)}), 5);
  EXPECT_EQ(N("background_add", {Str("missing.png"), Num(0), Num(0)}), -1);
}

TEST_F(ResourceSprites, TrueTypeAndSpriteFontsAreAddedReplacedAndDeleted) {
  // The font lies outside the save area, so its path has to be on the whitelist before font_add is
  // called.
  AddToWhiteList(&g_pSaveWhitelist, kFontPath, false);
  const int f = static_cast<int>(N("font_add", {Str(kFontPath), Num(14), Num(1), Num(0), Num(-5), Num(300)}));
  EXPECT_EQ(TextOf(Call(Fn("font_get_fontname"), {Num(f)})), kFontPath);
  EXPECT_EQ(N("font_get_size", {Num(f)}), 14);
  EXPECT_EQ(N("font_get_bold", {Num(f)}), 1);
  // The range asked for was -5 to 300; it is held to 0 to 255, as the two checks show.
  EXPECT_EQ(N("font_get_first", {Num(f)}), 0);
  EXPECT_EQ(N("font_get_last", {Num(f)}), 255);
  // Its glyphs come from the cache, rendered when first looked up.
  CFontZU* font = Font_Data(f);
  ASSERT_NE(font->m_cache, nullptr);
  const QXGlyph2* a = font->GetGlyph('A');
  ASSERT_NE(a, nullptr);
  // Looking the glyph up is what places it on the cache's texture, so a position of 0 or more
  // shows that it has been rendered.
  EXPECT_GE(a->x, 0);
  // A file that exists nowhere still gives a font, with its console line.
  const int missing = static_cast<int>(N("font_add", {Str("nowhere.ttf"), Num(12), Num(0), Num(0), Num(32), Num(127)}));
  EXPECT_EQ(N("font_exists", {Num(missing)}), 1);
  EXPECT_NE(Log().find("FreeType :: unable to find font file nowhere.ttf\n"), std::string::npos);
  Call(Fn("font_add_enable_aa"), {Num(0)});
  EXPECT_EQ(N("font_add_get_enable_aa", {}), 0);
  Call(Fn("font_set_dynamic_texture_size"), {Num(256)});
  EXPECT_EQ(N("font_get_dynamic_texture_size", {}), 256);

  // 260 columns in 26 frames give letters 10 wide. Mapped from code 65, they run from 'A' to 'Z'
  // at 90, so looking up 'Z' reaches the last frame.
  const int s = AddStrip("glyphs.png", 260, 8, 26);
  const int sf = static_cast<int>(N("font_add_sprite", {Num(s), Num(65), Num(0), Num(2)}));
  const QXGlyph2* z = Font_Data(sf)->GetGlyph('Z');
  ASSERT_NE(z, nullptr);
  // The advance is the frame's width plus the separation asked for: 10 + 2 = 12.
  EXPECT_EQ(z->shift, 12);
  EXPECT_EQ(N("font_add_sprite", {Num(999), Num(65), Num(0), Num(2)}), -1);
  EXPECT_TRUE(errors_.Reported("Trying to create font from non-existing sprite."));
  // The source sprite is missing, so the font is left in its slot. The next call can still replace
  // it, this time from a list of characters instead of a first code.
  EXPECT_EQ(N("font_replace_sprite", {Num(f), Num(999), Num(65), Num(0), Num(0)}), 0);
  EXPECT_TRUE(errors_.Reported("Trying to replace font from non-existing sprite."));
  EXPECT_EQ(N("font_replace_sprite_ext", {Num(f), Num(s), Str("ab"), Num(1), Num(0)}), 1);
  EXPECT_EQ(N("font_delete", {Num(f)}), 1);
  // After the delete the size answers 0 but the first character answers -1, so the queries do not
  // share one value for a font that is gone.
  EXPECT_EQ(N("font_get_size", {Num(f)}), 0);
  EXPECT_EQ(N("font_get_first", {Num(f)}), -1);
  EXPECT_EQ(N("font_delete", {Num(f)}), 0);
  EXPECT_TRUE(errors_.Reported("Trying to delete non-existing font."));
}

namespace {
// An 8 x 8 PNG all of the colour (200, 40, 90); empty when it cannot be written.
std::vector<uint8_t> OneColourPng() {
  // The function returns a value, so it cannot use a fatal assertion itself. It hands back an
  // empty vector on failure, and its callers assert that the result is not empty.
  std::vector<uint8_t> rgba(8 * 8 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 200;
    rgba[i + 1] = 40;
    rgba[i + 2] = 90;
    rgba[i + 3] = 255;
  }
  std::vector<uint8_t> png;
  if (!PNG_WriteRGBA(AppendBytes, &png, rgba.data(), 8, 8)) png.clear();
  return png;
}
}  // namespace

TEST_F(ResourceSprites, FilesThatGiveNoImageOrFontAnswerMinusOneAndSaySo) {
  // The good ones first: an 8 x 8 PNG of one colour and a copy of DejaVuSans.
  const std::vector<uint8_t> png = OneColourPng();
  ASSERT_FALSE(png.empty());
  std::ifstream in(kFontPath, std::ios::binary);
  const std::vector<uint8_t> ttf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // If the font is not installed, the stream yields no bytes and the case stops here instead of
  // failing later for an unclear reason.
  ASSERT_GT(ttf.size(), 1000u);
  ASSERT_TRUE(LoadSave::WriteFile("good.png", png.data(), static_cast<int>(png.size())));
  ASSERT_TRUE(LoadSave::WriteFile("good.ttf", ttf.data(), static_cast<int>(ttf.size())));

  const int background = static_cast<int>(N("background_add", {Str("good.png"), Num(0), Num(0)}));
  const int font = static_cast<int>(N("font_add", {Str("good.ttf"), Num(20), Num(0), Num(0), Num(32), Num(127)}));
  ASSERT_GE(background, 0);
  ASSERT_GE(font, 0);
  ClearTo(0);
  // Without interpolation a pixel inside the image has exactly the colour of its texel, so the
  // comparison need not allow for blending at the edges.
  GR_D3D_Set_Texture_Interpolation(false);
  Background_Data(background)->DrawSimple(8, 8);
  // Drawn at (8, 8), the image covers 8 to 15 both ways. (11, 11) lies inside it, while (4, 4)
  // still has the black of the clear.
  EXPECT_TRUE(IsColour(11, 11, 200, 40, 90));
  EXPECT_TRUE(IsColour(4, 4, 0, 0, 0));
  const unsigned short text[] = {'H', 0};
  Font_Data(font)->Draw_String(30, 20, text, 0xFFFFFF, 1.0f);
  int lit = 0;
  // Bright pixels are counted in the 30 x 30 area right and below the drawing position. The low
  // limit of 20 proves that a letter was drawn without fixing its exact shape.
  for (int y = 20; y < 50; ++y)
    for (int x = 30; x < 60; ++x) lit += Pixel(x, y).r > 200 ? 1 : 0;
  EXPECT_GT(lit, 20);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The files fail in different ways: nothing at all, an image that starts correctly and breaks
  // off, a font that does the same, and plain text. Each is offered to all three built-ins, so an
  // intact file type for one is also the wrong type for another.
  const Case cases[] = {
      {"empty.png", {}},
      {"cut.png", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
      {"cut.ttf", std::vector<uint8_t>(ttf.begin(), ttf.begin() + 2000)},
      {"words.txt", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e', '\n'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(LoadSave::WriteFile(c.name, c.bytes.data(), static_cast<int>(c.bytes.size())));
    const int backgrounds = Background_Number(), fonts = Font_Number(), sprites = Sprite_Number();
    const size_t mark = Log().size();
    EXPECT_EQ(N("sprite_add", {Str(c.name), Num(1), Num(0), Num(0), Num(0), Num(0)}), -1);
    EXPECT_EQ(N("background_add", {Str(c.name), Num(0), Num(0)}), -1);
    EXPECT_EQ(N("font_add", {Str(c.name), Num(12), Num(0), Num(0), Num(32), Num(127)}), -1);
    // No slot is taken, and each refusal is said in the same words.
    EXPECT_EQ(Background_Number(), backgrounds);
    EXPECT_EQ(Font_Number(), fonts);
    EXPECT_EQ(Sprite_Number(), sprites);
    const std::string image = std::string("No image could be read from ") + c.name + "\n";
    const std::string log = Log().substr(mark);
    const size_t first = log.find(image);
    EXPECT_NE(first, std::string::npos) << log;
    // sprite_add and background_add each print this line, so it must occur twice. The second
    // search starts one character past the first hit so that it cannot find the same line again.
    EXPECT_NE(log.find(image, first + 1), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("No font could be read from ") + c.name + "\n"), std::string::npos) << log;
  }
}

TEST_F(ResourceSprites, ReplacingFromFilesThatGiveNoImageAnswersZeroAndKeepsWhatWasThere) {
  // An 8 x 8 PNG of one colour as the background and the sprite.
  const std::vector<uint8_t> png = OneColourPng();
  ASSERT_FALSE(png.empty());
  ASSERT_TRUE(LoadSave::WriteFile("good.png", png.data(), static_cast<int>(png.size())));
  const int background = static_cast<int>(N("background_add", {Str("good.png"), Num(0), Num(0)}));
  const int sprite = static_cast<int>(N("sprite_add", {Str("good.png"), Num(1), Num(0), Num(0), Num(0), Num(0)}));
  ASSERT_GE(background, 0);
  ASSERT_GE(sprite, 0);
  // The object and its texture id are kept from before the failed replaces. Finding both unchanged
  // later shows that nothing was freed and rebuilt on the way to the refusal.
  const CBackground* b = Background_Data(background);
  const int texture = b->m_texture;
  ASSERT_GE(texture, 0);
  // Added and deleted at once to get the id of an empty slot, which the direct calls near the end
  // try to fill from bad files.
  const int gone = static_cast<int>(N("background_add", {Str("good.png"), Num(0), Num(0)}));
  ASSERT_TRUE(Background_Delete(gone));
  GR_D3D_Set_Texture_Interpolation(false);

  struct File {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const File files[] = {
      {"empty.png", {}},
      {"cut.png", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
      {"words.txt", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e', '\n'}},
  };
  for (const File& f : files)
    ASSERT_TRUE(LoadSave::WriteFile(f.name, f.bytes.data(), static_cast<int>(f.bytes.size())));
  // Each replace in the layout of the file version that has it.
  struct Replace {
    // Says under which registered version the row's argument layout is valid. The loop below skips
    // rows of the other version, since both versions have a background_replace but the older one
    // takes one more argument.
    int version;
    const char* function;
    std::function<double(const char*)> call;
  };
  // The lambdas hold the two ids by reference, so the rows are usable only while those locals
  // live, which is the whole case.
  const Replace calls[] = {
      {800, "background_replace",
       [&](const char* file) { return N("background_replace", {Num(background), Str(file), Num(0), Num(0)}); }},
      {800, "sprite_replace",
       [&](const char* file) {
         return N("sprite_replace", {Num(sprite), Str(file), Num(1), Num(0), Num(0), Num(0), Num(0)});
       }},
      {799, "background_replace",
       [&](const char* file) {
         return N("background_replace", {Num(background), Str(file), Num(0), Num(0), Num(1)});
       }},
      {799, "background_replace_alpha",
       [&](const char* file) { return N("background_replace_alpha", {Num(background), Str(file), Num(1)}); }},
  };
  for (int version : {800, 799}) {
    // The functions are registered afresh for each version, but the background and the sprite stay
    // loaded. The pass for 799 thus works on the very resources that the pass for 800 failed to
    // replace.
    FINALIZE_Code_Function();
    g_fileVersion = version;
    InitResourceFunctions();
    for (const File& f : files)
      for (const Replace& c : calls) {
        if (c.version != version) continue;
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(version) + " " + f.name);
        const size_t mark = Log().size();
        EXPECT_EQ(c.call(f.name), 0);
        const std::string log = Log().substr(mark);
        EXPECT_NE(log.find(std::string("No image could be read from ") + f.name + "\n"), std::string::npos) << log;
        // The background keeps its size and its texture, and still draws.
        EXPECT_EQ(Background_Data(background), b);
        EXPECT_EQ(N("background_get_width", {Num(background)}), 8);
        EXPECT_EQ(N("background_get_height", {Num(background)}), 8);
        EXPECT_EQ(b->m_texture, texture);
        ClearTo(0);
        Background_Data(background)->DrawSimple(8, 8);
        EXPECT_TRUE(IsColour(11, 11, 200, 40, 90));
        EXPECT_EQ(N("sprite_get_width", {Num(sprite)}), 8);
        EXPECT_EQ(N("sprite_get_number", {Num(sprite)}), 1);
      }
  }
  // A deleted slot replaced from such a file stays deleted.
  EXPECT_FALSE(Background_Replace(gone, "cut.png", false, false, true));
  EXPECT_FALSE(Background_Replace_Alpha(gone, "words.txt", true));
  EXPECT_FALSE(Background_Exists(gone));
  // A file that gives an image still replaces.
  PutPNG("wide.png", 12, 6);
  // The loop ended with version 799, so the older layout with its extra argument is the one in
  // force here.
  EXPECT_EQ(N("background_replace", {Num(background), Str("wide.png"), Num(0), Num(0), Num(1)}), 1);
  EXPECT_EQ(N("background_get_width", {Num(background)}), 12);
  EXPECT_EQ(N("background_replace_alpha", {Num(background), Str("good.png"), Num(1)}), 1);
  EXPECT_EQ(N("background_get_width", {Num(background)}), 8);
}

TEST_F(ResourceSprites, DataFileSpritesAreDuplicatedBeforePixelWork) {
  spritetest::SpriteFile file;
  file.pages.push_back(datafile::PNGPage(spritetest::TestPage(), 8, 8));
  file.entries.push_back(datafile::WholeImageEntry(0, 0, 4, 4, 0));  // quadrants
  file.entries.push_back(datafile::WholeImageEntry(4, 0, 4, 4, 0));  // yellow
  // The list {0, 1} names the page entries that become frames 0 and 1, so the entries have to be
  // added in that order for the colours checked below.
  file.AddSprite(spritetest::Record("spr_quads", 4, 4, 0, 0), {0, 1});
  ASSERT_TRUE(file.Load());
  const int data = Sprite_Find("spr_quads");
  ASSERT_GE(data, 0);
  const int run = AddStrip("run.png", 8, 4, 2);
  Call(Fn("sprite_merge"), {Num(data), Num(run)});
  EXPECT_TRUE(errors_.Reported("sprite_merge() requires the destination sprite to have been duplicated"));
  // The refused merge changed nothing: a sprite from the data file keeps its 2 frames until it has
  // been duplicated.
  EXPECT_EQ(N("sprite_get_number", {Num(data)}), 2);
  Call(Fn("sprite_set_alpha_from_sprite"), {Num(run), Num(data)});
  EXPECT_TRUE(errors_.Reported("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated"));
  // The copy reads its frames back from the page and keeps them.
  const int copy = static_cast<int>(N("sprite_duplicate", {Num(data)}));
  const CSprite* c = Sprite_Data(copy);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->KeepsFrameBitmaps());
  ASSERT_EQ(c->m_numBitmaps, 2);
  const uint8_t* px = c->m_ppBitmaps[0]->GetData()->data;
  // The four bytes are put together with red lowest. Alpha is widened to unsigned before its
  // shift, because 255 << 24 does not fit a signed int.
  EXPECT_EQ(px[0] | (px[1] << 8) | (px[2] << 16) | (static_cast<uint32_t>(px[3]) << 24), spritetest::kRed);
  const uint8_t* yellow = c->m_ppBitmaps[1]->GetData()->data;
  EXPECT_EQ(yellow[0] | (yellow[1] << 8) | (yellow[2] << 16) | (static_cast<uint32_t>(yellow[3]) << 24),
            spritetest::kYellow);
  EXPECT_TRUE(c->m_maskCreated);
  Call(Fn("sprite_merge"), {Num(copy), Num(run)});
  // The copy holds its own bitmaps, so the same merge that was refused for the original now goes
  // through: 2 + 2 = 4 frames.
  EXPECT_EQ(N("sprite_get_number", {Num(copy)}), 4);
}

// A frame kept at half size on its page (2 x 2 pixels drawn as 4 x 4) is read
// back at the page's size; the copy's entry draws it at the frame's size.
TEST_F(ResourceSprites, ACopyOfAReducedPageSpriteKeepsItsDrawnSize) {
  spritetest::SpriteFile file;
  file.pages.push_back(datafile::PNGPage(spritetest::TestPage(), 8, 8));
  datafile::PageEntry half = datafile::WholeImageEntry(0, 0, 2, 2, 0);
  // Only the width and height on the page stay at 2. The crop and original sizes are raised to 4,
  // so each page pixel is drawn as 2 x 2.
  half.cropWidth = half.cropHeight = half.originalWidth = half.originalHeight = 4;
  file.entries.push_back(half);
  file.AddSprite(spritetest::Record("spr_half", 4, 4, 0, 0), {0});
  ASSERT_TRUE(file.Load());
  const int copy = static_cast<int>(N("sprite_duplicate", {Num(Sprite_Find("spr_half"))}));
  const CSprite* c = Sprite_Data(copy);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->m_numBitmaps, 1);
  EXPECT_EQ(c->m_ppBitmaps[0]->GetWidth(), 2);
  ASSERT_NE(c->m_ppTPE, nullptr);
  const QXTPageEntry* e = c->m_ppTPE[0];
  // The copy's entry keeps both sizes: 2 for the pixels it holds and 4 for the area drawn. Were
  // the drawn size taken from the bitmap, the copy would appear at half size.
  EXPECT_EQ(e->w, 2);
  EXPECT_EQ(e->CropWidth, 4);
  EXPECT_EQ(e->CropHeight, 4);
  EXPECT_EQ(e->ow, 4);
  EXPECT_EQ(e->oh, 4);
  EXPECT_TRUE(c->m_maskCreated);
}

TEST_F(ResourceSprites, MergingIntoAnEmptySpriteIsToldAndStillAppends) {
  const int run = AddStrip("run.png", 8, 4, 2);
  const int empty = Sprite_AddEmpty();
  Call(Fn("sprite_merge"), {Num(empty), Num(run)});
  // The report does not stop the merge here. A data file sprite gets the same message but keeps
  // its frames as they were, so the message alone does not tell whether anything was appended.
  EXPECT_TRUE(errors_.Reported("sprite_merge() requires the destination sprite to have been duplicated"));
  EXPECT_FALSE(errors_.Reported("sprite_merge() requires the source sprite to have been duplicated"));
  EXPECT_EQ(N("sprite_get_number", {Num(empty)}), 2);
  // The empty sprite has no size of its own to stretch to, so it ends up with the 4-wide frames of
  // the source.
  EXPECT_EQ(N("sprite_get_width", {Num(empty)}), 4);
}

TEST_F(ResourceSprites, ReplacedSpritesKeepTheirSlotAndTheOlderLayoutReadsItsFlags) {
  const int s = AddStrip("first.png", 8, 8, 1);
  PutPNG("second.png", 12, 6);
  // 12 columns in 3 frames give a width of 4. The last two arguments are the origin (1, 2), which
  // is why the y offset reads 2 below.
  EXPECT_EQ(N("sprite_replace", {Num(s), Str("second.png"), Num(3), Num(0), Num(0), Num(1), Num(2)}), 1);
  EXPECT_EQ(N("sprite_get_number", {Num(s)}), 3);
  EXPECT_EQ(N("sprite_get_width", {Num(s)}), 4);
  EXPECT_EQ(N("sprite_get_yoffset", {Num(s)}), 2);
  EXPECT_EQ(Sprite_Find(Sprite_Name(s)), s);
  EXPECT_EQ(N("sprite_replace", {Num(s), Str("missing.png"), Num(1), Num(0), Num(0), Num(0), Num(0)}), 0);
  // The two failures answer differently: 0 when the file is missing and -1 when the id has no
  // sprite.
  EXPECT_EQ(N("sprite_replace", {Num(s + 50), Str("second.png"), Num(1), Num(0), Num(0), Num(0), Num(0)}), -1);
  // Older layout: (file, frames, precise, transparent, smooth, preload, x, y).
  FINALIZE_Code_Function();
  g_fileVersion = 799;
  InitResourceFunctions();
  // Read in the older order, this is 2 frames, not precise, transparent, smooth, not preloaded,
  // origin (5, 1). 12 / 2 gives the width of 6 checked below.
  const int old = static_cast<int>(
      N("sprite_add", {Str("second.png"), Num(2), Num(0), Num(1), Num(1), Num(0), Num(5), Num(1)}));
  EXPECT_EQ(N("sprite_get_precise", {Num(old)}), 0);
  EXPECT_EQ(N("sprite_get_transparent", {Num(old)}), 1);
  EXPECT_EQ(N("sprite_get_smooth", {Num(old)}), 1);
  EXPECT_EQ(N("sprite_get_xoffset", {Num(old)}), 5);
  EXPECT_EQ(N("sprite_get_width", {Num(old)}), 6);
  EXPECT_EQ(N("sprite_replace_alpha", {Num(old), Str("first.png"), Num(1), Num(0), Num(0), Num(0), Num(0)}), -1);
  // The width goes from 6 to the 8 of first.png, which shows that the sprite was replaced although
  // the call answered -1.
  EXPECT_EQ(N("sprite_get_width", {Num(old)}), 8);
  g_fileVersion = 800;
}
