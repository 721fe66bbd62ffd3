#pragma once
// The network-error prompt of start-up: Retry asks the start-up script for both documents again, Exit
// quits. The buttons are wired anew at each showing, so showings never stack listeners.
#include "platform/core/Engine.h"

namespace zeph {

class Button;
class GameInit;

class NetworkErrorPopup : public BehaviourOf<NetworkErrorPopup> {
public:
    Ref<Button> retryButton;
    Ref<Button> exitButton;
    Ref<GameInit> gameInit; // the start-up script whose Initialize Retry runs

    void Initialize();
    void references(RefList& refs) override;
};

} // namespace zeph
