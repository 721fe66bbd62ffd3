/*
 * Wires the retry and exit buttons of the network-error prompt, clearing earlier listeners first
 * so that repeated calls leave one action per button.
 */
#include "services/NetworkErrorPopup.h"

#include "menu/GameInit.h"
#include "platform/core/RefList.h"
#include "platform/ui/Button.h"

namespace zeph {

void NetworkErrorPopup::Initialize() {
    if (Button* retry = retryButton.get()) {
        retry->onClick.removeAllListeners();
        // The reference is resolved at the tap, so Retry does nothing if the start-up script is
        // gone.
        retry->onClick.addListener([ref = Ref<GameInit>(gameInit)] {
            if (GameInit* g = ref.get()) g->Initialize();
        });
    }
    if (Button* exit = exitButton.get()) {
        exit->onClick.removeAllListeners();
        exit->onClick.addListener([] { Engine::get().requestQuit(); });
    }
}

void NetworkErrorPopup::references(RefList& refs) {
    refs.remap(retryButton, exitButton, gameInit);
}

} // namespace zeph
