/*
 * Builds one round as a chain of pplx continuations, each bound to its own scheduler, and returns
 * without waiting for them.
 */
#include "Core/Environment/CIdleTaskChain.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/pplx_vantrel.h"

#include <chrono>
#include <thread>

namespace zelkcore {

namespace {

constexpr auto kPauseBetweenRounds = std::chrono::milliseconds(16);

} // namespace

// The message is captured as a bare pointer, so it must stay valid until the chain has ended, as a
// string literal does.
void CIdleTaskChain::scheduleRound(std::function<void()> step, std::function<void()> again, const char* message) {
    pplx::cancellation_token global = pplx::cancellation_token::none();
    if (CGlobals* globals = CGlobals::getSingleton())
        global = globals->getGlobalCancellationTokenSource().get_token();
    pplx::task_options onIdle(pplx::details::apple_idle_ui_scheduler::instance());
    onIdle.set_cancellation_token(global);
    pplx::task_options onBackground(pplx::get_ambient_scheduler());
    onBackground.set_cancellation_token(global);
    pplx::task_options onMainQueue(pplx::details::apple_ui_scheduler::instance());
    onMainQueue.set_cancellation_token(global);
    // An exception in the step skips the pause and `again`; the last continuation takes the task
    // itself, so it can still log the failure.
    pplx::task_from_result()
        .then(std::move(step), onIdle)
        .then([] { std::this_thread::sleep_for(kPauseBetweenRounds); }, onBackground)
        .then(std::move(again), onMainQueue)
        .then([message](pplx::task<void> finished) { pplx::log_exceptions(finished, message); }, onMainQueue);
}

} // namespace zelkcore
