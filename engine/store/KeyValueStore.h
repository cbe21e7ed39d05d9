// The persisted key-value store: 32-bit integers and texts by case-sensitive key.
//
// Reads are served from memory. Every write is durable when the call returns
// (one SQLite transaction in WAL mode, synchronous FULL), so a crash or kill at
// any moment loses nothing already written and corrupts nothing. The writes of
// one game event go together in a Transaction: a kill leaves all or none.
//
// A file that cannot be read as a store (corrupt, foreign, unreadable) is moved
// aside under a dated name, never overwritten, and the store starts empty;
// RecoveryNotice() then holds one sentence for the player. A store written by
// a newer version of the game is left as it is, and so is one that another
// copy of the game has open (that copy's totals would be overwritten with
// stale ones). Whenever progress cannot be saved, the player is told once,
// through the log and a toast; the values stay in memory and every later
// write tries again to save them all.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct StoreRowDamage;  // a row that holds no value the store can read

class KeyValueStore {
public:
    // Opens (or creates) the store at `file`. Never throws for a bad file.
    explicit KeyValueStore(const std::filesystem::path& file);
    // A store that lives only in memory (tools, some tests).
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A key holding the other kind reads where its meaning is plain: a text
    // of decimal digits ("1") as that number, a number as its digits. A text
    // that is no number reads as `fallback` and is reported once, in the
    // log; it stays in the store as it is.
    int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    // As GetInt, but empty for a text that is no number, for readers that
    // must not take it for `fallback` (the shop must not sell it again).
    std::optional<int32_t> GetIntIfReadable(const std::string& key, int32_t fallback = 0) const;
    bool HasKey(const std::string& key) const;

    // Durable on return (outside a Transaction). A failed disk write keeps
    // the value in memory for this run, records the error in LastError() and
    // is tried again with the next write.
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);

    // The writes made while one is alive (or several, nested) reach the disk
    // in one SQLite transaction when the outermost one ends, so a kill leaves
    // every one of them or none. Reads see the new values at once.
    //
    //     engine::KeyValueStore::Transaction event(engine::Store());
    //     store.SetInt("Coins", coins + won);
    //     store.SetInt("SpringEasyLevelReached", next);
    class Transaction {
    public:
        explicit Transaction(KeyValueStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        KeyValueStore& store_;
    };

    // Whether writes reach the disk; when not, SaveProblem() is the sentence
    // the player was told.
    bool Saving() const { return db_ != nullptr && !readOnly_; }
    const std::string& SaveProblem() const { return saveProblem_; }
    // Values written but not yet on disk (a failed write, an open Transaction).
    size_t UnsavedCount() const { return unsaved_.size(); }

    // Every key with its value (integers as numbers, texts as strings). A
    // text that is not valid UTF-8 shows with replacement characters, so a
    // snapshot can always be written.
    nlohmann::json ToJson() const;

    // Non-empty when the file was unreadable and was moved aside.
    const std::string& RecoveryNotice() const { return recoveryNotice_; }
    // Non-empty when single entries could not be read: they were set aside
    // in the file (a table of their own), and everything else was read.
    const std::string& SetAsideNotice() const { return rowsNotice_; }
    const std::filesystem::path& MovedAsideTo() const { return movedAsideTo_; }
    const std::string& LastError() const { return lastError_; }
    const std::filesystem::path& File() const { return file_; }

private:
    using Value = std::variant<int32_t, std::string>;
    struct Db;
    void SetRowsAside(const std::vector<StoreRowDamage>& rows);
    void Write(const std::string& key, const Value& value);
    void Flush();
    int CommitUnsaved();
    void Tell(const std::string& sentence);
    void CannotSave(const std::string& sentence);
    bool LockAgainstOtherCopies();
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
    std::string rowsNotice_;
    std::filesystem::path movedAsideTo_;
    std::string lastError_;
    std::string saveProblem_;
    std::set<std::string> unsaved_;
    mutable std::set<std::string> reportedTexts_;  // texts read as numbers, reported once
    int openTransactions_ = 0;
    bool readOnly_ = false;
    bool writesFailing_ = false;
    int lockFd_ = -1;
};

// Whether a text is well-formed UTF-8 (what the store accepts from outside).
bool IsValidUtf8(const std::string& text);

// The store of the running game. The application installs it before the
// first scene loads; behaviours read and write keys through it by name.
KeyValueStore& Store();
void SetStore(KeyValueStore* store);

}  // namespace engine
