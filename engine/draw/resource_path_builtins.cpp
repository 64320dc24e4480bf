// resource_path_builtins.cpp -- path resource built-ins: queries and
// positions along a path, and building, editing and reshaping paths at run
// time. A path index that names no path answers -1 (0 for the closed flag)
// and changes nothing.
#include "engine/core/error.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/draw/resource_builtins.h"
#include "engine/object/path.h"

namespace {

// The path index is the first argument of the calls that use this helper. The pointer may be null,
// so each of them tests it before touching the path.
CPath* PathArg(RValue* args) { return Path_Data(QXGetInt32(args, 0)); }

void F_PathExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, Path_Exists(QXGetInt32(args, 0)) ? 1 : 0);
}

// The index goes to Path_Name untested, so the text for an index without a path is whatever that
// function answers.
void F_PathGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  QXCreateString(&result, Path_Name(QXGetInt32(args, 0)));
}

// Field is a template argument, so each table row gets its own function with the plain built-in
// signature and no extra data to carry. kMissing is the answer when there is no path: the row for
// the closed flag passes 0, the other rows pass -1.
template <double (*Field)(const CPath&), int kMissing>
void F_PathGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CPath* p = PathArg(args);
  SetNumber(result, p != nullptr ? Field(*p) : kMissing);
}
// These adapters give members with different return types one signature, double (const CPath&),
// which F_PathGet needs for its template argument.
double Length(const CPath& p) { return p.GetPathLength(); }
double Kind(const CPath& p) { return p.GetKind(); }
double Closed(const CPath& p) { return p.GetClosed() ? 1 : 0; }
double Precision(const CPath& p) { return p.GetPrecision(); }
double Count(const CPath& p) { return p.GetCount(); }

// (path, n): a field of control point n; outside the points the fallback
// point answers.
template <double (*Field)(const PathPoint&)>
void F_PathGetPoint(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CPath* p = PathArg(args);
  const int n = QXGetInt32(args, 1);
  // n is handed to GetPoint as it came, negative or too large included. The -1.0 stands for a
  // missing path, but a real point can hold -1 as well, so a caller who needs to know must ask
  // path_exists first.
  SetNumber(result, p != nullptr ? Field(p->GetPoint(n)) : -1.0);
}
double PointX(const PathPoint& q) { return q.x; }
double PointY(const PathPoint& q) { return q.y; }
double PointSpeed(const PathPoint& q) { return q.speed; }

// (path, pos): a value at a position 0-1 along the path.
template <double (*At)(const CPath&, float)>
void F_PathAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CPath* p = PathArg(args);
  const float pos = QXGetFloat(args, 1);
  // pos is not clamped here, so values below 0 or above 1 reach the path's own functions
  // unchanged.
  SetNumber(result, p != nullptr ? At(*p, pos) : -1.0);
}
// Turns a position into a time by scaling the time of the whole path: with a GetPathTime of 80,
// position 0.25 answers 20. The position is widened first, so the product is not rounded to float.
double Time(const CPath& p, float t) { return static_cast<double>(t) * p.GetPathTime(); }
double X(const CPath& p, float t) { return p.XPosition(t); }
double Y(const CPath& p, float t) { return p.YPosition(t); }
double Speed(const CPath& p, float t) { return p.Speed(t); }

void F_PathSetKind(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* p = PathArg(args);
  const int kind = QXGetInt32(args, 1);
  // Kinds other than 1 are stored as 0, so both 2 and -1 give kind 0.
  if (p != nullptr) p->SetKind(kind == 1 ? 1 : 0);
}

void F_PathSetClosed(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* p = PathArg(args);
  // The argument is converted before the path is tested, so the conversion runs even when there is
  // no path to change. The other setters keep the same order.
  const bool closed = QXGetBool(args, 1);
  if (p != nullptr) p->SetClosed(closed);
}

void F_PathSetPrecision(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* p = PathArg(args);
  int precision = QXGetInt32(args, 1);
  // Clamps to the range 0 to PATH_MAX_PRECISION: -3 becomes 0, and a value one above the maximum
  // becomes the maximum. Out-of-range input is thus corrected without an error.
  precision = precision < 0 ? 0 : precision > PATH_MAX_PRECISION ? PATH_MAX_PRECISION : precision;
  if (p != nullptr) p->SetPrecision(precision);
}

void F_PathAdd(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, Path_Add()); }

void F_PathDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  // Path_Duplicate is reached only with an index that exists. Otherwise the script gets the error
  // and the number 0.
  if (!Path_Exists(index)) {
    Error_Show_Action("Trying to duplicate non-existing path.", false);
    SetNumber(result, 0);
    return;
  }
  SetNumber(result, Path_Duplicate(index));
}

void F_PathAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int path = QXGetInt32(args, 0), source = QXGetInt32(args, 1);
  // Neither index is tested here. Path_Assign reports failure through its result, and the one
  // message does not tell which of the two indices was the cause.
  if (!Path_Assign(path, source)) Error_Show_Action("Error assigning a path.", false);
}

void F_PathAppend(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* p = PathArg(args);
  const CPath* source = Path_Data(QXGetInt32(args, 1));
  // The destination is tested before the source, so when both are missing only the first message
  // is shown.
  if (p == nullptr) {
    Error_Show_Action("Appending to non-existing path.", false);
    return;
  }
  if (source == nullptr) {
    Error_Show_Action("Appending a non-existing path.", false);
    return;
  }
  p->Append(source);
}

