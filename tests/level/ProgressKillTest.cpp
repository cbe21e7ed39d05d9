// A game event's progress survives a kill whole or not at all. A child
// process plays one event of a real level over and over (each time from the
// same starting values, set in one transaction) until it is killed at a
// random moment; the store it leaves must then hold the values from before
// the event or from after it, never a mix.
#include "engine/core.h"
#include "engine/store.h"
#include "engine/physics.h"
#include "level/CheckpointController.h"
#include "progress/ProgressKeys.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

enum class Found { Before, After, Mixed };

struct GameEvent {
    const char* name;
    std::function<void(KeyValueStore&)> reset;  // the values before the event
    std::function<void(testing_support::LevelRun&)> play;
    std::function<Found(KeyValueStore&)> judge;
};

const char* kReached = "SpringEasyLevelReached";

const GameEvent kEvents[] = {
    {"level win",
     [](KeyValueStore& s) {
         s.SetInt(progress::kCoins, 500);
         s.SetInt(kReached, 1);
     },
     [](testing_support::LevelRun& run) {
         level::GameManager::coinsCounter = 7;
         run.Manager().WinLevel();
     },
     [](KeyValueStore& s) {
         const int coins = s.GetInt(progress::kCoins, -1), reached = s.GetInt(kReached, -1);
         if (coins == 500 && reached == 1) return Found::Before;
         if (coins == 507 && reached == 2) return Found::After;
         return Found::Mixed;
     }},
    {"checkpoint",
     [](KeyValueStore& s) {
         s.SetInt(progress::kDiamonds, 10);
         s.SetInt(progress::kDiamondsToGenerate, 0);
         s.SetString(progress::kLastChestOpen, "1");
     },
     [](testing_support::LevelRun& run) {
         for (auto* checkpoint : run.scene().FindComponents<level::CheckpointController>()) {
             checkpoint->checkpointCollision = 0;  // a fresh checkpoint each time
             checkpoint->OnTriggerEnter2D(*run.Player().GetComponent<engine::Collider2D>());
             return;
         }
     },
     [](KeyValueStore& s) {
         const int diamonds = s.GetInt(progress::kDiamonds, -1), owed = s.GetInt(progress::kDiamondsToGenerate, -1);
         const std::string clock = s.GetString(progress::kLastChestOpen, "");
         if (diamonds == 10 && owed == 0 && clock == "1") return Found::Before;
         if (diamonds == 9 && owed == 1 && clock != "1" && !clock.empty()) return Found::After;
         return Found::Mixed;
     }},
};

// Forks a child that repeats the event on the store at `file` until killed;
// returns once it has finished its first round.
pid_t StartRepeating(const GameEvent& event, testing_support::LevelRun& run, const fs::path& file, int& ready) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        KeyValueStore store(file);  // opened after the fork: a connection never crosses one
        engine::SetStore(&store);
        for (uint64_t round = 0;; ++round) {
            {
                KeyValueStore::Transaction before(store);
                event.reset(store);
            }
            event.play(run);
            if (!store.LastError().empty()) _exit(2);
            if (round == 0 && write(fds[1], "r", 1) != 1) _exit(3);
        }
    }
    close(fds[1]);
    char c = 0;
    ready = read(fds[0], &c, 1) == 1;
    close(fds[0]);
    return pid;
}

}  // namespace

TEST(ProgressUnderKills, AKilledGameEventLeavesTheProgressFromBeforeOrAfterIt) {
    const fs::path dir = fs::temp_directory_path() / ("hv-kills-" + std::to_string(getpid()));
    std::mt19937 random(2026);
    for (const GameEvent& event : kEvents) {
        SCOPED_TRACE(event.name);
        testing_support::LevelRun run("SpringEasy1");
        run.Frames(2);  // every behaviour has started
        int seen[3] = {0, 0, 0};
        for (int kill = 0; kill < 50; ++kill) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            int ready = 0;
            pid_t pid = StartRepeating(event, run, dir / "progress.db", ready);
            ASSERT_GT(pid, 0);
            if (ready) usleep(std::uniform_int_distribution<useconds_t>(0, 10000)(random));
            ::kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(ready && WIFSIGNALED(status)) << "the child stopped by itself (a write failed)";
            KeyValueStore left(dir / "progress.db");
            ASSERT_EQ(left.RecoveryNotice(), "") << "kill " << kill;
            Found found = event.judge(left);
            ++seen[static_cast<int>(found)];
            EXPECT_NE(found, Found::Mixed) << "kill " << kill << ": " << left.ToJson().dump();
        }
        EXPECT_GT(seen[0] + seen[1], 0);
    }
    fs::remove_all(dir);
}
