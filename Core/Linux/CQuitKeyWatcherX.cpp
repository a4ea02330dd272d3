#include "Core/Linux/CQuitKeyWatcherX.h"

#include <algorithm>
#include <cstdlib>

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
}

CQuitKeyWatcherX::~CQuitKeyWatcherX() {
    if (m_connection)
        xcb_disconnect(m_connection);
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
    // Level by level, the requests of a level sent before their replies are read.
    std::vector<xcb_window_t> level{topLevel};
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
                    const uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
                    xcb_change_window_attributes(m_connection, level[i], XCB_CW_EVENT_MASK, &mask);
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
    xcb_flush(m_connection);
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
    if (!m_dispatched || isAfter(time, *m_dispatched))
        m_dispatched = time;
}

} // namespace zelkcore
