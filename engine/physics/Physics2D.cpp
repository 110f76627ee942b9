/*
 * Forwards each static call to the physics world of the current runtime and keeps no state of its
 * own, so settings belong to that runtime.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

Vec2 Physics2D::gravity() { return PhysicsWorld::Current().gravity(); }
void Physics2D::SetGravity(Vec2 gravity) { PhysicsWorld::Current().SetGravity(gravity); }
int Physics2D::velocityIterations() { return PhysicsWorld::Current().velocityIterations(); }
// The world raises counts below 1 to 1: setting 0 reads back as 1.
void Physics2D::SetVelocityIterations(int iterations) {
    PhysicsWorld::Current().SetVelocityIterations(iterations);
}
int Physics2D::positionIterations() { return PhysicsWorld::Current().positionIterations(); }
void Physics2D::SetPositionIterations(int iterations) {
    PhysicsWorld::Current().SetPositionIterations(iterations);
}

PhysicsMaterial2D Physics2D::defaultMaterial() { return PhysicsWorld::Current().defaultMaterial(); }
void Physics2D::SetDefaultMaterial(const PhysicsMaterial2D& material) {
    PhysicsWorld::Current().SetDefaultMaterial(material);
}
float Physics2D::bounceThreshold() { return PhysicsWorld::Current().bounceThreshold(); }
// Negative speeds become 0; the world then reapplies the material of every registered collider,
// even those with their own.
void Physics2D::SetBounceThreshold(float speed) {
    PhysicsWorld::Current().SetBounceThreshold(speed);
}

} // namespace Engine
