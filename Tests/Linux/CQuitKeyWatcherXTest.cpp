#include "Core/Linux/CQuitKeyWatcherX.h"
#include "Tests/Support/XKeyPress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

namespace {

using zelkcore::CQuitKeyWatcherX;

// A toolkit's window that hears key presses, a child of it that hears them too and one that does
// not, on a connection of the test's own; keys come as events sent to the window.
class QuitKeyWatcher : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the tests run on an X server";
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        top = makeWindow(screen->root, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE);
        listening = makeWindow(top, XCB_EVENT_MASK_KEY_PRESS);
        deaf = makeWindow(top, XCB_EVENT_MASK_EXPOSURE);
        q = CQuitKeyWatcherX::keycodesOf(connection, 0x71);
        w = CQuitKeyWatcherX::keycodesOf(connection, 0x77);
        ASSERT_FALSE(q.empty());
        ASSERT_FALSE(w.empty());
    }
    void TearDown() override {
        if (connection)
            xcb_disconnect(connection);
    }

    xcb_window_t makeWindow(xcb_window_t parent, uint32_t mask) {
        const xcb_window_t window = xcb_generate_id(connection);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 40, 30, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
        return window;
    }
    uint32_t eventMasks(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
        const uint32_t masks = reply ? reply->all_event_masks : 0;
        std::free(reply);
        return masks;
    }
    // A key pressed in the window; back once the server has handed it out. The watcher reads at
    // most every few milliseconds, so the next question reads it.
    void press(xcb_window_t window, uint8_t keycode, uint16_t state, uint32_t time) {
        quillotest::sendKeyPress(connection, window, keycode, state, time);
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t top = 0, listening = 0, deaf = 0;
    std::vector<uint8_t> q, w;
};

TEST_F(QuitKeyWatcher, hearsControlQWhereTheToolkitListensUntilTheToolkitDispatchesIt) {
    CQuitKeyWatcherX watcher;
    watcher.watch(top);
    // Nobody listened on the deaf child: listening there would keep its presses from its parent.
    EXPECT_EQ(eventMasks(deaf) & XCB_EVENT_MASK_KEY_PRESS, 0u);
    EXPECT_FALSE(watcher.isQuitPending());
    struct Case {
        const char* what;
        xcb_window_t window;
        uint8_t keycode;
        uint16_t state;
        bool quit;
    };
    const uint16_t control = XCB_MOD_MASK_CONTROL;
    const Case cases[] = {
        {"Q alone", top, q[0], 0, false},
        {"Control+W", top, w[0], control, false},
        {"Control+Shift+Q", top, q[0], control | XCB_MOD_MASK_SHIFT, false},
        {"Control+Alt+Q", top, q[0], control | XCB_MOD_MASK_1, false},
        {"Control+Q with Num Lock on", top, q[0], control | XCB_MOD_MASK_2, true},
        {"Control+Q in a child that listens", listening, q[0], control, true},
    };
    uint32_t time = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        press(c.window, c.keycode, c.state, ++time);
        EXPECT_EQ(watcher.isQuitPending(), c.quit);
        // The toolkit has the key now: it is no longer the watcher's to tell.
        watcher.keyDispatched(time);
        EXPECT_FALSE(watcher.isQuitPending());
    }
    // A dispatch of an earlier key leaves a later quit pending; a key the toolkit dispatched
    // before the watcher read it never was.
    press(top, q[0], control, time + 10);
    watcher.keyDispatched(time + 5);
    EXPECT_TRUE(watcher.isQuitPending());
    watcher.keyDispatched(time + 20);
    press(top, q[0], control, time + 20);
    EXPECT_FALSE(watcher.isQuitPending());
}

// The watcher's own selection is not the toolkit's: where the toolkit stops listening, the
// watcher does too on its next walk, and listens where the toolkit starts. (The presses are sent
// to the window alone: only who listens there gets them.)
TEST_F(QuitKeyWatcher, listensOnlyWhereTheToolkitStillListens) {
    CQuitKeyWatcherX watcher;
    watcher.watch(top);
    const uint32_t exposure = XCB_EVENT_MASK_EXPOSURE, keys = XCB_EVENT_MASK_KEY_PRESS;
    xcb_change_window_attributes(connection, listening, XCB_CW_EVENT_MASK, &exposure);
    xcb_change_window_attributes(connection, deaf, XCB_CW_EVENT_MASK, &keys);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Another window makes the next walk a new one.
    watcher.watch(deaf);
    watcher.watch(top);
    press(listening, q[0], XCB_MOD_MASK_CONTROL, 3000);
    EXPECT_FALSE(watcher.isQuitPending()) << "the toolkit stopped listening there";
    press(deaf, q[0], XCB_MOD_MASK_CONTROL, 3001);
    EXPECT_TRUE(watcher.isQuitPending()) << "the toolkit listens there now";
}

// While no frame asks, the connection is read as presses come rather than left to fill in the
// server: a quit key the toolkit never dispatches is dated by its coming, and so has stopped
// being pending when a frame first asks after the bound.
TEST_F(QuitKeyWatcher, readsItsConnectionWhileNoFrameAsks) {
    CQuitKeyWatcherX watcher;
    watcher.watch(top);
    press(top, q[0], XCB_MOD_MASK_CONTROL, 2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_FALSE(watcher.isQuitPending());
    press(top, q[0], XCB_MOD_MASK_CONTROL, 2001);
    EXPECT_TRUE(watcher.isQuitPending());
}

TEST_F(QuitKeyWatcher, withoutAServerOrAWindowItHearsNothing) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":4711", 1);
    {
        CQuitKeyWatcherX watcher;
        watcher.watch(top);
        EXPECT_FALSE(watcher.isQuitPending());
    }
    setenv("DISPLAY", saved.c_str(), 1);
    // A window gone before it is watched.
    CQuitKeyWatcherX watcher;
    xcb_destroy_window(connection, listening);
    xcb_flush(connection);
    watcher.watch(listening);
    watcher.watch(0);
    EXPECT_FALSE(watcher.isQuitPending());
}

} // namespace
