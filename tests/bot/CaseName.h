#pragma once
// Names the cases of a parameterised test after their `name` field, spaces as underscores.
#include <string>

namespace zeph::test {

struct CaseName {
    template <class Info> std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    }
};

} // namespace zeph::test
