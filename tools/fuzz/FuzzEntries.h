// What the fuzz targets feed arbitrary bytes to, shared with the test that
// replays every input that once failed (tests/fuzz-regressions/). Each entry
// must return normally whatever the bytes are: a refusal is fine, an
// exception, a crash, a hang or a sanitizer report is a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A level file: checked, and when the check accepts it, loaded, woken and
// stepped, since what the check accepts must load.
void LevelFile(const uint8_t* data, size_t size);
// The scene list.
void SceneList(const uint8_t* data, size_t size);
// An input script, parsed and written back.
void InputScript(const uint8_t* data, size_t size);

// The folder the entries work in (a content folder whose levels/ and assets/
// lead to the shipped tilesets and pictures); made on first use.
const std::string& WorkFolder();

}  // namespace fuzz
