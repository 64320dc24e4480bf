// soft_particles.h -- the soft-body particles of a physics world: liquid and
// powder particles and particle groups kept by the world, stepped with it and
// pushed out of its fixtures.
#pragma once

#include <box2d/box2d.h>

class CPhysicsWorld;

class CSoftParticles {
 public:
  explicit CSoftParticles(CPhysicsWorld* world) : m_pWorld(world) {}
  void Step(float dt);

  CPhysicsWorld* m_pWorld;
};
