/*
 * Checks at compile time that the enumerators compared here equal the SQLITE_ constants, and adds
 * nothing at run time. SqliteResult::code() casts the low byte of SQLite's number straight to
 * Code, so a wrong enumerator would make ok(), row() or busy() misread a result.
 */
#include "platform/storage/SqliteResult.h"

#include <sqlite3.h>

namespace zeph {

// The codes are SQLite's own numbers, which its format promises to keep.
using Code = SqliteResult::Code;
static_assert(int(Code::ok) == SQLITE_OK && int(Code::error) == SQLITE_ERROR &&
              int(Code::busy) == SQLITE_BUSY);
static_assert(int(Code::locked) == SQLITE_LOCKED && int(Code::readOnly) == SQLITE_READONLY);
static_assert(int(Code::ioError) == SQLITE_IOERR && int(Code::corrupt) == SQLITE_CORRUPT);
static_assert(int(Code::full) == SQLITE_FULL && int(Code::cantOpen) == SQLITE_CANTOPEN);
static_assert(int(Code::constraint) == SQLITE_CONSTRAINT && int(Code::misuse) == SQLITE_MISUSE);
static_assert(int(Code::format) == SQLITE_FORMAT && int(Code::range) == SQLITE_RANGE);
static_assert(int(Code::notADatabase) == SQLITE_NOTADB && int(Code::warning) == SQLITE_WARNING);
static_assert(int(Code::row) == SQLITE_ROW && int(Code::done) == SQLITE_DONE);

} // namespace zeph
