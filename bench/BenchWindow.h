#pragma once
// A window benchmark's start over BenchShell: the core's globals, the application delegate and one
// new document's window. A benchmark's environment derives from BenchWindow; what it holds in the
// document goes in its own destructor, before the delegate and the globals go in this one.
#include "BenchShell.h"
#include "Core/Environment/CGlobals.h"
#include "UI/Qt/IAppDelegate.h"
#include "UI/Qt/IMainWindow.h"
#include "UI/Qt/MyDocument.h"

#include <optional>

namespace quillobench {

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
