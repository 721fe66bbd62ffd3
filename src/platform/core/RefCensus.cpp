/*
 * Records the addresses of live Refs and compares them with those a behaviour lists. Censuses nest
 * through a thread-local pointer: a new one takes over noting, and stopping it hands noting back
 * to the outer one. They must therefore end in reverse order of their making.
 */
#include "platform/core/RefCensus.h"

#include "platform/core/Behaviour.h"
#include "platform/core/RefList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zeph {

namespace {
// Only collects addresses; it keeps the default of not emptying cleared vectors, so an audit
// leaves the behaviour's lists intact.
class Addresses final : public RefList {
public:
    std::vector<const void*> listed;

protected:
    void visit(const Entry& entry) override { listed.push_back(entry.address()); }
};

bool contains(const std::vector<const void*>& list, const void* p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

// The addresses are only compared, never read through: a Ref outside the object's own bytes must
// sit in storage it owns elsewhere.
std::string place(const void* ref, const void* self, std::size_t size) {
    auto at = static_cast<const char*>(ref);
    auto begin = static_cast<const char*>(self);
    if (at >= begin && at < begin + size) return "at byte " + std::to_string(at - begin) + " of the object";
    return "in a container or struct it owns";
}
} // namespace

RefCensus::RefCensus() : outer_(active_) {
    active_ = this;
}

RefCensus::~RefCensus() {
    stop();
}

void RefCensus::stop() {
    // The destructor calls this again after an audit; without the guard it could displace a census
    // begun since.
    if (!noting_) return;
    noting_ = false;
    active_ = outer_;
}

void RefCensus::forget(const void* ref) {
    // Newest first: temporaries die soon after they are made.
    auto it = std::find(alive_.rbegin(), alive_.rend(), ref);
    // A reverse iterator's base is one element further on, hence the step before converting. An
    // unknown address, such as a Ref made before the census, is ignored.
    if (it != alive_.rend()) alive_.erase(std::next(it).base());
}

std::vector<std::string> RefCensus::audit(Behaviour& copy, const void* self, std::size_t size) {
    // Noting ends first so that Refs made during the walk itself do not count as the copy's.
    stop();
    Addresses walk;
    copy.references(walk);
    std::vector<std::string> faults;
    for (const void* ref : alive_)
        if (!contains(walk.listed, ref))
            faults.push_back(copy.className() + " holds a Ref that its references() does not list (" +
                             place(ref, self, size) + ")");
    for (const void* ref : walk.listed)
        if (!contains(alive_, ref))
            faults.push_back(copy.className() + " lists a Ref in references() that is not its own");
    return faults;
}

void RefCensus::expectWhole(Behaviour& copy, const void* self, std::size_t size) {
    auto faults = audit(copy, self, size);
    if (faults.empty()) return;
    // Straight to standard error: the program stops here, whatever the log's echo.
    for (const auto& f : faults)
        std::fprintf(stderr, "%s\n", f.c_str());
    std::abort();
}

} // namespace zeph
