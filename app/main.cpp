// hopvault: the game, its headless runner and its level checker.
#include "app/CommandLine.h"
#include "app/Runtime.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return app::Run(app::ParseCommandLine(args), std::cout, std::cerr);
    } catch (const app::UsageError& e) {
        std::cerr << "hopvault: " << e.what() << "\n";
        return app::kExitUsage;
    }
}
