/*
 * Checks the pool of toast items that the toast manager fills by copying a hidden template. A
 * toast takes the first free item, sets its text, slides it up to its resting place and hides it
 * again after two real seconds, which frees it for the next one. With no free item the toast is
 * dropped. The fixture builds one manager, and the tests advance real time and read the items'
 * active flags, texts and positions. `ToastManager::instance` is shared by the whole process, so
 * the fixture clears it before and after each test.
 */
#include "menu/ToastManager.h"
#include "menu/ToastMessageItem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "ui/UiWorld.h"

#include <string>

using namespace zeph;
using namespace zeph::testing;

namespace {

// A menu canvas with the toast manager placed above the screen centre and its template item (an element
// with a label child) hidden under it, as the menu scene lays them out.
class ToastTest : public UiWorld {
protected:
    ToastTest() {
        // This has to come before the manager is made: a manager registers only while the place is
        // empty, so a leftover pointer would keep the new one out.
        ToastManager::instance = nullptr;
        screen = &canvas("Canvas");
        manager = &makeManager("ToastManager");
        frame();
    }
    ~ToastTest() override { ToastManager::instance = nullptr; }

    ToastManager& makeManager(const std::string& name, bool withTemplate = true) {
        // The template must be complete, hidden and assigned when the block ends, because the pool
        // is already filled when this function returns.
        engine.beginBuild();
        SceneObject& holder = element(name, *screen, {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0.0f, 200.0f}});
        auto& m = holder.add<ToastManager>();
        if (withTemplate) {
            // The template stands 40 units to the side, so a copy found at zero was really moved
            // to the manager's place and did not just inherit the template's.
            SceneObject& item =
                element("ToastItem", holder, {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {40.0f, 0.0f}});
            SceneObject& label = element("Label", item);
            auto& toast = item.add<ToastMessageItem>();
            toast.toastText = &label.add<Text>("template");
            item.setActive(false);
            m.toastMessageItem = &item;
        }
        engine.endBuild();
        return m;
    }

    // Valid only while the fixture's manager lives. Tests that destroy it must reach items through
    // another manager; an index beyond the pool throws.
    ToastMessageItem& item(int i) { return *manager->toastMessagesList.at(i).get(); }
    bool shown(int i) { return item(i).object().activeSelf(); }
    std::string text(int i) { return item(i).toastText->text; }
    // Counts items by their own active flag, so a toast under a hidden panel still counts as busy.
    int busy() {
        int n = 0;
        for (int i = 0; i < ToastManager::poolSize; ++i)
            n += shown(i) ? 1 : 0;
        return n;
    }
    // Real seconds of frames at the current time scale.
    void run(float seconds) { engine.runFor(seconds, frameTime); }

    SceneObject* screen = nullptr;
    ToastManager* manager = nullptr;
};

} // namespace

