# Cross build for 64-bit ARM (the phones' architecture) on a Debian amd64
# machine: Debian's cross compiler, Debian's arm64 libraries installed beside
# the amd64 ones (multiarch, tools/arm64/install-deps.sh), and qemu-user to
# run what was built, tests included.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Only arm64 libraries: amd64 ones sit in other multiarch folders, which the
# library architecture above keeps out of the search.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# CTest and GoogleTest's discovery run the target's programs through this;
# tests that start the game themselves put it before the program too.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
