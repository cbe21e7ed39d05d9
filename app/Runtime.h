// Runs the game: in a window, headless, or as one of the tools
// (level check, scene list). Shared by main() and the tests.
#pragma once

#include "app/CommandLine.h"
#include "app/Content.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace engine {
class Game;
class KeyValueStore;
}  // namespace engine

namespace app {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitLoad = 3;
constexpr int kExitNotWon = 4;  // --require-win: the run ended without winning the level;
                                // --require-boss-dead: a boss was still alive at the end

// What the program's messages start with.
constexpr const char* kMessagePrefix = "hopvault: ";

// Whether the level's exit has fired (a replay reached its goal).
bool LevelWon(engine::Game& game);
// Whether the scene has a boss of the arena and every one is dead.
bool BossesDead(engine::Game& game);

// The player's data folder (created if needed).
std::string FindDataDir(const std::string& requested);

// A game with every scene kind and template of Hop Vault registered.
std::unique_ptr<engine::Game> CreateGame(const std::string& contentDir);

// Tells the game the shape of the screen it is shown on (the whole window,
// drawing pixels) and whether it is a touch screen.
void SetScreen(engine::Game& game, int width, int height, bool touch);

// Writes the --store-int and --store-text values.
void ApplyStoreOverrides(const Options& o, engine::KeyValueStore& store);

int Run(const Options& o, std::ostream& out, std::ostream& err);
int RunHeadless(const Options& o, std::ostream& out, std::ostream& err);
int RunWindow(const Options& o, std::ostream& out, std::ostream& err);
int CheckLevels(const Options& o, std::ostream& out, std::ostream& err);
int ListScenes(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace app
