#pragma once
// Wires a prompt's button to one of its handlers, replacing whatever the button ran before (so a prompt
// that wires itself at each showing never stacks listeners). The handler is not run once the prompt is gone.
#include "platform/core/Trackable.h"
#include "platform/ui/Button.h"

namespace zeph {

template <class T> void rewire(const Ref<Button>& button, T& prompt, void (T::*handler)()) {
    Button* b = button.get();
    if (!b) return;
    b->onClick.removeAllListeners();
    b->onClick.addListener([ref = Ref<T>(&prompt), handler] {
        if (T* p = ref.get()) (p->*handler)();
    });
}

} // namespace zeph
