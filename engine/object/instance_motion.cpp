// instance_motion.cpp -- the coupled state of an instance: sprite and mask
// setters, the bounding box, direction/speed/hspeed/vspeed, friction and
// gravity, and the per-step image advance.
#include <cmath>

#include "engine/core/profiler.h"
#include "engine/core/timing.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/object/collision.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 57.2957764;
constexpr double kBoxDegToRad = 0.017453292;
constexpr double kSnap = 1e-4;

// A value within 1e-4 of an integer becomes that integer.
float Snap(double v) {
  double r = std::nearbyint(v);
  return static_cast<float>(std::fabs(v - r) < kSnap ? r : v);
}

// hspeed and vspeed from direction and speed.
void SpeedsFromDirection(CInstance* self) {
  double d = self->m_direction * kDegToRad;
  self->m_hspeed = Snap(std::cos(d) * self->m_speed);
  self->m_vspeed = Snap(-std::sin(d) * self->m_speed);
}

int Convert(double v) { return Instance_ConvertPosition(v); }

}  // namespace

float Instance_ReduceDirection(float d) {
  if (!std::isfinite(d)) return 0.0f;
  double r = std::fmod(static_cast<double>(d), 360.0);
  if (r < 0) r += 360.0;
  float f = static_cast<float>(r);
  return f >= 360.0f ? 0.0f : f;
}

void CInstance::MarkBoxDirty() {
  m_bboxDirty = true;
  CollisionMarkDirty(this);
}

void CInstance::SetSpriteIndex(int index) {
  m_spriteIndex = index;
  // The old sprite's skeleton state goes (after a running pose or draw).
  if (m_pSkeletonAnimation != nullptr) SkeletonAnimation();
  CSprite* sprite = Sprite_Data(index);
  int frames = sprite ? sprite->m_numb : 0;
  if (std::trunc(m_imageIndex) >= static_cast<float>(frames)) m_imageIndex = 0;
  MarkBoxDirty();
}

int CInstance::GetImageNumber() const {
  CSprite* sprite = Sprite_Data(m_spriteIndex);
  if (!sprite) return 0;
  // A skeleton has as many frames as the animation of its first track.
  if (sprite->m_kind == SPRITE_SKELETON) {
    CSkeletonInstance* state = const_cast<CInstance*>(this)->SkeletonAnimation();
    return state ? state->FrameCount(0) : 0;
  }
  return sprite->m_numb;
}

void CInstance::Set_MaskIndex(int index) {
  if (index == m_maskIndex) return;
  m_maskIndex = index;
  MarkBoxDirty();
}

void CInstance::SetImageScaleX(float v) {
  if (!(v != m_imageScaleX)) return;  // a NaN never differs
  m_imageScaleX = v;
  MarkBoxDirty();
}

void CInstance::SetImageScaleY(float v) {
  if (!(v != m_imageScaleY)) return;
  m_imageScaleY = v;
  MarkBoxDirty();
}

void CInstance::SetImageAngle(float v) {
  if (!(v != m_imageAngle)) return;
  m_imageAngle = v;
  MarkBoxDirty();
}

void CInstance::SetPosition(float x, float y) {
  // A skeleton's box follows its pose, which changes from step to step even
  // where the instance stands still: its box is redone on every move, the
  // motion stage's move by a speed of 0 included.
  CSprite* sprite = Sprite_Data(m_spriteIndex);
  const bool posed = sprite != nullptr && sprite->m_kind == SPRITE_SKELETON && SkeletonAnimation() != nullptr;
  if (!posed && x == m_x && y == m_y) return;
  m_x = x;
  m_y = y;
  MarkBoxDirty();
}

// An instance drawn with a skeleton, whatever its mask, has the box of the
// skeleton's bounding-box attachments in the current pose; the instance
// receives the pose's animation events meanwhile.
bool Instance_SkeletonBox(CInstance* i, tagQXRECT* box) {
  CSkeletonInstance* state = i->SkeletonAnimation();
  if (state == nullptr) return false;
  CInstance* outer = CSkeletonSprite::ms_drawInstance;
  CSkeletonSprite::ms_drawInstance = i;
  const bool ok = state->ComputeBoundingBox(box, static_cast<int>(i->m_imageIndex), i->m_x, i->m_y, i->m_imageScaleX,
                                            i->m_imageScaleY, i->m_imageAngle);
  CSkeletonSprite::ms_drawInstance = outer;
  return ok;
}

