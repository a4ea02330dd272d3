#include "Core/Linux/CQuitKeyWatcherX.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace zelkcore {

namespace {

using Clock = std::chrono::steady_clock;

// A quit key the toolkit never dispatches (pressed where another client listens) stops frames for
// this long at most.
constexpr auto kPendingFor = std::chrono::seconds(3);
constexpr auto kReadEvery = std::chrono::milliseconds(4);
constexpr auto kWalkEvery = std::chrono::seconds(2);
constexpr uint32_t kKeysymQ = 0x71;
constexpr uint16_t kOtherModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Server times wrap round; the later of two is the one less than half the range ahead.
bool isAfter(uint32_t a, uint32_t b) { return int32_t(a - b) > 0; }

} // namespace

CQuitKeyWatcherX::CQuitKeyWatcherX() {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    // The key's unshifted symbol, as the toolkit reads Control+Q.
    m_quitKeycodes = keycodesOf(m_connection, kKeysymQ);
    if (m_quitKeycodes.empty())
        return;
    // Without the thread the frames still read the connection as they ask.
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    if (m_stop < 0)
        return;
    try {
        m_reader = std::thread([this] { readUntilStopped(); });
    } catch (const std::system_error&) {
    }
}

CQuitKeyWatcherX::~CQuitKeyWatcherX() {
    if (m_reader.joinable()) {
        const uint64_t one = 1;
        while (::write(m_stop, &one, sizeof one) < 0 && errno == EINTR) {
        }
        m_reader.join();
    }
    if (m_stop >= 0)
        ::close(m_stop);
    if (m_connection)
        xcb_disconnect(m_connection);
}

void CQuitKeyWatcherX::readUntilStopped() {
    pollfd watched[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            readEvents();
        }
        if (xcb_connection_has_error(m_connection))
            return;
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if (watched[1].revents || (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)))
            return;
    }
}

std::vector<uint8_t> CQuitKeyWatcherX::keycodesOf(xcb_connection_t* connection, uint32_t keysym) {
    std::vector<uint8_t> keycodes;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t first = setup->min_keycode;
    const int count = int(setup->max_keycode) - int(first) + 1;
    if (count <= 0)
        return keycodes;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, uint8_t(count)), nullptr);
    if (!mapping)
        return keycodes;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKeycode = mapping->keysyms_per_keycode;
    if (perKeycode > 0 && xcb_get_keyboard_mapping_keysyms_length(mapping) >= count * perKeycode)
        for (int i = 0; i < count; ++i)
            if (keysyms[i * perKeycode] == keysym)
                keycodes.push_back(uint8_t(first + i));
    std::free(mapping);
    return keycodes;
}

bool CQuitKeyWatcherX::isQuitKey(uint8_t keycode, uint16_t state) const {
    return (state & XCB_MOD_MASK_CONTROL) && !(state & kOtherModifiers) &&
           std::find(m_quitKeycodes.begin(), m_quitKeycodes.end(), keycode) != m_quitKeycodes.end();
}

void CQuitKeyWatcherX::watch(uint32_t topLevel) {
    if (!m_connection || m_quitKeycodes.empty() || !topLevel)
        return;
    const Clock::time_point now = Clock::now();
    if (topLevel == m_topLevel && now - m_lastWalk < kWalkEvery)
        return;
    m_topLevel = topLevel;
    m_lastWalk = now;
    // The masks the server reports are those of all connections together, this one's among them:
    // its own selections are dropped before they are read, so that they tell what the others
    // select. A press in that moment is left to the toolkit alone.
    const uint32_t none = 0, keys = XCB_EVENT_MASK_KEY_PRESS;
    for (xcb_window_t window : m_selected)
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &none);
    // Level by level, the requests of a level sent before their replies are read.
    std::vector<xcb_window_t> level{topLevel};
    std::vector<xcb_window_t> selected;
    while (!level.empty()) {
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (xcb_window_t window : level) {
            attributes.push_back(xcb_get_window_attributes(m_connection, window));
            trees.push_back(xcb_query_tree(m_connection, window));
        }
        std::vector<xcb_window_t> next;
        for (size_t i = 0; i < level.size(); ++i) {
            // A window gone meanwhile answers with an error, which is dropped.
            if (xcb_get_window_attributes_reply_t* reply =
                    xcb_get_window_attributes_reply(m_connection, attributes[i], nullptr)) {
                if (reply->all_event_masks & XCB_EVENT_MASK_KEY_PRESS) {
                    xcb_change_window_attributes(m_connection, level[i], XCB_CW_EVENT_MASK, &keys);
                    selected.push_back(level[i]);
                }
                std::free(reply);
            }
            if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, trees[i], nullptr)) {
                const xcb_window_t* children = xcb_query_tree_children(tree);
                next.insert(next.end(), children, children + xcb_query_tree_children_length(tree));
                std::free(tree);
            }
        }
        level = std::move(next);
    }
    m_selected = std::move(selected);
    // A round trip: once the walk is back, the server hands out presses by the new selections.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // Events the replies brought in wait in the connection's queue, where the thread's poll does
    // not see them.
    std::lock_guard<std::mutex> lock(m_lock);
    readEvents();
}

void CQuitKeyWatcherX::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
            if (isQuitKey(press->detail, press->state) && (!m_dispatched || isAfter(press->time, *m_dispatched)))
                m_seen.push_back({press->time, Clock::now()});
        }
        std::free(event);
    }
}

bool CQuitKeyWatcherX::isQuitPending() {
    if (!m_connection || m_quitKeycodes.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    const Clock::time_point now = Clock::now();
    if (now - m_lastRead >= kReadEvery) {
        m_lastRead = now;
        readEvents();
    }
    std::erase_if(m_seen, [&](const Seen& seen) {
        return now - seen.at > kPendingFor || (m_dispatched && !isAfter(seen.time, *m_dispatched));
    });
    return !m_seen.empty();
}

void CQuitKeyWatcherX::keyDispatched(uint32_t time) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_dispatched || isAfter(time, *m_dispatched))
        m_dispatched = time;
}

} // namespace zelkcore
