#include "Core/Linux/CGLXCapabilityProbe.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>

#include <cstring>

#ifndef GL_MAX_RENDERBUFFER_SIZE
#define GL_MAX_RENDERBUFFER_SIZE 0x84E8
#endif
#ifndef GL_MAX_SAMPLES
#define GL_MAX_SAMPLES 0x8D57
#endif

namespace zelkcore {

std::unique_ptr<IGraphicsCapabilityProbe> IGraphicsCapabilityProbe::createDefault() {
    return std::make_unique<CGLXCapabilityProbe>();
}

bool IGraphicsCapabilityProbe::isDisplayReachable() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

namespace {

bool hasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[length] == ' ' || p[length] == '\0';
        if (startOk && endOk)
            return true;
    }
    return false;
}

// A context current on a pbuffer for the life of the object; the caller's context is restored.
class ScopedProbeContext {
public:
    explicit ScopedProbeContext(Display* display) : m_display(display) {
        m_previousDisplay = glXGetCurrentDisplay();
        m_previousContext = glXGetCurrentContext();
        m_previousDraw = glXGetCurrentDrawable();
        m_previousRead = glXGetCurrentReadDrawable();

        const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                  GLX_DOUBLEBUFFER, False, None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
        if (!configs || count == 0) {
            if (configs)
                XFree(configs);
            return;
        }
        const GLXFBConfig config = configs[0];
        XFree(configs);
        const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
        m_pbuffer = glXCreatePbuffer(display, config, pbufferAttributes);
        m_context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
        if (m_pbuffer && m_context)
            m_current = glXMakeContextCurrent(display, m_pbuffer, m_pbuffer, m_context);
    }

    ~ScopedProbeContext() {
        if (m_current) {
            if (m_previousContext && m_previousDisplay)
                glXMakeContextCurrent(m_previousDisplay, m_previousDraw, m_previousRead, m_previousContext);
            else
                glXMakeContextCurrent(m_display, None, None, nullptr);
        }
        if (m_context)
            glXDestroyContext(m_display, m_context);
        if (m_pbuffer)
            glXDestroyPbuffer(m_display, m_pbuffer);
    }

    bool isCurrent() const { return m_current; }

private:
    Display* m_display;
    Display* m_previousDisplay = nullptr;
    GLXContext m_previousContext = nullptr;
    GLXDrawable m_previousDraw = 0;
    GLXDrawable m_previousRead = 0;
    GLXPbuffer m_pbuffer = 0;
    GLXContext m_context = nullptr;
    bool m_current = false;
};

int readPositive(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return glGetError() == GL_NO_ERROR && value > 0 ? value : 0;
}

} // namespace

bool CGLXCapabilityProbe::probe(CXGraphicsCapabilities& capabilities) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool found = false;
    {
        ScopedProbeContext context(display);
        if (context.isCurrent()) {
            found = true;
            const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
            const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            capabilities.vendor = vendor ? vendor : "";
            capabilities.renderer = renderer ? renderer : "";

            const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
            if (hasExtension(extensions, "GLX_MESA_query_renderer")) {
                auto query = reinterpret_cast<PFNGLXQUERYCURRENTRENDERERINTEGERMESAPROC>(
                    glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
                unsigned accelerated = 0, videoMemory = 0;
                const bool told = query && query(GLX_RENDERER_ACCELERATED_MESA, &accelerated);
                capabilities.softwareRenderer = told && !accelerated;
                if (told && accelerated && query(GLX_RENDERER_VIDEO_MEMORY_MESA, &videoMemory) && videoMemory > 0) {
                    capabilities.videoMemoryMB = videoMemory;
                    const int samples = readPositive(GL_MAX_SAMPLES);
                    capabilities.maxSamples = samples;
                }
            }
            capabilities.maxTextureSize = readPositive(GL_MAX_TEXTURE_SIZE);
            capabilities.maxRenderbufferSize = readPositive(GL_MAX_RENDERBUFFER_SIZE);
            capabilities.maxCubeMapSize = readPositive(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
        }
    }
    XCloseDisplay(display);
    return found;
}

} // namespace zelkcore
