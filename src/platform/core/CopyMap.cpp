/*
 * Points a copied behaviour's references at the copies. Remap visits the entries of its list:
 * those marked clear are emptied, those whose target has a counterpart in the map are moved to it,
 * and others keep their target.
 */
#include "platform/core/CopyMap.h"

#include "platform/core/Behaviour.h"
#include "platform/core/RefList.h"

namespace zeph {

namespace {
class Remap final : public RefList {
public:
    explicit Remap(const CopyMap& map) : map_(map) {}

protected:
    void visit(const Entry& entry) override {
        if (entry.use() == OnCopy::clear) {
            entry.retarget(nullptr);
            return;
        }
        if (Trackable* target = entry.target())
            if (Trackable* copy = map_.counterpart(target)) entry.retarget(copy);
    }
    bool emptiesClearedLists() const override { return true; }

private:
    const CopyMap& map_;
};
} // namespace

void CopyMap::remapReferencesOf(Behaviour& copy) const {
    Remap walk(*this);
    copy.references(walk);
}

} // namespace zeph
