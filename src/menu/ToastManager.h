#pragma once
// Toasts: short messages that slide in, stay two seconds (real time, so also while paused) and go, without
// blocking input. A scene that needs them holds one manager with a fixed pool of ten items, copies of the
// template item made when the manager is created. Callers pass a text and forget it:
//     if (ToastManager::instance) ToastManager::instance->ShowToast("No Coins");
// or ToastManager::show("No Coins"), which does nothing in a scene without a manager. With all ten items
// busy a message is dropped.
#include "menu/ToastMessageItem.h"
#include "platform/core/Engine.h"

#include <string>
#include <vector>

namespace zeph {

class ToastManager : public BehaviourOf<ToastManager> {
public:
    static constexpr int poolSize = 10;

    // The manager callers use: the first live one; cleared when it is destroyed.
    static inline ToastManager* instance = nullptr;

    Ref<SceneObject> toastMessageItem;                    // the template item (with a ToastMessageItem)
    std::vector<Ref<ToastMessageItem>> toastMessagesList; // the pool, in creation order

    ToastManager() = default;
    // Copies the settings only: a copy builds its own pool when it is created.
    ToastManager(const ToastManager& other);

    void awake() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // Shows the message on the first free item; dropped when all are busy.
    void ShowToast(const std::string& message);
    // Appends `count` hidden copies of the template, children of this object, to the pool.
    void SpawnToastItems(int count);

    // ShowToast on the registered manager, if there is one.
    static void show(const std::string& message);
};

} // namespace zeph