TEST_F(ToastTest, CreationFillsAPoolOfTenHiddenCopiesAtTheManagersPlace) {
    EXPECT_EQ(ToastManager::instance, manager);
    ASSERT_EQ(manager->toastMessagesList.size(), 10u);
    const Vec3 home = manager->transform().position();
    for (int i = 0; i < 10; ++i) {
        ToastMessageItem& t = item(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(t.object().parent(), &manager->object());
        EXPECT_NE(&t.object(), manager->toastMessageItem.get());
        EXPECT_FALSE(t.object().activeSelf());
        EXPECT_EQ(rt(t.object()).anchoredPosition(), Vec2(0.0f));
        EXPECT_NEAR(t.transform().position().y, home.y, 1e-3f);
        // Each copy drives its own label, not the template's.
        ASSERT_TRUE(t.toastText);
        EXPECT_EQ(&t.toastText->object().root(), &t.object().root());
        EXPECT_EQ(t.toastText->object().parent(), &t.object());
        // Comparing each label with the earlier ones catches copies that write into one common
        // text, which would make simultaneous toasts show the same message.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(t.toastText.get(), item(j).toastText.get());
    }
}

TEST_F(ToastTest, AToastSlidesUpFromBelowShowsItsTextAndLeavesAfterTwoSeconds) {
    const Vec3 rest = item(0).transform().position();
    manager->ShowToast("Level Locked.");
    ASSERT_TRUE(shown(0));
    EXPECT_EQ(text(0), "Level Locked.");
    // The start is fixed on y alone; x stays at the resting place, so the toast rises straight up.
    // No frame has run since the call, so the item is in position before it can be drawn.
    EXPECT_NEAR(item(0).transform().position().y, ToastMessageItem::moveFromPos, 1e-3f);
    EXPECT_NEAR(item(0).transform().position().x, rest.x, 1e-3f);

    run(0.25f);
    const float midway = item(0).transform().position().y;
    EXPECT_GT(midway, ToastMessageItem::moveFromPos);
    // The slide is over by 0.55 s. The item then stays until the two seconds are up: still shown
    // at 1.9 s, gone at 2.05 s.
    run(0.3f);
    EXPECT_NEAR(item(0).transform().position().y, rest.y, 1e-3f);

    run(1.35f); // 1.9 s after the show
    EXPECT_TRUE(shown(0));
    EXPECT_EQ(text(0), "Level Locked.");
    run(0.15f);
    EXPECT_FALSE(shown(0));
    EXPECT_EQ(rt(item(0).object()).anchoredPosition(), Vec2(0.0f));
    EXPECT_EQ(busy(), 0);
}

// The wait and the slide run on real time: paused, in the slow final-bullet flight, or at normal speed.
TEST_F(ToastTest, TheTwoSecondsAreRealTimeAtAnyTimeScale) {
    // The three passes reuse the first item, so each also relies on the one before having freed it
    // and put it back.
    for (float scale : {0.0f, 0.2f, 1.0f}) {
        SCOPED_TRACE(scale);
        engine.setTimeScale(scale);
        const Vec3 rest = item(0).transform().position();
        manager->ShowToast("200 Coins added successfully.");
        run(0.6f);
        EXPECT_TRUE(shown(0));
        EXPECT_NEAR(item(0).transform().position().y, rest.y, 1e-3f) << "the slide reached its place";
        run(1.3f);
        EXPECT_TRUE(shown(0));
        run(0.15f);
        EXPECT_FALSE(shown(0));
    }
}

TEST_F(ToastTest, TwoToastsInQuickSuccessionAreBothVisibleOnTwoItems) {
    manager->ShowToast("No Coins");
    frame();
    manager->ShowToast("Level Locked.");
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(text(0), "No Coins");
    EXPECT_EQ(text(1), "Level Locked.");
    EXPECT_EQ(busy(), 2);
    run(0.5f);
    manager->ShowToast("Level Locked.");
    EXPECT_EQ(busy(), 3) << "the same text twice is two toasts";
    // The third toast was shown half a second after the first. It is 1.52 s old here and passes
    // two seconds only in the next run, at 2.02 s.
    run(1.52f); // 2.04 s after the first
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(2)) << "the later toast leaves on its own clock";
    run(0.5f);
    EXPECT_EQ(busy(), 0);
}

TEST_F(ToastTest, AnEleventhToastIsDroppedAndTheNextOneAfterAFreeItemUsesIt) {
    manager->ShowToast("first");
    // The head start of one second makes the first toast leave alone: after the later 1.1 s it is
    // 2.1 s old and the other nine are 1.1 s old.
    run(1.0f);
    for (int i = 2; i <= 10; ++i)
        manager->ShowToast("toast " + std::to_string(i));
    EXPECT_EQ(busy(), 10);
    // An unchanged object count shows that the pool did not grow to take the extra toast.
    const std::size_t objects = engine.objectCount();

    manager->ShowToast("eleventh");
    EXPECT_EQ(busy(), 10);
    EXPECT_EQ(engine.objectCount(), objects);
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(text(i), "eleventh");
    EXPECT_EQ(text(0), "first");

    run(1.1f); // the first toast has left, the other nine are still up
    EXPECT_FALSE(shown(0));
    EXPECT_EQ(busy(), 9);
    manager->ShowToast("twelfth");
    EXPECT_TRUE(shown(0));
    EXPECT_EQ(text(0), "twelfth");
    EXPECT_EQ(busy(), 10);
    EXPECT_EQ(text(1), "toast 2") << "busy items keep their message";
}

