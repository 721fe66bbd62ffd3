#pragma once
// The full-screen menu ad's buttons: the picture opens the link the promotion document names, the close
// button takes the panel away. The ad manager wires them each time it shows the panel.
#include "platform/core/Engine.h"

namespace zeph {

class Button;

class MenuAdHandler : public BehaviourOf<MenuAdHandler> {
public:
    Ref<Button> closeButton;
    Ref<Button> adButton;

    MenuAdHandler();

    void references(RefList& refs) override;

    // Replaces whatever the two buttons ran before.
    void Initialize();
    void CloseMenuAd();
    // The served link, through StoreLinks (http and https only).
    void OpenMenuAdLink();
};

} // namespace zeph
