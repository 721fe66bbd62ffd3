#pragma once
// Looking at a preference store's files from outside the store: their bytes, the files moved aside beside
// them, and what another connection reads from them.
#include "platform/storage/SqliteConnection.h"
#include "platform/storage/SqliteStatement.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zeph::test {

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes, std::streamoff at = 0,
                      bool truncate = true) {
    if (truncate) std::ofstream(p, std::ios::binary | std::ios::trunc).close();
    std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files beside the store whose names say they were moved aside.
inline std::vector<std::filesystem::path> brokenFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.find(".broken-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What another connection reads from the file: only what has been committed. -1 when the key is absent,
// -2 when the file cannot be read.
inline int committedInt(const std::string& path, const std::string& key) {
    SqliteConnection db;
    if (!db.open(path, SqliteConnection::Access::readOnly).ok()) return -2;
    SqliteStatement s;
    if (!s.prepare(db, "SELECT int_value FROM preferences WHERE key = ?1").ok()) return -2;
    s.bindText(1, key);
    return s.step().row() ? static_cast<int>(s.columnInt(0)) : -1;
}

} // namespace zeph::test
