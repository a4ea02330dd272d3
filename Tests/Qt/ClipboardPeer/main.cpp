// Another program on the same display, for the clipboard tests: "read TYPE..." prints each MIME
// type it finds on the clipboard with its bytes in hex, one a line; "write" puts a text and an image
// on the clipboard, says "ready" and serves them until its input closes; "mute" takes the clipboard
// and never answers a request for it, as a program that hangs, says "ready", and prints how many
// requests it was sent whenever a line comes on its input, until the input closes.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string_view>
#include <poll.h>
#include <unistd.h>

namespace {

int muteOwner() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 3;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window)
        return 4;
    std::printf("ready\n");
    std::fflush(stdout);
    int requests = 0;
    pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            requests += event.type == SelectionRequest;
        }
        if (poll(watched, 2, 20000) <= 0)
            break;
        if (watched[1].revents) {
            char line[64];
            if (!std::fgets(line, sizeof line, stdin))
                break;
            std::printf("%d\n", requests);
            std::fflush(stdout);
        }
    }
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "mute")
        return muteOwner();
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() >= 2 && arguments[1] == "read") {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        for (qsizetype i = 2; i < arguments.size(); ++i) {
            if (!mime || !mime->hasFormat(arguments[i]))
                continue;
            std::printf("%s %s\n", qPrintable(arguments[i]), mime->data(arguments[i]).toHex().constData());
        }
        return 0;
    }
    if (arguments.size() >= 2 && arguments[1] == "write") {
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        auto* mime = new QMimeData;
        mime->setText(QStringLiteral("from elsewhere \u00e9"));
        mime->setImageData(image);
        QGuiApplication::clipboard()->setMimeData(mime);
        // Ready once the loop runs and the display has made this program the clipboard's owner.
        QTimer::singleShot(0, &application, [] {
            std::printf(QGuiApplication::clipboard()->ownsClipboard() ? "ready\n" : "not owner\n");
            std::fflush(stdout);
        });
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
        QTimer::singleShot(20000, &application, &QCoreApplication::quit);
        return application.exec();
    }
    return 2;
}
