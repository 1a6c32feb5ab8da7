#pragma once
// The autorelease pool: objects handed to it are released once, when the director drains it at
// the end of every frame.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
  public:
    /// The pool of the main thread.
    static AutoreleasePool& current();

    void add(Ref* object);
    /// Releases every object added so far, including those added while draining.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
