#pragma once
// The game's own promotion pictures (menu ad, exit page, the two more-games icons). There is no art in the
// repository: they are drawn on first use into "promotion/" under the data folder, and the built-in
// promotion document names them as "promotion:NAME". Only names of that folder are accepted, so an address
// of this form can never reach another file.
#include "platform/image/Picture.h"

#include <string>
#include <vector>

namespace zeph {

class PromotionPictures {
public:
    static inline const std::vector<std::string> names = {"menu-ad.png", "exit-ad.png", "more-games-1.png",
                                                          "more-games-2.png"};

    static bool isPromotionAddress(const std::string& address);
    // The file:// address of the picture that `address` names, drawn first when missing; empty when the
    // name is not one of `names` or the picture cannot be written.
    static std::string fileAddress(const std::string& address);
    // Draws every missing picture; the folder they are in.
    static std::string ensure();
    // One picture of the set, drawn in memory: `tint` picks its colours (any value; they repeat).
    static Picture drawn(int width, int height, int tint);
};

} // namespace zeph
