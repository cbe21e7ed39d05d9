// libFuzzer target: LevelFile (see FuzzEntries.h); make fuzz runs it.
#include "tools/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LevelFile(data, size);
    return 0;
}
