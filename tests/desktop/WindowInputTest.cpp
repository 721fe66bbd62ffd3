// The desktop input backend: SDL's events as the game's raw input (keys, mouse, touch fingers, the window).
#include "platform/desktop/SdlInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zeph {
namespace {

// Writes each raw event as one line, positions rounded to whole pixels.
class Recorder : public InputEvents {
public:
    // One list for all kinds of event, so a test compares the order across keys, mouse and fingers
    // as well as the content.
    std::vector<std::string> lines;

    void fingerDown(int id, Vec2 p) override { add("down", id, p); }
    void fingerMoved(int id, Vec2 p) override { add("moved", id, p); }
    void fingerUp(int id, Vec2 p) override { add("up", id, p); }
    void fingerCancelled(int id) override { lines.push_back("cancelled " + std::to_string(id)); }
    void keyEvent(KeyCode key, bool down) override {
        lines.push_back("key " + std::string(keyName(key)) + (down ? " down" : " up"));
    }
    // -99 marks a position without a finger id; add then leaves the number out, giving "mouse
    // 20,680" where a finger gives "down 0 320,540".
    void mouseMoved(Vec2 p) override { add("mouse", -99, p); }
    void mouseButtonEvent(int button, bool down) override {
        lines.push_back("button " + std::to_string(button) + (down ? " down" : " up"));
    }
    void screenResized(int w, int h) override {
        lines.push_back("screen " + std::to_string(w) + "x" + std::to_string(h));
    }

private:
    // Rounds to the nearest pixel instead of cutting off, so a float result a hair under a whole
    // number still prints as that number.
    void add(const char* what, int id, Vec2 p) {
        std::ostringstream s;
        s << what;
        if (id != -99) s << " " << id;
        s << " " << static_cast<int>(std::lround(p.x)) << "," << static_cast<int>(std::lround(p.y));
        lines.push_back(s.str());
    }
};

// Zeroing the whole event first leaves every field the test doesn't set at a known value. The
// repeat flag is what SDL sets on the extra key-downs of a held key.
SDL_Event keyEvent(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL puts SDL_TOUCH_MOUSEID in `which` when it made the mouse event from a touch; the default 0
// stands for an ordinary mouse.
SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event button(Uint8 b, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = b;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Touch positions are fractions of the window, 0 to 1 from the top left, unlike the mouse's window
// coordinates. The device matters too, since a finger number is only unique within its device.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// For a size change the two data fields carry the new width and height in window units, not
// pixels.
SDL_Event windowEvent(Uint8 event, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = 0; // no such window: the size comes from the event
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}

// Each call records from scratch, but `input` keeps its state, so fingers held down, the window
// size and a quit request carry over to the next call on the same object.
std::vector<std::string> translate(SdlInput& input, const std::vector<SDL_Event>& events) {
    Recorder r;
    for (const auto& e : events)
        input.translate(e, r);
    return r.lines;
}

using Lines = std::vector<std::string>;

// Keys without a code must give nullopt rather than a near match: right shift isn't taken for left
// shift, nor keypad 0 for the digit 0. Keypad Enter is the exception and shares the return key's
// code.
TEST(WindowInput, KeysTheGameKnowsMapToTheirCodes) {
    struct Case {
        SDL_Keycode sdl;
        std::optional<KeyCode> key;
    };
    const Case cases[] = {
        {SDLK_a, KeyCode::a},
        {SDLK_m, KeyCode::m},
        {SDLK_z, KeyCode::z},
        {SDLK_0, KeyCode::alpha0},
        {SDLK_9, KeyCode::alpha9},
        {SDLK_UP, KeyCode::upArrow},
        {SDLK_DOWN, KeyCode::downArrow},
        {SDLK_LEFT, KeyCode::leftArrow},
        {SDLK_RIGHT, KeyCode::rightArrow},
        {SDLK_SPACE, KeyCode::space},
        {SDLK_ESCAPE, KeyCode::escape},
        {SDLK_AC_BACK, KeyCode::escape}, // a phone's back key
        {SDLK_RETURN, KeyCode::returnKey},
        {SDLK_KP_ENTER, KeyCode::returnKey},
        {SDLK_LSHIFT, KeyCode::leftShift},
        {SDLK_LCTRL, KeyCode::leftCtrl},
        {SDLK_RSHIFT, std::nullopt},
        {SDLK_F1, std::nullopt},
        {SDLK_KP_0, std::nullopt},
        {SDLK_BACKQUOTE, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlInput::keyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST(WindowInput, KeyPressesPassButRepeatsAndUnknownKeysDoNot) {
    SdlInput input(1280, 720, 1280, 720);
    // Five events give three lines: the repeated escape is swallowed, and F5 has no code.
    EXPECT_EQ(
        translate(input, {keyEvent(SDLK_ESCAPE, true), keyEvent(SDLK_ESCAPE, true, true),
                          keyEvent(SDLK_F5, true), keyEvent(SDLK_ESCAPE, false), keyEvent(SDLK_w, true)}),
        (Lines{"key escape down", "key escape up", "key w down"}));
}

TEST(WindowInput, MouseIsInDrawablePixelsFromTheBottomLeft) {
    // A high-density screen: the 640x360 window has 1280x720 pixels.
    SdlInput input(640, 360, 1280, 720);
    // Positions are scaled by pixels over window size, here 2, then flipped: (10, 20) becomes x 20
    // and y 720 - 40 = 680. Each button event reports its position first, so the press lands where
    // the pointer is. Left, right and middle become 0, 1 and 2, which isn't SDL's order; the extra
    // button gives nothing, not even a move.
    EXPECT_EQ(translate(input, {motion(10, 20), button(SDL_BUTTON_LEFT, true, 100, 50),
                                button(SDL_BUTTON_LEFT, false, 100, 50), button(SDL_BUTTON_RIGHT, true, 0, 0),
                                button(SDL_BUTTON_MIDDLE, true, 0, 360), button(SDL_BUTTON_X1, true, 5, 5)}),
              (Lines{"mouse 20,680", "mouse 200,620", "button 0 down", "mouse 200,620", "button 0 up",
                     "mouse 0,720", "button 1 down", "mouse 0,0", "button 2 down"}));
}

TEST(WindowInput, MouseEventsSdlMakesFromFingersAreDropped) {
    // The finger itself arrives as a touch; its mouse copy would press the interface a second time.
    SdlInput input(1280, 720, 1280, 720);
    EXPECT_TRUE(translate(input, {motion(5, 5, SDL_TOUCH_MOUSEID),
                                  button(SDL_BUTTON_LEFT, true, 5, 5, SDL_TOUCH_MOUSEID)})
                    .empty());
}

TEST(WindowInput, FingersGetSmallStableIdsAndPixelPositions) {
    SdlInput input(1280, 720, 1280, 720);
    // Too large for 32 bits, so the input must match on SDL's full id while the game sees only
    // small numbers.
    const SDL_FingerID big = 0x7fffffff12345LL;
    // A finger is known by device and number together, and a new one takes the lowest free id.
    // 0.25, 0.25 becomes 320 and 720 - 180 = 540. Moves and lifts of a finger that never went down
    // are ignored, as is a second down of one already held.
    EXPECT_EQ(translate(input,
                        {
                            finger(SDL_FINGERDOWN, big, 0.25f, 0.25f), // first finger: id 0
                            finger(SDL_FINGERDOWN, 77, 0.5f, 1.0f),    // second: id 1
                            finger(SDL_FINGERDOWN, big, 0.3f, 0.3f),   // already down: nothing
                            finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f),  //
                            finger(SDL_FINGERMOTION, 999, 0.1f, 0.1f), // never went down
                            finger(SDL_FINGERUP, big, 0.0f, 0.0f),     //
                            finger(SDL_FINGERDOWN, 5, 1.0f, 0.0f),     // takes the freed id 0
                            finger(SDL_FINGERDOWN, 77, 0.0f, 0.0f, 4), // same finger number, other device
                            finger(SDL_FINGERUP, 999, 0.0f, 0.0f),     // never went down
                        }),
              (Lines{"down 0 320,540", "down 1 640,0", "moved 1 640,360", "up 0 0,720", "down 0 1280,720",
                     "down 2 0,720"}));
    // Still held are 77 on device 3, 5, and 77 on device 4; the unknown finger's lift must not
    // lower the count.
    EXPECT_EQ(input.fingersDown(), 3u);
}

TEST(WindowInput, ClosingAndResizingTheWindow) {
    // Two pixels per window unit, so the 800x600 window below becomes 1600x1200 pixels.
    SdlInput input(1280, 720, 2560, 1440);
    EXPECT_FALSE(input.quitRequested());
    // A new window size keeps the screen's density; sizes of nothing are ignored.
    EXPECT_EQ(translate(input, {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600),
                                windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 600),
                                windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}),
              (Lines{"screen 1600x1200"}));
    EXPECT_EQ(input.pixelWidth(), 1600);
    EXPECT_FALSE(input.quitRequested());
    // Touch positions follow the new size.
    EXPECT_EQ(translate(input, {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)}), (Lines{"down 0 800,600"}));

    translate(input, {windowEvent(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_TRUE(input.quitRequested());

    // A fresh input, because the first one already reports a quit; the application-wide quit event
    // must work without a window close.
    SdlInput other(1280, 720, 1280, 720);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    translate(other, {quit});
    EXPECT_TRUE(other.quitRequested());
}

TEST(WindowInput, PollingReportsTheSizeOnceThenSdlsQueuedEventsInOrder) {
    // Counted start and stop of the event queue, so a window another test keeps open stays usable.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Pumping first moves anything the system still holds into the queue, so the flush removes it
    // too and only the two events pushed below remain.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SdlInput input(1280, 720, 1280, 720);
    SDL_Event down = keyEvent(SDLK_SPACE, true);
    SDL_Event move = motion(100, 100);
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    ASSERT_EQ(SDL_PushEvent(&move), 1);
    Recorder first;
    input.beginFrame(first);
    // The size comes before any queued event, so positions that follow can be read against it: y
    // is 720 - 100 = 620.
    EXPECT_EQ(first.lines, (Lines{"screen 1280x720", "key space down", "mouse 100,620"}));
    Recorder second;
    // Nothing was resized or queued since, so the second frame must stay silent.
    input.beginFrame(second);
    EXPECT_TRUE(second.lines.empty());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
} // namespace zeph
