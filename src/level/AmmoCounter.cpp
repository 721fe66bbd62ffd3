/*
 * Asks ScopeZoom for the active gun on each late update, so a change of weapon shows without any
 * notice to the counter.
 */
#include "level/AmmoCounter.h"

#include "platform/core/RefList.h"
#include "platform/ui/Text.h"
#include "player/ScopeZoom.h"
#include "player/genericShooter.h"

namespace zeph {

std::string AmmoCounter::format(int magazine, int reserve) {
    return std::to_string(magazine) + " / " + std::to_string(reserve);
}

void AmmoCounter::lateUpdate() {
    Text* t = text.get();
    if (!t) return;
    const genericShooter* gun = ScopeZoom::activeGun();
    // The string is emptied rather than left alone, or the last gun's count would stay.
    t->text = gun ? format(gun->currentammo, gun->ammo) : std::string();
}

void AmmoCounter::references(RefList& refs) {
    refs.remap(text);
}

} // namespace zeph
