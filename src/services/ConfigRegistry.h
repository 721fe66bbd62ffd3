#pragma once
// The registry of configuration records, keyed by class: one instance per class, the first one loaded
// wins. The ad manager owns it (`configInstances`); every consumer holds the same instance, so after a
// download has been applied all readers see the served values.
#include "services/BaseConfig.h"

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace zeph {

class ConfigRegistry {
public:
    // The classes a built-in file may name in its "config" key.
    static std::unique_ptr<BaseConfig> makeConfig(std::string_view className);

    // Loads every *.json of `folder` in sorted name order; each names its class in "config". A file that
    // cannot be read, names no known class or holds an unusable record is logged and skipped; so is a
    // second record of a class already registered. Returns the number of records added.
    int LoadAllConfigs(const std::string& folder);
    // Registers `config` under its exact class unless that class has one already; false then.
    bool add(std::unique_ptr<BaseConfig> config);

    // The instance of exactly class T; nullptr when there is none.
    template <class T> T* GetConfig() const {
        auto it = configs_.find(std::type_index(typeid(T)));
        return it == configs_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }

    std::size_t size() const { return configs_.size(); }

private:
    std::map<std::type_index, std::unique_ptr<BaseConfig>> configs_;
};

} // namespace zeph
