#include "UI/Qt/App/IProgressSheetController.h"

#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/CXProgressCallbackQt.h"
#include "UI/Qt/App/IProgressWindow.h"

#include <QLabel>
#include <QPushButton>

#include <chrono>
#include <climits>
#include <cmath>

namespace quillo {

using namespace zelkcore;

IProgressSheetController::IProgressSheetController(Clock clock) : m_clock(std::move(clock)), m_data(now()) {}

IProgressSheetController::~IProgressSheetController() {
    endModalProgressSheet();
    delete m_sheet.data();
}

IProgressWindow* IProgressSheetController::sheet() const { return m_sheet.data(); }

double IProgressSheetController::monotonicNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void IProgressSheetController::beginModalProgressSheetForWindow(QWidget* window, const std::string& title) {
    m_cancelRequested = false;
    m_data = ProgressData(now());
    if (!m_session) {
        // A sheet made for another window is not reused: it is modal to its own parent.
        if (m_sheet && m_sheet->parentWidget() != window)
            delete m_sheet.data();
        if (!m_sheet) {
            m_sheet = new IProgressWindow(window);
            QObject::connect(m_sheet->cancelButton(), &QPushButton::clicked, m_sheet, [this] { cancelClicked(); });
        }
    }
    setTitle(title);
    m_sheet->setFraction(-1.0f);
    m_sheet->subtitleField()->setText(QString());
    if (!m_session) {
        m_parentSheetWnd = window;
        m_sheet->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        m_sheet->open();
        m_session = true;
    }
    // Tokens handed out before keep the state they had.
    m_cancellationTokenSource = pplx::cancellation_token_source();
}

void IProgressSheetController::endModalProgressSheet() {
    if (!m_session)
        return;
    m_session = false;
    m_parentSheetWnd = nullptr;
    // Not close(): a closing dialog rejects, and rejecting is the user's Cancel.
    if (m_sheet)
        m_sheet->done(QDialog::Accepted);
}

bool IProgressSheetController::shouldCancelWhileSetProgress(float progress) {
    m_data.progress = progress;
    if (m_sheet) {
        if (!std::isfinite(progress) || progress < 0.0f || progress > 1.0f) {
            m_sheet->setFraction(-1.0f);
            m_sheet->subtitleField()->setText(QString());
        } else {
            m_sheet->setFraction(progress);
            if (const std::optional<std::string> text = estimatedTimeStringFrom(&m_data, now()))
                m_sheet->subtitleField()->setText(QString::fromStdString(*text));
        }
    }
    if (m_session)
        IProgressWindow::pumpEventsOnce();
    // Drawing the sheet may have made another GL context current.
    CXOgreLock::restoreContext();
    return m_cancelRequested;
}

void IProgressSheetController::setTitle(const std::string& title) {
    // The window's title says what its text says, also in a later phase of the same work.
    if (m_sheet) {
        m_sheet->titleField()->setText(QString::fromStdString(title));
        m_sheet->setWindowTitle(QString::fromStdString(title));
    }
}

void IProgressSheetController::cancelClicked() {
    m_cancelRequested = true;
    m_cancellationTokenSource.cancel();
}

IProgressCallback* IProgressSheetController::getCallback() {
    if (!m_callback)
        m_callback = std::make_unique<CXProgressCallbackQt>(this);
    return m_callback.get();
}

std::optional<std::string> IProgressSheetController::estimatedTimeStringFrom(ProgressData* data, double now) {
    if (!data)
        return std::nullopt;
    const double elapsed = now - data->actionStarted;
    float speed = float(double(data->progress - data->ancorValue) / (now - data->ancorTime));
    // Two reports at the same instant measure no speed.
    if (!std::isfinite(speed))
        speed = 0.0f;
    const bool slow = speed < 0.01f;
    std::optional<std::string> text;
    if (elapsed < 5.0) {
        text = CXLocalizedString("estimating...");
    } else if (now - data->lastUpdateTime >= 0.5) {
        double seconds = NAN;
        if (speed != 0.0f && data->bRemainingTimeDynamic) {
            const float averaged = (speed + data->lastSpeed) / 2.0f;
            speed = averaged;
            seconds = std::ceil(double(1.0f - data->progress) / double(averaged));
        } else if (data->progress > 0.0f) {
            seconds = std::ceil(elapsed * double(1.0f - data->progress) / double(data->progress));
        }
        // Without progress (or with a speed going backwards) there is nothing to estimate from:
        // no text, rather than a number made of a division by zero.
        text = std::isfinite(seconds) && seconds >= 0.0 && seconds < double(INT_MAX)
                   ? CXLocalizedRemainingTimeString(int(seconds))
                   : std::string();
        data->lastUpdateTime = now;
    }
    if (now - data->ancorTime >= 1.0 && data->progress - data->ancorValue > (slow ? 0.05f : 0.01f)) {
        data->ancorTime = now;
        data->ancorValue = data->progress;
        data->lastSpeed = speed;
    }
    return text;
}

} // namespace quillo
