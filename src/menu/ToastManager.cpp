/*
 * Fills a pool of hidden toast items on waking and hands each message to the first free one. The
 * active state of an item's object is the busy mark: ShowToast sets it, and the item clears it
 * when its time is up. The static show goes through the registered instance.
 */
#include "menu/ToastManager.h"

#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/ui/RectTransform.h"

namespace zeph {

ToastManager::ToastManager(const ToastManager& other)
    : BehaviourOf<ToastManager>(other), toastMessageItem(other.toastMessageItem) {}

void ToastManager::awake() {
    if (!instance) instance = this;
    SpawnToastItems(poolSize);
}

void ToastManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void ToastManager::references(RefList& refs) {
    refs.remap(toastMessageItem);
    refs.clear(toastMessagesList);
}

void ToastManager::SpawnToastItems(int count) {
    SceneObject* original = toastMessageItem.get();
    // Without a usable template the pool stays empty and messages are dropped.
    if (!original || !original->get<ToastMessageItem>()) {
        Log::warning("ToastManager:: no toast item template on " + object().name);
        return;
    }
    Engine& engine = object().engine();
    for (int i = 0; i < count; ++i) {
        SceneObject& copy =
            engine.copyOf(*original, transform().position(), Quat(1.0f, 0.0f, 0.0f, 0.0f), &object());
        // Inactive means free: ShowToast would pass over a copy left active.
        copy.setActive(false);
        if (auto* rect = copy.get<RectTransform>()) rect->setAnchoredPosition(Vec2(0.0f));
        toastMessagesList.emplace_back(copy.get<ToastMessageItem>());
    }
}

void ToastManager::ShowToast(const std::string& message) {
    for (auto& ref : toastMessagesList) {
        ToastMessageItem* item = ref.get();
        // With items 0 and 1 still active, the message goes to item 2.
        if (!item || item->object().activeSelf()) continue;
        item->object().setActive(true);
        item->showToast(message);
        return;
    }
}

void ToastManager::show(const std::string& message) {
    if (instance) instance->ShowToast(message);
}

} // namespace zeph
