/*
 * Reads the saved coin balance from the preference store on each call and writes it into a label.
 */
#include "menu/CoinLabel.h"

#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "state/GameEnum.h"

#include <string>

namespace zeph {

int storedCoins() {
    return PreferenceStore::global().getInt(GameEnum::totalCoins, 0);
}

void showCoins(const Ref<Text>& label) {
    if (Text* t = label.get()) t->text = std::to_string(storedCoins());
}

} // namespace zeph
