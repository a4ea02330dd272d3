// Another program on the same display, for the clipboard tests: "read TYPE..." prints each MIME
// type it finds on the clipboard with its bytes in hex, one a line; "write" puts a text and an image
// on the clipboard, says "ready" and serves them until its input closes.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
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
