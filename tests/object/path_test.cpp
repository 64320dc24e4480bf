// path_test.cpp -- paths: the straight and smoothed polylines with their
// length and time, positions along them, edits and transforms, the registry,
// the "PATH" chunk written and read back, and instances following a real
// path with each end action.
#include "engine/object/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/object/instance_world.h"
#include "tests/object/object_test_support.h"
#include "tests/support/script_errors.h"
#include "tools/datafile/path_writer.h"

namespace {

void AddPoints(CPath& p, std::initializer_list<PathPoint> points) {
  for (const PathPoint& q : points) p.AddPoint(q.x, q.y, q.speed);
}

// The points form a 30-40-50 right triangle. While the path is closed the first point is repeated
// at the end, so three points give four internal ones and the length includes the 50 back to the
// start. With every speed at 100 the time equals the length.
TEST(Path, StraightPolylineClosesBackToTheFirstPoint) {
  CPath p;
  AddPoints(p, {{0, 0, 100}, {30, 0, 100}, {30, 40, 100}});
  EXPECT_TRUE(p.GetClosed());  // a new path is closed
  EXPECT_EQ(p.GetInternalCount(), 4);
  EXPECT_FLOAT_EQ(p.GetPathLength(), 30 + 40 + 50);
  EXPECT_FLOAT_EQ(p.GetPathTime(), p.GetPathLength());
  p.SetClosed(false);
  EXPECT_EQ(p.GetInternalCount(), 3);
  EXPECT_FLOAT_EQ(p.GetPathLength(), 70);
  EXPECT_EQ(p.GetCount(), 3);
}

TEST(Path, TimeScalesWithTheSegmentSpeeds) {
  CPath p;
  p.SetClosed(false);
  AddPoints(p, {{0, 0, 50}, {100, 0, 50}});
  EXPECT_FLOAT_EQ(p.GetPathTime(), 200);
  p.ChangePoint(1, 100, 0, 150);  // mean speed 100 %
  EXPECT_FLOAT_EQ(p.GetPathTime(), 100);
  // Both ends have to be 0 for this: after the first change the mean speed is still 75 and the
  // time finite. With a mean of 0 the result is infinity, which callers of GetPathTime must
  // expect.
  p.ChangePoint(0, 0, 0, 0);
  p.ChangePoint(1, 100, 0, 0);
  EXPECT_TRUE(std::isinf(p.GetPathTime()));
}

TEST(Path, SmoothPathsSubdivideUpToTheirPrecision) {
  CPath p;
  p.SetClosed(false);
  p.SetKind(1);
  AddPoints(p, {{0, 0, 100}, {200, 0, 100}, {200, 200, 100}});
  p.SetPrecision(0);
  // The middle point only bends the curve. Without subdivision the path goes straight from (0, 0)
  // to (200, 200), and the corner at (200, 0) does not appear.
  ASSERT_EQ(p.GetInternalCount(), 2);  // first and last point only
  EXPECT_FLOAT_EQ(p.GetInternal()[1].x, 200);
  EXPECT_FLOAT_EQ(p.GetInternal()[1].y, 200);
  p.SetPrecision(8);
  // The 2 taken off are the exact first and last points that an open path puts around its curve
  // points, so n + 1 is the last index below.
  const int n = p.GetInternalCount() - 2;  // one piece, at most 255 points
  EXPECT_GT(n, 8);
  EXPECT_LE(n, 255);
  // The curve stays between the straight corners and starts and ends exactly.
  EXPECT_FLOAT_EQ(p.GetInternal()[0].x, 0);
  EXPECT_FLOAT_EQ(p.GetInternal()[n + 1].y, 200);
  // The curve is pulled towards the corner without reaching it, so its length lies between the
  // direct line, about 283, and the 400 along the two straight sides.
  EXPECT_LT(p.GetPathLength(), 400);
  EXPECT_GT(p.GetPathLength(), 200 * std::sqrt(2.0f));
  // A single point gives two equal points; closed with precision 0 nothing.
  CPath one;
  one.SetClosed(false);
  one.SetKind(1);
  one.AddPoint(5, 5, 100);
  EXPECT_EQ(one.GetInternalCount(), 2);
  p.SetClosed(true);
  p.SetPrecision(0);
  EXPECT_EQ(p.GetInternalCount(), 0);
  EXPECT_FLOAT_EQ(p.GetPathLength(), 0);
}

TEST(Path, SettersClampKindAndPrecision) {
  CPath p;
  struct Case {
    int in, precision;
  } cases[] = {{12, 8}, {-3, 0}, {5, 5}, {8, 8}, {0, 0}};
  for (const Case& c : cases) {
    p.SetPrecision(c.in);
    EXPECT_EQ(p.GetPrecision(), c.precision) << c.in;
  }
  // Unlike the precision, a kind out of range does not go to the nearest valid value: 5 becomes 0
  // and not 1.
  p.SetKind(5);
  EXPECT_EQ(p.GetKind(), 0);
  p.SetKind(1);
  EXPECT_EQ(p.GetKind(), 1);
}

TEST(Path, PositionClampsTheFractionAndInterpolatesSpeed) {
  CPath empty;
  float x = -1, y = -1, s = -1;
  empty.GetPosition(0.5f, &x, &y, &s);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(s, 100);

  CPath p;
  p.SetClosed(false);
  AddPoints(p, {{0, 0, 100}, {100, 0, 200}, {100, 100, 100}});
  EXPECT_FLOAT_EQ(p.XPosition(-0.5f), p.XPosition(0));
  EXPECT_FLOAT_EQ(p.YPosition(2), 100);
  // The path is 200 long, so a quarter is 50 units, halfway along the first segment, and the speed
  // is halfway from 100 to 200. Three quarters lies 50 into the second segment, and one half falls
  // on the corner with that point's own speed.
  EXPECT_FLOAT_EQ(p.XPosition(0.25f), 50);
  EXPECT_FLOAT_EQ(p.Speed(0.25f), 150);
  EXPECT_FLOAT_EQ(p.XPosition(0.75f), 100);
  EXPECT_FLOAT_EQ(p.YPosition(0.75f), 50);
  EXPECT_FLOAT_EQ(p.Speed(0.5f), 200);
}

TEST(Path, PointEditsIgnoreIndicesOutsideThePoints) {
  CPath p;
  p.SetClosed(false);
  EXPECT_EQ(p.AddPoint(1, 1, 100), 0);
  EXPECT_EQ(p.AddPoint(3, 3, 100), 1);
  p.InsertPoint(2, 9, 9, 100);  // at the count: appends
  p.InsertPoint(4, 7, 7, 100);  // past it: nothing
  p.InsertPoint(0, 0, 0, 100);
  ASSERT_EQ(p.GetCount(), 4);
  EXPECT_FLOAT_EQ(p.GetPoint(0).x, 0);
  EXPECT_FLOAT_EQ(p.GetPoint(3).x, 9);
  // Index 4 equals the count here, which InsertPoint would accept but ChangePoint ignores. Of the
  // two deletes only the one at index 1 takes effect and removes (1, 1).
  p.ChangePoint(4, 5, 5, 5);
  p.DeletePoint(-1);
  p.DeletePoint(1);
  ASSERT_EQ(p.GetCount(), 3);
  EXPECT_FLOAT_EQ(p.GetPoint(1).x, 3);
  PathPoint fallback = p.GetPoint(3);
  EXPECT_EQ(fallback.x, 0);
  EXPECT_EQ(fallback.speed, 1);
  EXPECT_EQ(p.GetInternalCount(), 3);  // every edit recomputed
}

TEST(Path, TransformsWorkAboutTheCentreAndKeepSpeeds) {
  CPath p;
  p.SetClosed(false);
  AddPoints(p, {{100, 10, 50}, {300, 30, 70}});
  // The centre is (200, 20), so Mirror takes x to 400 - x and Flip takes y to 40 - y.
  p.Mirror();
  EXPECT_FLOAT_EQ(p.GetPoint(0).x, 300);
  EXPECT_FLOAT_EQ(p.GetPoint(0).y, 10);
  EXPECT_FLOAT_EQ(p.GetPoint(0).speed, 50);
  p.Flip();
  EXPECT_FLOAT_EQ(p.GetPoint(0).y, 30);
  // Speeds travel with their points, so the first point now has the 70 given to the last one.
  p.Reverse();
  EXPECT_FLOAT_EQ(p.GetPoint(0).x, 100);
  EXPECT_FLOAT_EQ(p.GetPoint(0).speed, 70);
  p.Reverse();
  EXPECT_FLOAT_EQ(p.GetPoint(0).x, 300);
  p.Shift(-200, -20);  // (100, 10) and (-100, -10): centre (0, 0)
  p.Rotate(90);        // anticlockwise on screen: (x, y) -> (y, -x)
  EXPECT_NEAR(p.GetPoint(0).x, 10, 1e-4);
  EXPECT_NEAR(p.GetPoint(0).y, -100, 1e-4);
  p.Scale(2, 3);
  EXPECT_NEAR(p.GetPoint(0).x, 20, 1e-4);
  EXPECT_NEAR(p.GetPoint(0).y, -300, 1e-3);
  EXPECT_FLOAT_EQ(p.GetPoint(1).speed, 70);
}

TEST(Path, AppendAndAssignCopyPoints) {
  CPath a, b;
  AddPoints(a, {{0, 0, 100}, {10, 0, 100}});
  b.SetKind(1);
  b.SetPrecision(2);
  b.SetClosed(false);
  b.AddPoint(50, 50, 100);
  // The number of points to copy must be fixed before the first is added, or the copy would chase
  // its own growing end.
  a.Append(&a);  // appending itself doubles its points
  EXPECT_EQ(a.GetCount(), 4);
  a.Append(&b);
  EXPECT_EQ(a.GetCount(), 5);
  EXPECT_EQ(a.GetKind(), 0);
  a.Assign(&b);
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.GetKind(), 1);
  EXPECT_EQ(a.GetPrecision(), 2);
  EXPECT_FALSE(a.GetClosed());
}

