#pragma once
// The daily-reward popup's pictures, drawn in code when the interface's sprites are registered:
//   "DailyClaimButton", "DailyClaimedButton", "DailyTomorrowButton"   the day buttons (can claim now,
//                                                                    claimed, still to come)
//   "DailyRewardIcon1" .. "DailyRewardIcon7"                         the days' icons: a growing pile of
//                                                                    coins, a chest on the last day
//   "DailyGlow", "DailyTick", "DailyCoin"                            the glow behind the day on offer,
//                                                                    the claimed mark, a coin face
#include "platform/image/Picture.h"

#include <string>

namespace zeph {

class SpriteRegistry;

class DailyRewardPictures {
public:
    static constexpr int iconCount = 7;

    static void registerAll(SpriteRegistry& registry);
    // One of the pictures above by its sprite id; an empty picture for any other id.
    static Picture draw(const std::string& id);
};

} // namespace zeph