TEST_F(ToastTest, ItemsAreReusedAndShowingCreatesNoObjects) {
    const std::size_t objects = engine.objectCount();
    // The resting place is read once, before the first round, so even a small shift per showing
    // would add up over five rounds and be seen.
    const Vec3 rest = item(0).transform().position();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        manager->ShowToast("round " + std::to_string(round));
        EXPECT_TRUE(shown(0));
        EXPECT_EQ(busy(), 1) << "a free first item is always taken first";
        run(2.1f);
        EXPECT_EQ(busy(), 0);
        EXPECT_NEAR(item(0).transform().position().y, rest.y, 1e-3f) << "the resting place does not drift";
    }
    EXPECT_EQ(engine.objectCount(), objects);
    EXPECT_EQ(manager->toastMessagesList.size(), 10u);
}

TEST_F(ToastTest, AToastUnderAHiddenPanelIsStillReturnedToThePool) {
    manager->ShowToast("No Coins");
    frame();
    // The panel is hidden for longer than the toast's two seconds. Had the wait simply been lost
    // with it, the item would stay active and be out of the pool for good.
    manager->object().setActive(false);
    run(2.1f);
    manager->object().setActive(true);
    frame();
    EXPECT_EQ(busy(), 0);
    manager->ShowToast("Level Locked.");
    EXPECT_EQ(text(0), "Level Locked.");
}

TEST_F(ToastTest, ToastsWithoutAManagerAreSafe) {
    engine.destroy(manager->object());
    frame();
    EXPECT_EQ(ToastManager::instance, nullptr);
    // The static call has to cope with an empty `instance`. There is nothing to compare
    // afterwards; the frames only need to run through.
    ToastManager::show("Level Locked.");
    run(2.1f);
}

TEST_F(ToastTest, TheFirstLiveManagerStaysRegisteredUntilItIsDestroyed) {
    ToastManager& second = makeManager("SecondToasts");
    frame();
    EXPECT_EQ(ToastManager::instance, manager);
    ToastManager::show("No Coins");
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(second.toastMessagesList.at(0)->object().activeSelf());

    engine.destroy(manager->object());
    frame();
    // The second manager is still alive but does not move up when the first one goes. The place
    // stays empty until a new manager is created, as the third one shows.
    EXPECT_EQ(ToastManager::instance, nullptr);
    ToastManager& third = makeManager("ThirdToasts");
    EXPECT_EQ(ToastManager::instance, &third);
    ToastManager::show("Level Locked.");
    EXPECT_EQ(third.toastMessagesList.at(0)->toastText->text, "Level Locked.");
}

TEST_F(ToastTest, AManagerWithoutATemplateHasAnEmptyPoolAndDropsToasts) {
    // The fixture's manager has to go first. While it is registered, the bare one could not take
    // its place and the toast would land in the old pool.
    engine.destroy(manager->object());
    frame();
    // Clearing the log ties the message found below to this manager.
    Log::clear();
    ToastManager& bare = makeManager("BareToasts", false);
    EXPECT_TRUE(bare.toastMessagesList.empty());
    EXPECT_TRUE(Log::contains("ToastManager:: no toast item template"));
    const std::size_t objects = engine.objectCount();
    ToastManager::show("No Coins");
    EXPECT_EQ(engine.objectCount(), objects);
}
