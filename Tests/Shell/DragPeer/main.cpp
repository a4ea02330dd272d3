// Another program on the same display, for the drop tests: "X Y FILE" shows a small frameless
// window titled "Drag Peer" with its top left corner at X, Y; a left press on it starts a drag of
// FILE's URL (copy). When the drag ends it prints "dropped" when a target took it and "refused"
// otherwise, and goes on serving the drag's data, which the target reads only after the drop,
// until its input closes; it ends by itself after twenty seconds.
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
    // The drag starts at the press: the test moves the pointer only after it, with the button held.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || m_started)
            return;
        m_started = true;
        // Started from the loop, not inside the press's delivery, so the press is done with.
        QTimer::singleShot(0, this, [this] {
            auto* drag = new QDrag(this);
            auto* data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(m_file)});
            drag->setMimeData(data);
            const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
            std::printf(action == Qt::CopyAction ? "dropped\n" : "refused\n");
            std::fflush(stdout);
        });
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
    QTimer::singleShot(20000, &application, &QCoreApplication::quit);
    return application.exec();
}