void CInstance::Compute_BoundingBox(bool updateTree) {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_COMPUTE_BOUNDING_BOX);
  tagQXRECT old = m_bbox;
  CSprite* sprite = Sprite_Data(m_maskIndex >= 0 ? m_maskIndex : m_spriteIndex);
  tagQXRECT skeletonBox{};
  if (Instance_SkeletonBox(this, &skeletonBox)) {
    m_bbox = skeletonBox;
    m_precise = sprite && sprite->m_precise;
  } else if (!sprite) {
    int x = static_cast<int>(std::trunc(m_x));
    int y = static_cast<int>(std::trunc(m_y));
    m_bbox = tagQXRECT{x, y, x, y};
    m_precise = false;
  } else {
    const tagQXRECT& b = sprite->m_bbox;
    double ox = sprite->m_xOrigin, oy = sprite->m_yOrigin;
    double sx = m_imageScaleX, sy = m_imageScaleY;
    if (m_imageAngle == 0.0f) {
      double w = b.right + 1 - b.left;
      double h = b.bottom + 1 - b.top;
      int l = Convert((b.left - ox) * sx + m_x);
      int r = Convert(l + sx * w);
      if (l > r) std::swap(l, r);
      int t = Convert((b.top - oy) * sy + m_y);
      int bo = Convert(t + sy * h);
      if (t > bo) std::swap(t, bo);
      m_bbox = tagQXRECT{l, t, r - 1, bo - 1};
    } else {
      double a0 = (std::min(b.left, b.right) - ox) * sx;
      double a1 = (std::max(b.left, b.right) - ox + 1) * sx;
      double b0 = (std::min(b.top, b.bottom) - oy) * sy;
      double b1 = (std::max(b.top, b.bottom) - oy + 1) * sy;
      double angle = m_imageAngle * kBoxDegToRad;
      double c = std::cos(angle), s = std::sin(angle);
      m_bbox.left = Convert(m_x + std::min(c * a0, c * a1) + std::min(s * b0, s * b1));
      m_bbox.right = Convert(m_x + std::max(c * a0, c * a1) + std::max(s * b0, s * b1)) - 1;
      m_bbox.top = Convert(m_y + std::min(c * b0, c * b1) - std::max(s * a0, s * a1));
      m_bbox.bottom = Convert(m_y + std::max(c * b0, c * b1) - std::min(s * a0, s * a1)) - 1;
    }
    m_precise = sprite->m_precise;
  }
  m_bboxDirty = false;
  if (updateTree) CollisionUpdate(this, old);
}

void CInstance::SetDirection(float d) {
  m_direction = Instance_ReduceDirection(d);
  SpeedsFromDirection(this);
  MarkBoxDirty();
}

void CInstance::SetSpeed(float s) {
  if (!(s != m_speed)) return;
  m_speed = s;
  SpeedsFromDirection(this);
  MarkBoxDirty();
}

void CInstance::SetHspeed(float h) {
  if (!(h != m_hspeed)) return;
  m_hspeed = h;
  Compute_Speed1();
}

void CInstance::SetVspeed(float v) {
  if (!(v != m_vspeed)) return;
  m_vspeed = v;
  Compute_Speed1();
}

void CInstance::Compute_Speed1() {
  double h = m_hspeed, v = m_vspeed;
  double direction;
  if (h == 0.0) {
    direction = v > 0 ? 270.0 : (v < 0 ? 90.0 : 0.0);
  } else {
    double a = std::atan2(v, h) * kRadToDeg;
    direction = a > 0 ? 360.0 - a : -a;
  }
  m_direction = Instance_ReduceDirection(Snap(direction));
  m_speed = Snap(std::sqrt(h * h + v * v));
  MarkBoxDirty();
}

void CInstance::Compute_Speed2() {
  SpeedsFromDirection(this);
  MarkBoxDirty();
}

void CInstance::AddTo_Speed(float dir, float amount) {
  double d = dir * kDegToRad;
  m_hspeed = static_cast<float>(m_hspeed + std::cos(d) * amount);
  m_vspeed = static_cast<float>(m_vspeed - std::sin(d) * amount);
  Compute_Speed1();
}

void CInstance::Adapt_Speed() {
  float f = m_friction, s = m_speed;
  if (f != 0 && s != 0) {
    float next = s > 0 ? s - f : s + f;
    if ((s > 0 && next < 0) || (s < 0 && next > 0)) {
      m_speed = m_hspeed = m_vspeed = 0;
      MarkBoxDirty();
    } else if (next != s) {
      m_speed = next;
      SpeedsFromDirection(this);
      MarkBoxDirty();
    }
  }
  if (m_gravity != 0) {
    double g = m_gravityDirection * kDegToRad;
    m_hspeed = static_cast<float>(m_hspeed + std::cos(g) * m_gravity);
    m_vspeed = static_cast<float>(m_vspeed - std::sin(g) * m_gravity);
    Compute_Speed1();
  }
}

int Instance_ConvertPosition(double v) {
  if (option_use_fast_collision && !option_fast_collision_compatibility) return static_cast<int>(std::trunc(v));
  return static_cast<int>(std::nearbyint(v));
}

void Instance_Animate(CInstance* self) {
  if (!self) return;
  CSprite* sprite = Sprite_Data(self->m_spriteIndex);
  float i = self->m_imageIndex;
  if (g_isVireo && sprite) {
    if (sprite->m_playbackSpeedType == 1) {
      i += sprite->m_playbackSpeed * self->m_imageSpeed;
    } else {
      double fps = g_GameTimer.GetFPS();
      if (fps != 0) i += static_cast<float>(sprite->m_playbackSpeed / fps * self->m_imageSpeed);
    }
  } else {
    i += self->m_imageSpeed;
  }
  self->m_imageIndex = i;
  // The image count (a skeleton's is its first track's frame count). With
  // none, every index "wraps" by zero: it stays as it is and the animation
  // ends every step.
  const int n = self->GetImageNumber();
  bool wrapped = false;
  if (std::trunc(i) >= static_cast<float>(n)) {
    self->m_imageIndex = i - static_cast<float>(n);
    wrapped = true;
  } else if (i < 0) {
    self->m_imageIndex = i + static_cast<float>(n);
    wrapped = true;
  }
  if (wrapped) Perform_Event(self, self, EVENT_OTHER, OTHER_ANIMATION_END);
}