class PathRegistry : public test_errors::ScriptErrors {
 protected:
  void SetUp() override {
    ScriptErrors::SetUp();
    INITIALIZE_Path();
    // LoadGameData hands a PATH chunk to the registry only once this has run, so it must come
    // before Load. TearDown clears the registration for later cases.
    Path_Register();
  }
  void TearDown() override {
    Path_Quit();
    ChunkDispatch_Clear();
    ScriptErrors::TearDown();
  }
  bool Load(const std::vector<datafile::PathRecord>& paths) {
    datafile::DataFileWriter w;
    datafile::WritePaths(w, paths);
    image = w.Finish();
    return LoadGameData(image.data(), static_cast<int64_t>(image.size()));
  }
  std::vector<uint8_t> image;
};

std::vector<datafile::PathRecord> ThreePaths() {
  datafile::PathRecord line;
  line.name = "pth_line";
  line.closed = 0;
  line.precision = 3;
  line.points = {{0, 0, 100}, {64, 0, 50}};
  datafile::PathRecord empty;
  empty.empty = true;
  datafile::PathRecord curve;
  curve.name = "pth_curve";
  curve.kind = 1;
  curve.precision = 1000;  // beyond what the smoothing handles
  curve.points = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}};
  return {line, empty, curve};
}

TEST_F(PathRegistry, ChunkRoundTripKeepsEveryField) {
  ASSERT_TRUE(Load(ThreePaths()));
  ASSERT_EQ(Path_Number(), 3);
  EXPECT_FALSE(Path_Exists(1));
  EXPECT_STREQ(Path_Name(1), "<undefined>");
  EXPECT_STREQ(Path_Name(2), "pth_curve");
  EXPECT_EQ(Path_Find("pth_line"), 0);
  EXPECT_EQ(Path_Find("PTH_LINE"), -1);
  CPath* line = Path_Data(0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetCount(), 2);
  EXPECT_FALSE(line->GetClosed());
  EXPECT_EQ(line->GetPrecision(), 3);
  EXPECT_FLOAT_EQ(line->GetPoint(1).speed, 50);
  EXPECT_FLOAT_EQ(line->GetPathLength(), 64);
  CPath* curve = Path_Data(2);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->GetKind(), 1);
  EXPECT_TRUE(curve->GetClosed());
  // A stored precision past the handled range is clamped on load.
  EXPECT_EQ(curve->GetPrecision(), PATH_MAX_PRECISION);
  // Four closed points make four curve pieces of at most 255 points each, plus one point that
  // closes the loop.
  EXPECT_LE(curve->GetInternalCount(), 4 * 255 + 1);
}

