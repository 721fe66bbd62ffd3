#pragma once
// One prepared SQL statement: parameters bound by their 1-based index ("?1"), stepped row by row, columns
// read by their 0-based index. A statement must not outlive its connection. Failures come back as
// SqliteResult with SQLite's message; none throws.
#include "platform/storage/SqliteResult.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace zeph {

class SqliteConnection;

class SqliteStatement {
public:
    enum class Type { integer, real, text, blob, null };

    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Prepares one statement (text after it other than spaces and ';' is refused), replacing what was
    // prepared before. `persistent`: the statement is kept and run many times.
    [[nodiscard]] SqliteResult prepare(SqliteConnection& db, std::string_view sql, bool persistent = false);
    bool isPrepared() const { return s_ != nullptr; }
    void finalize();

    // Values are copied; an empty text or blob is bound as itself, not as NULL.
    SqliteResult bindInt(int index, std::int64_t value);
    SqliteResult bindReal(int index, double value);
    SqliteResult bindText(int index, std::string_view text);
    SqliteResult bindBlob(int index, std::span<const std::uint8_t> bytes);
    SqliteResult bindNull(int index);

    // Runs to the next row: row() while there is one, done() past the last, otherwise the failure.
    SqliteResult step();
    // Back to the start with no parameters bound, so that no read stays open on the file.
    void reset();

    // The current row.
    int columnCount() const;
    Type columnType(int column) const;
    std::int64_t columnInt(int column) const;
    double columnReal(int column) const;
    std::string columnText(int column) const; // "" for NULL
    std::vector<std::uint8_t> columnBlob(int column) const;

    // Resets the statement when the scope that uses it ends, however it ends.
    class ResetOnExit {
    public:
        explicit ResetOnExit(SqliteStatement& s) : s_(s) {}
        ~ResetOnExit() { s_.reset(); }
        ResetOnExit(const ResetOnExit&) = delete;
        ResetOnExit& operator=(const ResetOnExit&) = delete;

    private:
        SqliteStatement& s_;
    };

private:
    SqliteResult result(int code) const;

    sqlite3_stmt* s_ = nullptr;
};

} // namespace zeph
