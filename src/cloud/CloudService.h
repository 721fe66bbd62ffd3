#pragma once
// What the cloud objects of the services share at creation: one of each per run, kept across scene loads,
// and the ad manager's configuration as it reads then (the built-in one, before the downloaded one arrives).
#include "platform/core/Engine.h"
#include "services/AdManager.h"
#include "services/AdManagerConfig.h"

namespace zeph {

// Makes `self` the one `instance`, or removes its object when there is one already (false).
template <class T> bool becomeTheOne(T*& instance, T& self) {
    if (instance && instance != &self) {
        self.object().engine().destroy(self.object());
        return false;
    }
    instance = &self;
    if (!self.object().parent()) self.object().engine().keepAcrossLoads(self.object());
    return true;
}

// Takes the registry's configuration when none was given; true when it allows cloud data now.
inline bool cloudDataAllowed(const AdManagerConfig*& config) {
    if (!config && AdManager::instance) config = AdManager::instance->adManagerConfig;
    return config && config->data.canReadDataInDaventh;
}

} // namespace zeph
