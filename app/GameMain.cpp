// The game's entry point, in the shared library `main` (libmain.so): SDL's
// Android activity loads it and calls SDL_main; on the desktop the program
// hopvault (app/Launcher.cpp) calls it. The game, its headless runner and
// its level checker are all behind it.
#include "app/CommandLine.h"
#include "app/Runtime.h"

#include <SDL_main.h>

#include <iostream>

int SDL_main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return app::Run(app::ParseCommandLine(args), std::cout, std::cerr);
    } catch (const app::UsageError& e) {
        std::cerr << "hopvault: " << e.what() << "\n";
        return app::kExitUsage;
    }
}
