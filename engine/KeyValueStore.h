// The persisted key-value store: 32-bit integers and texts by case-sensitive key.
//
// Reads are served from memory. Every write is durable when the call returns
// (one SQLite transaction in WAL mode, synchronous FULL), so a crash or kill at
// any moment loses nothing already written and corrupts nothing.
//
// A file that cannot be read as a store (corrupt, foreign, unreadable) is moved
// aside under a dated name, never overwritten, and the store starts empty;
// RecoveryNotice() then holds one sentence for the player.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class KeyValueStore {
public:
    // Opens (or creates) the store at `file`. Never throws for a bad file.
    explicit KeyValueStore(const std::filesystem::path& file);
    // A store that lives only in memory (tools, some tests).
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    bool HasKey(const std::string& key) const;

    // Durable on return. A failed disk write keeps the value in memory for
    // this run and records the error in LastError().
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);

    // Every key with its value (integers as numbers, texts as strings).
    nlohmann::json ToJson() const;

    // Non-empty when the file was unreadable and was moved aside.
    const std::string& RecoveryNotice() const { return recoveryNotice_; }
    const std::filesystem::path& MovedAsideTo() const { return movedAsideTo_; }
    const std::string& LastError() const { return lastError_; }
    const std::filesystem::path& File() const { return file_; }

private:
    using Value = std::variant<int32_t, std::string>;
    struct Db;
    void Write(const std::string& key, const Value& value);
    void Open();
    void OpenExisting();
    void SetAsideAndStartFresh();
    bool StartFresh();
    bool Attach(std::unique_ptr<Db> db);
    bool MoveAside();

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    std::unique_ptr<Db> db_;
    std::string recoveryNotice_;
    std::filesystem::path movedAsideTo_;
    std::string lastError_;
};

// The store of the running game. The application installs it before the
// first scene loads; behaviours read and write keys through it by name.
KeyValueStore& Store();
void SetStore(KeyValueStore* store);

}  // namespace engine
