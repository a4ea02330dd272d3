/*
 * Shows a progress dialog and keeps one count, shared by all windows, of those now visible, which
 * isAnyUp reads. Showing, hiding and destruction all go through markShown, which uses a flag in
 * each window to count it at most once. A second shared flag keeps event passes from nesting.
 */
#include "UI/Qt/App/IProgressWindow.h"

#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

namespace {

int s_shown = 0;
bool s_pumping = false;

constexpr int kBarMaximum = 1000;

} // namespace

IProgressWindow::IProgressWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProgressWindow"));
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("progressTitle"));
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 0);
    m_bar->setMinimumWidth(320);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("progressSubtitle"));
    m_cancel = new QPushButton(QString::fromStdString(CXLocalizedString("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("progressCancel"));
    m_cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_subtitle, 1);
    buttons->addWidget(m_cancel);
    layout->addWidget(m_title);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
}

// QDialog's own destructor can no longer reach this class's hideEvent, so a window destroyed while
// still shown is taken off the count here.
IProgressWindow::~IProgressWindow() { markShown(false); }

void IProgressWindow::setFraction(float fraction) {
    if (!std::isfinite(fraction) || fraction < 0.0f || fraction > 1.0f) {
        m_bar->setRange(0, 0);
        return;
    }
    // The real range replaces the busy one before the value is set: 0.25 gives 250 of 1000.
    m_bar->setRange(0, kBarMaximum);
    m_bar->setValue(int(std::lround(double(fraction) * kBarMaximum)));
}

bool IProgressWindow::isIndeterminate() const { return m_bar->maximum() == 0; }

bool IProgressWindow::isAnyUp() { return s_shown > 0; }

void IProgressWindow::pumpEventsOnce() {
    if (s_pumping)
        return;
    s_pumping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    s_pumping = false;
}

void IProgressWindow::showEvent(QShowEvent* event) {
    markShown(true);
    QDialog::showEvent(event);
}

void IProgressWindow::hideEvent(QHideEvent* event) {
    markShown(false);
    QDialog::hideEvent(event);
}

// A disabled Cancel button ignores click(), so Escape then does nothing either.
void IProgressWindow::reject() { m_cancel->click(); }

void IProgressWindow::markShown(bool shown) {
    // Hiding and then destroying a window must subtract one, not two.
    if (shown == m_counted)
        return;
    m_counted = shown;
    s_shown += shown ? 1 : -1;
}

} // namespace quillo
