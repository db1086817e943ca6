#pragma once

#include <vector>

class TBone;
class TCamera;
class TEntity;
class TMesh;

// The bones of a model drawn as lines from each bone to each of its child bones: a mesh of one
// long, hair-thin triangle per line, which wireframe drawing shows as the line. Full-bright and
// drawn over everything else (its order puts it last and without depth testing).
class Skeleton {
public:
  // Finds the bones below and including `model` and makes the line mesh, hidden.
  explicit Skeleton(TEntity& model);

  // Moves the lines to where the bones are now, turned to face `camera`.
  void Follow(TCamera& camera);
  TMesh* Lines() const { return lines_; }
  int LineCount() const { return static_cast<int>(links_.size()); }

private:
  struct Link {
    TBone* parent;
    TBone* child;
  };

  void FindLinks(TEntity& entity);

  std::vector<Link> links_;
  TMesh* lines_ = nullptr;
  float width_ = 0.0f;
};
