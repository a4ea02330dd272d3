#pragma once

#include <cstddef>
#include <deque>
#include <memory>

namespace zelkcore {

// Keeps the drawing submitted to GL at most a few fenced runs ahead of what the GL has drawn. A
// driver that queues work (a software one bins every triangle before its threads draw it) would
// otherwise hold a whole long frame of a large furnished home at once: tens of millions of
// triangles of furniture, gigabytes of binned data. Every `kVerticesPerFence` vertices submitted
// get a fence; with more than `kFencesAhead` fences pending, the submission waits for the oldest.
// The picture is the same; only how far the submission runs ahead is bounded.
class CSubmissionThrottle {
public:
    // The fence operations, the context's own GL sync objects unless a test hands in others.
    class Fences {
    public:
        virtual ~Fences() = default;
        // A new fence after the commands given so far, sent on to the GL; null without fences.
        virtual void* place() = 0;
        // Returns once the GL has drawn the commands before the fence (or after a long timeout).
        virtual void wait(void* fence) = 0;
        virtual void release(void* fence) = 0;
    };

    // With the current GL context's sync objects, when its GL has them.
    CSubmissionThrottle();
    explicit CSubmissionThrottle(std::unique_ptr<Fences> fences);
    ~CSubmissionThrottle();
    CSubmissionThrottle(const CSubmissionThrottle&) = delete;
    CSubmissionThrottle& operator=(const CSubmissionThrottle&) = delete;

    // Drawing of `vertices` vertices (index count for indexed drawing) was just submitted.
    void submitted(size_t vertices);
    // The scene drawn in the current context ended: its pending fences go without a wait, so that
    // none is waited for from another context.
    void endScene();

    // How many vertices more the drawing may submit before its next fence.
    size_t verticesBeforeFence() const { return kVerticesPerFence - m_sinceFence; }
    size_t pendingFences() const { return m_pending.size(); }

    // About a quarter of a million triangles: small beside what such a frame submits, and a few
    // tens of megabytes of binned data in a software driver.
    static constexpr size_t kVerticesPerFence = 750000;
    // One run drawn while the next is submitted keeps the driver's threads busy.
    static constexpr size_t kFencesAhead = 2;

private:
    std::unique_ptr<Fences> m_fences;
    std::deque<void*> m_pending;
    size_t m_sinceFence = 0;
};

} // namespace zelkcore
