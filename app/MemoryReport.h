// What the process holds, by kind: the pictures (textures and rendered
// text), the rendered sound, the physics and the objects of the scene, and
// the process as the kernel counts it (resident now and at its peak). The
// rest of the resident memory is code and libraries, the display's driver
// and the allocator's slack.
#pragma once

#include <cstddef>
#include <string>

namespace engine {
class Game;
class Renderer;
}  // namespace engine

namespace app {

struct ProcessMemory {
    size_t resident = 0, peakResident = 0;  // bytes, from /proc/self/status
    size_t heapInUse = 0;                   // bytes handed out by malloc
};
ProcessMemory ReadProcessMemory();

// Lines of "kind: MB" for the game's scene and the renderer's caches.
// `sceneHeap` is the heap the scene took when it was built (0: not known).
std::string MemoryReport(engine::Game& game, engine::Renderer& renderer, size_t sceneHeap);

}  // namespace app
