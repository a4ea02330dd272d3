#include "Core/View3D/CSubmissionThrottle.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <string_view>

namespace zelkcore {

namespace {

// Long enough for any run of drawing to end, short enough that a lost fence cannot hang the view.
constexpr GLuint64 kWaitNanoseconds = 10'000'000'000ull;

// Whether the GL of the current context has sync objects: asked once, when the first fence is
// wanted, through the extension list that the settings may have shortened.
bool contextHasSync() {
    static const bool has = [] {
        const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!list)
            return false;
        constexpr std::string_view name = "GL_ARB_sync";
        const std::string_view extensions(list);
        for (size_t at = extensions.find(name); at != std::string_view::npos; at = extensions.find(name, at + 1)) {
            const size_t end = at + name.size();
            if ((at == 0 || extensions[at - 1] == ' ') && (end == extensions.size() || extensions[end] == ' '))
                return true;
        }
        return false;
    }();
    return has;
}

class CGLFences : public CSubmissionThrottle::Fences {
public:
    void* place() override {
        if (!contextHasSync())
            return nullptr;
        GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // Sent now, the fence is reached even if the next wait does not flush this context.
        glFlush();
        return fence;
    }
    void wait(void* fence) override {
        glClientWaitSync(static_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds);
    }
    void release(void* fence) override { glDeleteSync(static_cast<GLsync>(fence)); }
};

} // namespace

CSubmissionThrottle::CSubmissionThrottle() : CSubmissionThrottle(std::make_unique<CGLFences>()) {}

CSubmissionThrottle::CSubmissionThrottle(std::unique_ptr<Fences> fences) : m_fences(std::move(fences)) {}

// Fences still pending when the scene manager goes stay with the GL, which frees them with its
// context: no context need be current here.
CSubmissionThrottle::~CSubmissionThrottle() = default;

void CSubmissionThrottle::submitted(size_t vertices) {
    m_sinceFence += vertices;
    if (m_sinceFence < kVerticesPerFence)
        return;
    m_sinceFence = 0;
    void* fence = m_fences ? m_fences->place() : nullptr;
    if (!fence)
        return;
    m_pending.push_back(fence);
    while (m_pending.size() > kFencesAhead) {
        m_fences->wait(m_pending.front());
        m_fences->release(m_pending.front());
        m_pending.pop_front();
    }
}

void CSubmissionThrottle::endScene() {
    m_sinceFence = 0;
    for (void* fence : m_pending)
        m_fences->release(fence);
    m_pending.clear();
}

} // namespace zelkcore