void F_PathDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  if (!Path_Exists(index)) {
    Error_Show_Action("Trying to delete non-existing path.", false);
    SetNumber(result, 0);
    return;
  }
  // A 0 can mean a missing path or a delete that failed; only the missing path also shows an
  // error.
  SetNumber(result, Path_Delete(index) ? 1 : 0);
}

void F_PathAddPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* p = PathArg(args);
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2), speed = QXGetFloat(args, 3);
  // A missing path is passed over without a message here, unlike in append, duplicate and delete,
  // which show an error.
  if (p != nullptr) p->AddPoint(x, y, speed);
}

// (path, n, x, y, speed) of the insert and change members.
struct PointEdit {
  // Null when the index names no path; both users test it before the call.
  CPath* path;
  int n;
  float x, y, speed;
};
// The members are filled in declaration order and a braced list is evaluated left to right, so the
// fields of PointEdit must stay in the order of the script arguments: path, n, x, y, speed.
PointEdit PointEditArgs(RValue* args) {
  return {PathArg(args), QXGetInt32(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4)};
}

void F_PathInsertPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const PointEdit e = PointEditArgs(args);
  // n is not compared with the point count here; InsertPoint receives it as the script gave it.
  if (e.path != nullptr) e.path->InsertPoint(e.n, e.x, e.y, e.speed);
}

void F_PathChangePoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const PointEdit e = PointEditArgs(args);
  // Uses the same five arguments as the insert, so the two built-ins differ only in the member
  // they call.
  if (e.path != nullptr) e.path->ChangePoint(e.n, e.x, e.y, e.speed);
}

void F_PathDeletePoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* p = PathArg(args);
  const int n = QXGetInt32(args, 1);
  if (p != nullptr) p->DeletePoint(n);
}

// Serves the operations that need nothing but the path: clear, reverse, mirror and flip. Op is a
// pointer to a CPath member fixed at compile time; a new operation of this shape needs only a
// table row.
template <void (CPath::*Op)()>
void F_PathReshape(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* p = PathArg(args);
  // The parentheses around p->*Op are required, because a call binds tighter than the ->*
  // operator.
  if (p != nullptr) (p->*Op)();
}

void F_PathRotate(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* p = PathArg(args);
  const float angle = QXGetFloat(args, 1);
  if (p != nullptr) p->Rotate(angle);
}

void F_PathRescale(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* p = PathArg(args);
  // The two factors are separate, so a path can be stretched along one axis alone: 2 and 1 double
  // x and leave y as it is.
  const float xs = QXGetFloat(args, 1), ys = QXGetFloat(args, 2);
  if (p != nullptr) p->Scale(xs, ys);
}

void F_PathShift(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* p = PathArg(args);
  const float dx = QXGetFloat(args, 1), dy = QXGetFloat(args, 2);
  if (p != nullptr) p->Shift(dx, dy);
}

}  // namespace

// Ties the script names to the functions above. The number in a row is the count of arguments and
// has to agree with what the function reads: F_PathInsertPoint reads args[0] to args[4], so its
// row says 5. Two names, path_name and path_get_name, lead to the same function.
void Resource_RegisterPaths() {
  // Static, so the rows outlive this call.
  static const FunctionRow kRows[] = {
      {"path_name", F_PathGetName, 1, false},
      {"path_exists", F_PathExists, 1, false},
      {"path_get_name", F_PathGetName, 1, false},
      {"path_get_length", F_PathGet<Length, -1>, 1, false},
      {"path_get_time", F_PathAt<Time>, 2, false},
      {"path_get_kind", F_PathGet<Kind, -1>, 1, false},
      {"path_get_closed", F_PathGet<Closed, 0>, 1, false},
      {"path_get_precision", F_PathGet<Precision, -1>, 1, false},
      {"path_get_number", F_PathGet<Count, -1>, 1, false},
      {"path_get_point_x", F_PathGetPoint<PointX>, 2, false},
      {"path_get_point_y", F_PathGetPoint<PointY>, 2, false},
      {"path_get_point_speed", F_PathGetPoint<PointSpeed>, 2, false},
      {"path_get_x", F_PathAt<X>, 2, false},
      {"path_get_y", F_PathAt<Y>, 2, false},
      {"path_get_speed", F_PathAt<Speed>, 2, false},
      {"path_set_kind", F_PathSetKind, 2, true},
      {"path_set_closed", F_PathSetClosed, 2, true},
      {"path_set_precision", F_PathSetPrecision, 2, true},
      {"path_add", F_PathAdd, 0, true},
      {"path_duplicate", F_PathDuplicate, 1, true},
      {"path_assign", F_PathAssign, 2, true},
      {"path_append", F_PathAppend, 2, true},
      {"path_delete", F_PathDelete, 1, true},
      {"path_add_point", F_PathAddPoint, 4, true},
      {"path_insert_point", F_PathInsertPoint, 5, true},
      {"path_change_point", F_PathChangePoint, 5, true},
      {"path_delete_point", F_PathDeletePoint, 2, true},
      {"path_clear_points", F_PathReshape<&CPath::Clear>, 1, true},
      {"path_reverse", F_PathReshape<&CPath::Reverse>, 1, true},
      {"path_mirror", F_PathReshape<&CPath::Mirror>, 1, true},
      {"path_flip", F_PathReshape<&CPath::Flip>, 1, true},
      {"path_rotate", F_PathRotate, 2, true},
      {"path_rescale", F_PathRescale, 3, true},
      {"path_shift", F_PathShift, 3, true},
  };
  Function_AddRows(kRows);
}
