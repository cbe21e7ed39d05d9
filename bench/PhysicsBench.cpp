// Prints what the physics layer costs in a level-sized scene: a step, and
// the character's ground, ceiling and wall queries, with the heap
// allocations each makes.
#include "engine/core.h"
#include "engine/physics.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Counts calls to operator new in the whole program; Measure takes the difference across its loop.
size_t allocations = 0;

}  // namespace

// Replaces the global operator new, so allocations inside the engine and the standard containers
// are counted too. Zero bytes become one because malloc(0) may return null, which would be taken
// for a lack of memory.
void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory now comes from malloc, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

// Prints averages per call: 500 allocations over 2000 repeats show as 0.25. `f` gets the repeat's
// index so that it can vary its query, and being a template parameter it adds no std::function
// call to the time.
template <class F>
void Measure(const char* what, int repeats, F&& f) {
    size_t before = allocations;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) f(i);
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-44s %10.0f ns  %6.2f allocations\n", what, ns / repeats, double(allocations - before) / repeats);
}

}  // namespace

int main() {
    SceneList list;
    list.Add({"Bench", "bench", "", false});
    Game game(list);
    game.RegisterBuilder("bench", [](Scene& s, const SceneEntry&, const SceneList&) {
        // Ground like a level's: many merged tile boxes on one object.
        Object& ground = s.CreateObject("Ground");
        ground.SetLayer(Layers::FromName("Ground"));
        // Boxes 2 wide at offsets 0, 2, up to 798 form one long strip whose height steps through 0
        // to 6. The queries below take x from i % 800 to stay along it.
        for (int i = 0; i < 400; ++i) {
            auto& box = ground.AddComponent<BoxCollider2D>();
            box.SetSize({2, 1});
            box.SetOffset({i * 2.0f, float(i % 7)});
        }
        for (int i = 0; i < 30; ++i) {
            Object& crate = s.CreateObject("Crate");
            crate.SetPosition({i * 6.0f, 12});
            crate.AddComponent<RigidBody2D>();
            crate.AddComponent<BoxCollider2D>();
        }
    });
    game.LoadSceneNow("Bench");
    PhysicsWorld& world = game.scene().physics();
    // Plays 200 × 0.02 = 4 seconds first, so the figures do not start from a scene just loaded.
    for (int i = 0; i < 200; ++i) game.Frame(0.02);

    const Layers::Mask ground = Layers::MaskOf({"Ground"});
    std::vector<Collider2D*> reused;
    std::printf("physics, 400 static boxes and 30 bodies\n");
    // Calls the stages of a step directly and in order, which leaves the rest of a game frame out
    // of the figure.
    Measure("step (sync, solve, sync back, contacts)", 2000, [&](int) {
        world.BeforeStep();
        world.Step(0.02f);
        world.AfterStep();
        world.DispatchContacts();
    });
    Measure("OverlapCircle (ceiling check)", 200000, [&](int i) {
        world.OverlapCircle({float(i % 800), 1.2f}, 0.2f, ground, false);
    });
    // The vector keeps its capacity between calls; set beside the next measurement, this shows
    // what returning a new vector costs.
    Measure("OverlapCircleAll into a reused vector", 200000, [&](int i) {
        world.OverlapCircleAll({float(i % 800), 1.2f}, 0.2f, reused, ground);
    });
    Measure("OverlapCircleAll returning a vector", 200000, [&](int i) {
        world.OverlapCircleAll({float(i % 800), 1.2f}, 0.2f, ground);
    });
    Measure("Raycast 1 unit (wall check)", 200000, [&](int i) {
        world.Raycast({float(i % 800), 1.2f}, {1, 0}, 1, ground, false);
    });
    Measure("Raycast 50 units", 200000, [&](int i) { world.Raycast({float(i % 800), 20}, {0, -1}, 50, ground); });
    return 0;
}
