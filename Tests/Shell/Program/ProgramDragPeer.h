#pragma once
// Dropping a file into the running program from another program on the display, as a user drags
// one from a file manager: the drag peer (Tests/Shell/DragPeer) offers it, the real pointer carries
// it through the X server. Each step waits for the peer to say it has taken the one before, so that
// a loaded machine, which delays either program, changes the timing but not the outcome.

#include "Tests/Support/XPointer.h"

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QTest>

#include <string>

namespace quillotest {

class DragPeer {
public:
    // Starts the peer offering `file`, its window's middle at the screen point `at`, and waits for
    // its window.
    DragPeer(const std::string& file, QPoint at) : m_at(at) {
        m_peer.setProcessChannelMode(QProcess::MergedChannels);
        m_peer.start(QUILLO_DRAG_PEER,
                     {QString::number(at.x() - 24), QString::number(at.y() - 24), QString::fromStdString(file)});
        XWindowFrame frame;
        m_shown = findXWindow("Drag Peer", 10000, frame);
    }
    ~DragPeer() { close(); }
    DragPeer(const DragPeer&) = delete;
    DragPeer& operator=(const DragPeer&) = delete;

    bool shown() const { return m_shown; }

    // Presses on the peer's window and, once its drag has begun, carries the pointer to the screen
    // point in steps a hand's pace apart; releases there once the window under the pointer has
    // answered for that very point that it takes the drop (or after ten seconds without that
    // answer). True when the program took the drop. The program reads the file's name from the
    // peer after that: keep the peer until the program has done so (`waitUntilFinished`) or has
    // shown what it made of it.
    bool dropAt(QPoint target) {
        if (!m_shown || !pressXPointer(m_at.x(), m_at.y()))
            return false;
        const bool dragging = waitForLastLine("dragging", 10000);
        constexpr int steps = 12;
        for (int i = 1; i <= steps && dragging; ++i) {
            QTest::qWait(40);
            const QPoint from = m_at + (target - m_at) * (i - 1) / steps, to = m_at + (target - m_at) * i / steps;
            moveXPointer(from.x(), from.y(), to.x(), to.y(), 1);
        }
        if (dragging && waitForLastLine("taken", 10000)) {
            // The peer sends the pointer's place only once the last one was answered, so the
            // program may not have heard of the last step. Back over the peer's own window, which
            // refuses the drop at once, and straight to the target again: the answer that comes
            // after that refusal is the program's answer for the target itself, where it drops.
            moveXPointer(target.x(), target.y(), m_at.x(), m_at.y(), 1);
            waitForLastLine("not taken", 10000);
            moveXPointer(m_at.x(), m_at.y(), target.x(), target.y(), 1);
            waitForLastLine("taken", 10000);
        }
        releaseXPointer();
        return QTest::qWaitFor([this] { return printed("dropped") || printed("refused"); }, 15000) &&
               printed("dropped");
    }

    // Waits until the program has told the peer that it is done with the drop: its drop handler,
    // the import within it included, has returned.
    bool waitUntilFinished(int timeoutMs = 60000) {
        return QTest::qWaitFor([this] { return printed("finished"); }, timeoutMs);
    }

    // All the peer printed so far.
    QString said() {
        m_said += QString::fromUtf8(m_peer.readAll());
        return m_said;
    }

    // Ends the peer: it stops serving the drag's data.
    void close() {
        if (m_peer.state() == QProcess::NotRunning)
            return;
        m_peer.closeWriteChannel();
        if (!m_peer.waitForFinished(5000)) {
            m_peer.kill();
            m_peer.waitForFinished();
        }
    }

private:
    QStringList lines() { return said().split('\n', Qt::SkipEmptyParts); }
    bool printed(const QString& line) { return lines().contains(line); }
    bool waitForLastLine(const QString& line, int timeoutMs) {
        return QTest::qWaitFor(
            [&] {
                const QStringList all = lines();
                return !all.isEmpty() && all.back() == line;
            },
            timeoutMs);
    }

    QProcess m_peer;
    QPoint m_at;
    bool m_shown = false;
    QString m_said;
};

} // namespace quillotest
