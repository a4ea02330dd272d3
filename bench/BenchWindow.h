#pragma once
// The starts of benchmarks over BenchShell. BenchEngine: the core's globals alone, for benchmarks
// that make their own previews or sheets. BenchWindow: the globals, the application delegate and
// one new document's window. A benchmark's environment derives from one; what it holds goes in its
// own destructor, before the delegate and the globals go in these.
#include "bench/BenchShell.h"
#include "Core/Environment/CGlobals.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/MyDocument.h"

#include <optional>

namespace quillobench {

class BenchEngine : public BenchShell {
public:
    BenchEngine(const char* folder, const char* program) : BenchShell(folder, program, "xcb", true) {
        started = globals.init(false);
    }
    ~BenchEngine() override { globals.destroy(); }

    zelkcore::CGlobals globals;
    bool started = false;
};

class BenchWindow : public BenchShell {
public:
    BenchWindow(const char* folder, const char* program) : BenchShell(folder, program, "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
        if (!started)
            return;
        app.emplace();
        document = app->newDocument();
        window = document ? document->getMainWindowController() : nullptr;
        started = window != nullptr;
    }
    ~BenchWindow() override {
        app.reset();
        quillo::IAppDelegate::globals().destroy();
    }

    std::optional<quillo::IAppDelegate> app;
    quillo::MyDocument* document = nullptr;
    quillo::IMainWindow* window = nullptr;
    bool started = false;
};

} // namespace quillobench
