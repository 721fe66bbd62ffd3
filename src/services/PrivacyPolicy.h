#pragma once
// The privacy notice of the loading scene, shown at every launch until accepted. Accept stores "firstTime" =
// 1 and lets start-up go on into the menu; the two document buttons open the documents of the studio
// account the ads configuration names.
#include "platform/core/Engine.h"
#include "state/PreferenceValue.h"

namespace zeph {

class AdManagerConfig;
class Button;
class GameInit;

class PrivacyPolicy : public BehaviourOf<PrivacyPolicy> {
public:
    // 1 once the notice was accepted; absent reads 0.
    static inline PreferenceValue<int> firstTime{"firstTime", 0};

    Ref<Button> acceptButton;
    Ref<Button> termsOfServiceButton;
    Ref<Button> privacyButton;
    Ref<GameInit> gameInit;                     // the start-up script, whose OpenMenuScene Accept runs
    AdManagerConfig* adManagerConfig = nullptr; // from the registry of the start-up script when left empty

    void awake() override;
    void references(RefList& refs) override;

    void AcceptButtonClick();
    void PrivacyPolicyClick();
    void TermsOfUseClick();

private:
    void openDocument(bool privacy);
};

} // namespace zeph