TEST_F(PathRegistry, TruncatedRecordFailsTheLoad) {
  datafile::PathRecord p;
  p.name = "pth";
  p.points = {{0, 0, 100}, {1, 1, 100}};
  datafile::DataFileWriter w;
  datafile::WritePaths(w, {p});
  image = w.Finish();
  // The point count claims more points than the file holds.
  for (size_t at = 8; at + 8 <= image.size();) {
    uint32_t length;
    memcpy(&length, &image[at + 4], 4);
    if (memcmp(&image[at], "PATH", 4) == 0) {
      // The chunk's data begins 8 bytes in with the path count, followed by the file offset of
      // each record. The point count is the fifth 4 byte field of a record, hence the 16.
      uint32_t record;
      memcpy(&record, &image[at + 12], 4);
      uint32_t huge = 0x10000000;
      memcpy(&image[record + 16], &huge, 4);
      break;
    }
    at += 8 + length;
  }
  EXPECT_FALSE(LoadGameData(image.data(), static_cast<int64_t>(image.size())));
  EXPECT_EQ(Path_Number(), 0);
}

TEST_F(PathRegistry, AddDeleteDuplicateAndAssign) {
  ASSERT_TRUE(Load(ThreePaths()));
  EXPECT_EQ(Path_Add(), 3);
  EXPECT_STREQ(Path_Name(3), "__newpath3");
  EXPECT_TRUE(Path_Delete(1 + 2));
  EXPECT_FALSE(Path_Delete(3));
  EXPECT_FALSE(Path_Exists(3));
  // Index 3 is not handed out again after the delete, so an old index does not come to mean the
  // new path.
  EXPECT_EQ(Path_Add(), 4);
  EXPECT_EQ(Path_Duplicate(1), -1);
  int copy = Path_Duplicate(0);
  EXPECT_EQ(copy, 5);
  EXPECT_STREQ(Path_Name(5), "__newpath5");
  EXPECT_FLOAT_EQ(Path_Data(5)->GetPathLength(), 64);

  EXPECT_FALSE(Path_Assign(0, 0));
  EXPECT_EQ(LastError(), "ERROR: Can not assign a path to itself!");
  EXPECT_FALSE(Path_Assign(0, 1));   // empty source
  EXPECT_FALSE(Path_Assign(99, 0));  // target out of range
  EXPECT_TRUE(Path_Assign(1, 2));    // an empty slot gets a path
  ASSERT_TRUE(Path_Exists(1));
  EXPECT_EQ(Path_Data(1)->GetCount(), 4);
  // Path_Assign copies no name, so looking up the source's name still finds the source.
  EXPECT_STREQ(Path_Name(1), "<undefined>");
  EXPECT_EQ(Path_Find("pth_curve"), 2);
}

