// Shared pieces of the backend's tests: a fresh storage of either kind,
// save forms whose every value says which save they came from, a client for
// a server process and a command's output.
#pragma once

#include "online/CloudSaveFields.h"
#include "server/FormParser.h"
#include "server/Storage.h"
#include "support/PostgresScratch.h"

#include "support/ServerProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>

namespace server_testing {

enum class Kind { Sqlite, Postgres };

inline void PrintTo(Kind kind, std::ostream* out) { *out << (kind == Kind::Sqlite ? "SQLite" : "PostgreSQL"); }

inline std::string KindName(const testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
}

// A fresh temporary folder per test.
inline std::filesystem::path TempDir(const std::string& tag) {
    auto dir =
        std::filesystem::temp_directory_path() / ("hopvault-server-test-" + tag + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The --db URL of a new, empty database of `kind`; empty when PostgreSQL
// cannot be had (the caller skips, saying why).
inline std::string NewDatabaseUrl(Kind kind, const std::string& tag) {
    if (kind == Kind::Sqlite) return "sqlite:" + (TempDir(tag) / "accounts.db").string();
    auto& pg = testing_support::PostgresScratch::Shared();
    return pg.Available() ? pg.NewDatabase() : "";
}

#define SKIP_WITHOUT_DATABASE(url)                                    \
    if ((url).empty())                                                \
    GTEST_SKIP() << "PostgreSQL could not be started for this test: " \
                 << testing_support::PostgresScratch::Shared().Why()

// A complete save form; every integer is `generation` (at least 1, so level
// keys are valid) and the texts carry it too, so a torn save would show.
inline server::Form SaveForm(const std::string& name, const std::string& password, int generation) {
    server::Form form = {{"playerUsername", name}, {"playerPassword", password}};
    for (const auto& field : online::CloudFields())
        form[field.name] = field.isText
                               ? (std::string(field.name) == "CharacterName" ? "Gen" : "") + std::to_string(generation)
                               : std::to_string(generation);
    return form;
}

inline std::string Encode(const server::Form& form) {
    std::string body;
    for (const auto& [name, value] : form)
        body += (body.empty() ? "" : "&") + server::FormEncode(name) + "=" + server::FormEncode(value);
    return body;
}

// A client that verifies the server's own certificate.
inline std::unique_ptr<httplib::SSLClient> ClientFor(const testing_support::ServerProcess& server) {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server.Port());
    client->set_ca_cert_path(server.CertFile().c_str());
    client->enable_server_certificate_verification(true);
    client->set_read_timeout(20);
    return client;
}

struct CommandResult {
    std::string output;  // stdout and stderr
    int exitCode = -1;
};

inline CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return result;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) result.output.append(buffer, n);
    int status = pclose(p);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace server_testing
