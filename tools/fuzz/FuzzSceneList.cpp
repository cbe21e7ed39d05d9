// libFuzzer target: SceneList (see FuzzEntries.h); make fuzz runs it.
#include "tools/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SceneList(data, size);
    return 0;
}
