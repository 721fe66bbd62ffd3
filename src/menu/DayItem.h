#pragma once
// One day of the daily-reward popup: the day's number, its icon and coins, and a button showing whether
// the day was claimed, can be claimed now or is still to come.
#include "platform/core/Engine.h"
#include "services/DailyLoginRewardsConfig.h"

#include <string>

namespace zeph {

class Button;
class Image;
class Text;

namespace Adsetup {

class DayItem : public BehaviourOf<DayItem> {
public:
    Ref<Text> dayText;
    Ref<Text> rewardsText;
    Ref<Text> claimText;
    Ref<Image> iconImg;
    Ref<Button> claimButton;
    Ref<SceneObject> glowObj; // shown behind the day that can be claimed
    Ref<SceneObject> tickObj; // shown over a claimed day
    int rewards = 0;

    void references(RefList& refs) override;

    // Shows `day` with the status text and the button picture (a sprite id). The decorations are left
    // hidden: the popup shows the one that goes with the status.
    void Initialize(const DailyRewardsConfigData& day, const std::string& status,
                    const std::string& buttonSprite);
};

} // namespace Adsetup
} // namespace zeph
