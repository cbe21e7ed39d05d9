/*
 * Gathers the process's memory figures from the kernel and malloc, sets them beside what the
 * renderer, audio and scene say they hold, and formats it all as text. What the parts do not
 * account for is shown as "other".
 */
#include "app/MemoryReport.h"

#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/render.h"

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace app {

namespace {

// strtoull skips the blanks after the key and stops at the unit, so "VmRSS:   5120 kB" gives 5120.
// A missing key gives 0.
size_t StatusKilobytes(const std::string& status, const char* key) {
    size_t at = status.find(key);
    if (at == std::string::npos) return 0;
    return std::strtoull(status.c_str() + at + std::char_traits<char>::length(key), nullptr, 10);
}

double Mb(size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

}  // namespace

ProcessMemory ReadProcessMemory() {
    std::ifstream in("/proc/self/status");
    std::stringstream text;
    // If the file cannot be opened, the text stays empty and both resident figures come out as 0.
    text << in.rdbuf();
    std::string status = text.str();
    ProcessMemory m;
    m.resident = StatusKilobytes(status, "VmRSS:") * 1024;
    m.peakResident = StatusKilobytes(status, "VmHWM:") * 1024;
    m.heapInUse = mallinfo2().uordblks;
    return m;
}

std::string MemoryReport(engine::Game& game, engine::Renderer& renderer, size_t sceneHeap) {
    ProcessMemory p = ReadProcessMemory();
    size_t textures = renderer.textures().bytes(), text = renderer.text().bytes();
    size_t sound = engine::AudioClips::SampleBytes();
    // Without a scene, physics and both counts stay 0.
    size_t physics = game.hasScene() ? game.scene().physics().ApproximateBytes() : 0;
    size_t objects = 0, components = 0;
    if (game.hasScene())
        for (const engine::Object* o : game.scene().objects()) {
            ++objects;
            components += o->components().size();
        }
    char out[900];
    // The sizes are unsigned, so the last line subtracts only when resident exceeds the sum;
    // otherwise it shows 0. With 200 MB resident, 60 of textures, 5 of text, 15 of sound and 20 of
    // scene heap, other is 100. Physics is not subtracted, being part of the scene's heap.
    std::snprintf(
        out, sizeof out,
        "memory: %.1f MB resident, peak %.1f MB, heap in use %.1f MB\n"
        "  textures       %7.1f MB (%zu pictures, pixels as drawn)\n"
        "  text           %7.1f MB\n"
        "  audio buffers  %7.1f MB (rendered sound for the device)\n"
        "  physics        %7.2f MB\n"
        "  objects        %7.2f MB heap when the scene was built (%zu objects, %zu components, physics, level data)\n"
        "  other          %7.1f MB (code, libraries, the display driver's own copies, allocator slack)\n",
        Mb(p.resident), Mb(p.peakResident), Mb(p.heapInUse), Mb(textures), renderer.textures().textureCount(), Mb(text),
        Mb(sound), Mb(physics), Mb(sceneHeap), objects, components,
        Mb(p.resident > textures + text + sound + sceneHeap ? p.resident - textures - text - sound - sceneHeap : 0));
    return out;
}

}  // namespace app
