#pragma once
// What a call into SQLite gave: its result code and, when it failed, SQLite's own message. The wrappers
// (SqliteConnection, SqliteStatement, SqliteTransaction) report every failure this way; none of them
// throws or aborts.
#include <string>
#include <utility>

namespace zeph {

class SqliteResult {
public:
    // SQLite's primary result codes, with SQLite's numbers.
    enum class Code : int {
        ok = 0,
        error = 1,
        internal = 2,
        permission = 3,
        abort = 4,
        busy = 5,
        locked = 6,
        noMemory = 7,
        readOnly = 8,
        interrupt = 9,
        ioError = 10,
        corrupt = 11,
        notFound = 12,
        full = 13,
        cantOpen = 14,
        protocol = 15,
        empty = 16,
        schema = 17,
        tooBig = 18,
        constraint = 19,
        mismatch = 20,
        misuse = 21,
        noLargeFiles = 22,
        authorization = 23,
        format = 24,
        range = 25,
        notADatabase = 26,
        notice = 27,
        warning = 28,
        row = 100,
        done = 101,
    };

    SqliteResult() = default;
    // `code` as SQLite returned it (an extended code keeps its detail in the high bits).
    SqliteResult(int code, std::string message) : code_(code), message_(std::move(message)) {}

    Code code() const { return static_cast<Code>(code_ & 0xff); }
    int extendedCode() const { return code_; }
    // Empty on success.
    const std::string& message() const { return message_; }

    // Success: also a step that gave a row or reached the end.
    bool ok() const { return code() == Code::ok || code() == Code::row || code() == Code::done; }
    explicit operator bool() const { return ok(); }
    // A step that gave a row; one that reached the end of its rows.
    bool row() const { return code() == Code::row; }
    bool done() const { return code() == Code::done; }
    // Another connection holds the lock this call needed (after the busy timeout ran out).
    bool busy() const { return code() == Code::busy || code() == Code::locked; }

private:
    int code_ = 0;
    std::string message_;
};

} // namespace zeph
