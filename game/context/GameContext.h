#pragma once
// The game's process-wide objects in one place: the game object, the resources manager, the
// score service client, the configuration, the host bridge, the application's hooks and the
// handlers the composition root wires at launch. Each folder keeps its object in a slot of its
// own type, so the context sits below every folder and knows none of them; the named accessors
// (`Game::sharedGame`, `ResourcesManager::sharedResourcesManager`, ...) are thin views onto it.
//
// reset() puts every slot back to its default value, the latest made first, as a new process
// finds them; the slots keep their addresses.

#include <functional>
#include <memory>
#include <vector>

class GameContext {
  public:
    GameContext() = default;
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    /// The slot of type T (default-constructed on first use).
    template <class T>
    T& get() {
        static const char key = 0;  // one per slot type
        for (const Slot& slot : slots_)
            if (slot.key == &key) return *static_cast<T*>(slot.object.get());
        auto object = std::make_shared<T>();
        T& made = *object;
        slots_.push_back(Slot{&key, object, [](void* p) { *static_cast<T*>(p) = T(); }});
        return made;
    }

    /// Every slot back to its default value (see the file comment).
    void reset();

  private:
    struct Slot {
        const void* key;
        std::shared_ptr<void> object;
        void (*clear)(void*);
    };
    std::vector<Slot> slots_;
};

/// The process's game context.
GameContext& gameContext();
