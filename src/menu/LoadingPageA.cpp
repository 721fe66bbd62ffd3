/*
 * Turns the spinner in update and runs the text through an endless routine begun in start. The
 * label and the spinner are each looked up at every use, so either may be absent.
 */
#include "menu/LoadingPageA.h"

#include "platform/core/RefList.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace zeph {

void LoadingPageA::start() {
    startRoutine(cycle());
}

void LoadingPageA::update() {
    // Scaling by the frame time keeps the speed independent of the frame rate: a 0.02 s frame
    // turns it -10 degrees.
    if (SceneObject* r = rotator.get())
        r->transform().rotate(Vec3(0.0f, 0.0f, 1.0f), spinDegreesPerSecond * Time::deltaTime(), Space::world);
}

void LoadingPageA::references(RefList& refs) {
    refs.remap(LoadingText, rotator);
}

void LoadingPageA::show(const std::string& text) {
    if (Text* t = LoadingText.get()) t->text = text;
}

Routine LoadingPageA::cycle() {
    for (;;) {
        co_await wait(0.0f);
        show(steps[0]);
        co_await wait(intervalTime);
        show(steps[1]);
        co_await wait(intervalTime);
        show(steps[2]);
        co_await wait(intervalTime);
        show(steps[3]);
        co_await wait(2.0f * intervalTime);
    }
}

} // namespace zeph
