#pragma once

#include <array>
#include <memory>

#include "platform/LinkedList.h"

class TEntity;

// One collision rule: movers of collision type src_type are swept against the obstacles of type
// des_type with a detection method and a response. Rules live in pair_list until
// ClearCollisions; the entities of each collision type live in type_lists.
//
// The collision pass (UpdateCollisions, the first step of every world update) sweeps each
// entity that has a type, as an ellipsoid of radii radius_x (across) and radius_y (up), from
// where the previous pass left it to where it is now. Its y axis is squeezed by
// radius_x / radius_y so that the ellipsoid becomes a sphere; on contact the rule's response
// stops it or slides it along what it met, for up to ten contacts, and each contact is recorded
// on the mover as an impact, with the normal of the surface in the real (unsqueezed) world. A mover that cannot resolve its move (a tenth contact, or a slide
// squeezed between two parallel planes) gives it up and goes back to where it started.
class TCollisionPair {
public:
  static constexpr int TYPES = 100;  // collision types are 0-99; 0 takes no part

  int src_type = 0;
  int des_type = 0;
  int col_method = 0;  // COLLISION_SPHERE, COLLISION_POLYGON or COLLISION_BOX (SweepTest)
  int response = 0;    // RESPONSE_SLIDE or RESPONSE_SLIDE_LEVEL slide; any other value stops

  static LinkedList<TCollisionPair> pair_list;  // every rule, in creation order (owning)
  // Entry i holds every entity of collision type i, in the order they were given it; an entry
  // is created when first needed.
  static std::array<std::unique_ptr<LinkedList<TEntity>>, TYPES> type_lists;

  // Adds the rule (src, dst), or replaces the method and response of the one there is. Types
  // outside 0-99 make no rule: no entity can have them.
  static int Collisions(int src_type, int dest_type, int method, int response);
  static int ClearCollisions();
  // The list of a collision type, created when missing; none for a type outside 0-99.
  static LinkedList<TEntity>* TypeList(int type);
  // The list of a collision type if it exists; none otherwise.
  static LinkedList<TEntity>* ExistingTypeList(int type);
  // The collision pass over every entity that has a collision type.
  static int UpdateCollisions();

private:
  static void SweepEntity(TEntity* mover, int type);
};
