#pragma once
// A stand-in for the desktop's address opener: a small script that appends "<argument count>|<first
// argument>" to a file for each address it is started with. The openers run on their own, so reading waits
// for the lines expected and a moment more for any that should not come.
#include "platform/device/Device.h"
#include "storage/TempDir.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace zeph::test {

class RecordingOpener {
public:
    RecordingOpener() : opened_(dir_ / "opened.txt") {
        const std::string opener = dir_ / "opener.sh";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << opened_ << "'\n";
        chmod(opener.c_str(), 0755);
        Device::setOpener(opener);
    }
    ~RecordingOpener() { Device::setOpener(""); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // The lines written once `expected` have come (or two seconds have passed), sorted.
    std::vector<std::string> lines(std::size_t expected) const {
        for (int i = 0; i < 200 && read().size() < expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return read();
    }
    // Where a shell, had one run the address, would have left its mark.
    const TempDir& folder() const { return dir_; }

private:
    std::vector<std::string> read() const {
        std::ifstream in(opened_);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir dir_;
    std::string opened_;
};

} // namespace zeph::test
