// hopvault, the desktop program: starts the game in the shared library beside
// it (lib/hopvault/libmain.so), the same library an Android build packs.
#include <SDL_main.h>

int main(int argc, char* argv[]) { return SDL_main(argc, argv); }
