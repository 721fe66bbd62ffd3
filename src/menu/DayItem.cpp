/*
 * Fills one day card from its config record; parts that are not set are skipped. Initialize must
 * run before the popup turns on the glow or the tick, because it hides both.
 */
#include "menu/DayItem.h"

#include "platform/core/RefList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zeph::Adsetup {

void DayItem::references(RefList& refs) {
    refs.remap(dayText, rewardsText, claimText, iconImg, claimButton, glowObj, tickObj);
}

void DayItem::Initialize(const DailyRewardsConfigData& day, const std::string& status,
                         const std::string& buttonSprite) {
    if (Text* t = dayText.get()) t->text = "Day " + std::to_string(day.day);
    rewards = day.rewards;
    if (Image* icon = iconImg.get()) icon->sprite = day.icon;
    if (Text* t = rewardsText.get()) t->text = std::to_string(rewards) + " Coins";
    if (Button* b = claimButton.get())
        if (Image* look = b->object().get<Image>()) look->sprite = buttonSprite;
    if (Text* t = claimText.get()) t->text = status;
    // This matters when a card is filled a second time: the glow of the day on offer has to go
    // once it is claimed.
    for (auto* decoration : {&glowObj, &tickObj})
        if (SceneObject* o = decoration->get()) o->setActive(false);
}

} // namespace zeph::Adsetup
