// Another program on the same display, for the drop tests: "X Y FILE" shows a small frameless
// window titled "Drag Peer" with its top left corner at X, Y; a left press on it starts a drag of
// FILE's URL (copy). It prints one line for each step a test waits for: "dragging" once the drag
// has begun, "taken" or "not taken" as the window under the pointer answers that it would take the
// drop or not, and when the drag ends "dropped" when a target took it and "refused" otherwise. It
// goes on serving the drag's data, which the target reads only after the drop, and prints
// "finished" once the target tells it is done with it; it ends when its input closes, or by itself
// after a minute.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class DragSource : public QWidget {
public:
    explicit DragSource(const QString& file) : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_file(file) {
        setWindowTitle(QStringLiteral("Drag Peer"));
        setFixedSize(48, 48);
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::darkGreen);
        setPalette(colours);
    }

protected:
    // The drag runs inside the press's delivery, while the button is down. Started any later (from
    // the event loop, or at the first move), a slow start would let the release be delivered
    // first, when a loaded machine hands the press, the moves and the release over at once: the
    // drag would then wait for a release that has already come and never end.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || m_started)
            return;
        m_started = true;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_file)});
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, this,
                         [](Qt::DropAction action) { say(action == Qt::IgnoreAction ? "not taken" : "taken"); });
        // The drag is let go when the target tells that it is done with the data, or at once when
        // nothing took it.
        QObject::connect(drag, &QObject::destroyed, this, [] { say("finished"); });
        say("dragging");
        const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
        say(action == Qt::CopyAction ? "dropped" : "refused");
    }

private:
    QString m_file;
    bool m_started = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4)
        return 2;
    DragSource source(arguments[3]);
    source.move(arguments[1].toInt(), arguments[2].toInt());
    source.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    QTimer::singleShot(60000, &application, &QCoreApplication::quit);
    return application.exec();
}
