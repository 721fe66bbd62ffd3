/*
 * Tests the rating flag at each enabling and switches its own object off.
 */
#include "services/CheckRateButton.h"

#include "state/GameEnumsData.h"

namespace zeph {

void CheckRateButton::onEnable() {
    if (GameEnumsData::isRadeDone == 1) object().setActive(false);
}

} // namespace zeph