// ---- instances following a real path through the path seam
struct Following : object_test::Fixture {
  void SetUp() override {
    Fixture::SetUp();
    INITIALIZE_Path();
    AddObject(0);
    path = Path_Add();
    CPath* p = Path_Data(path);
    p->SetClosed(false);
    p->AddPoint(0, 0, 100);
    p->AddPoint(100, 0, 100);
  }
  void TearDown() override {
    Path_Quit();
    Fixture::TearDown();
  }
  int path = -1;
};

TEST_F(Following, EachEndAction) {
  // At speed 30 each step covers 0.3 of the 100 long path: three steps reach 0.9 and the fourth
  // 1.2, which is 0.2 too far. Action 0 stops at 1.0 and drops the path, 1 begins again at 0.2, 2
  // does so with the path moved to where it ended, so x is 100 + 20, and 3 goes back to 1 - 0.2 =
  // 0.8 with the speed negated.
  struct Case {
    int action;
    int index;     // path index after passing the end
    float position;
    float x;       // instance x after the step
    float speed;
  } cases[] = {
      {0, -1, 1.0f, 100, 30},    // stop at the end
      {1, 0, 0.2f, 20, 30},      // restart from the start
      {2, 0, 0.2f, 120, 30},     // continue from where it ended
      {3, 0, 0.8f, 80, -30},     // reverse: turns back by the overshoot
  };
  for (const Case& c : cases) {
    CInstance* i = Make(0, 500, 500);
    // With false as the fifth argument the instance jumps from (500, 500) to the path's own start.
    i->Assign_Path(path, 30, 1, 0, false, c.action);
    ASSERT_EQ(i->m_pathIndex, path);
    EXPECT_FLOAT_EQ(i->m_x, 0);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(i->Adapt_Path()) << c.action;
    EXPECT_NEAR(i->m_x, 90, 1e-3);
    EXPECT_TRUE(i->Adapt_Path()) << c.action;
    EXPECT_EQ(i->m_pathIndex, c.index) << c.action;
    EXPECT_NEAR(i->m_pathPosition, c.position, 1e-4) << c.action;
    EXPECT_NEAR(i->m_x, c.x, 1e-3) << c.action;
    EXPECT_FLOAT_EQ(i->m_pathSpeed, c.speed) << c.action;
  }
}

TEST_F(Following, DeletedOrEmptyPathsCannotBeFollowed) {
  CInstance* i = Make(0, 5, 5);
  int empty = Path_Add();
  i->Assign_Path(empty, 1, 1, 0, false, 0);
  EXPECT_EQ(i->m_pathIndex, -1);
  i->Assign_Path(path, 1, 1, 0, true, 0);
  EXPECT_EQ(i->m_pathIndex, path);
  // The instance is still following the path when it is deleted. The next step must then report no
  // end and leave the position alone.
  Path_Delete(path);
  EXPECT_FALSE(i->Adapt_Path());
  EXPECT_FLOAT_EQ(i->m_x, 5);
}

}  // namespace
