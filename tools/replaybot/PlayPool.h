// Plays of one route on several cores: worker processes, forked before this
// process has made any game (so no thread of the game is copied half-way),
// each playing the attempts it is sent and sending back their outcomes. The
// outcomes are the same as PlayRoute's in this process, in the order asked.
#pragma once

#include "tools/replaybot/BotRun.h"

#include <sys/types.h>

#include <vector>

namespace replaybot {

class PlayPool {
public:
    // `jobs` workers; with 1 (or less) the plays run in this process.
    PlayPool(const PlaySettings& settings, const RouteHints& hints, int jobs);
    ~PlayPool();
    PlayPool(const PlayPool&) = delete;
    PlayPool& operator=(const PlayPool&) = delete;

    // Throws RouteHintError for hints the level cannot take, and
    // std::runtime_error when a worker stopped.
    std::vector<Outcome> Play(const std::vector<Attempt>& attempts);
    Outcome Play(const Attempt& attempt) { return Play(std::vector<Attempt>{attempt}).front(); }

private:
    struct Worker {
        pid_t pid = -1;
        int to = -1, from = -1;  // pipe ends: requests out, outcomes in
    };
    void Serve(int in, int out) const;  // a worker's life
    PlaySettings settings_;
    RouteHints hints_;
    std::vector<Worker> workers_;
};

}  // namespace replaybot
