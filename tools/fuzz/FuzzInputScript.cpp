// libFuzzer target: InputScript (see FuzzEntries.h); make fuzz runs it.
#include "tools/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScript(data, size);
    return 0;
}
