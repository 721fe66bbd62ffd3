#include "menu/PageHandler.h"

#include "platform/storage/PreferenceStore.h"
#include "state/GameEnum.h"

namespace zeph {

void PageHandler::SetDefaultPrefs() {
    auto& store = PreferenceStore::global();
    if (!store.hasKey(GameEnum::totalCoins)) store.setInt(GameEnum::totalCoins, 0);
    if (!store.hasKey(GameEnum::gunPurchased)) store.setString(GameEnum::gunPurchased, "1000000000");
}

} // namespace zeph
