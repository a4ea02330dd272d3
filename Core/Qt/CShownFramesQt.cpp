/*
 * Keeps one listener for the whole process and hands it each non-null view reported as shown, at
 * once or from a zero timer.
 */
#include "Core/Qt/CShownFramesQt.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace zelkcore {

namespace {

CShownFramesQt::Listener& listener() {
    static CShownFramesQt::Listener instance;
    return instance;
}

} // namespace

void CShownFramesQt::setListener(Listener newListener) { listener() = std::move(newListener); }

void CShownFramesQt::frameShown(QWidget* view) {
    if (listener() && view)
        listener()(view);
}

void CShownFramesQt::frameShownAfterFlush(QWidget* view) {
    if (!listener() || !view)
        return;
    // With the view as the timer's context, destroying it first cancels the call.
    QTimer::singleShot(0, view, [shown = QPointer<QWidget>(view)] {
        if (shown)
            frameShown(shown);
    });
}

} // namespace zelkcore
