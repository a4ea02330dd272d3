#pragma once

#include "UI/Qt/App/ProgressData.h"

#include <pplx/pplxtasks.h>

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace zelkcore {
class IProgressCallback;
}

namespace quillo {

class CXProgressCallbackQt;
class IProgressWindow;

// The progress sheet of one document window. Long work runs on the main thread and reports after
// each step; every report gives the sheet one pass of events, so it redraws and its Cancel can be
// clicked. Cancel comes back as the answer of the next report, as `wasCancelled` and through the
// tokens handed out since the last begin.
class IProgressSheetController {
public:
    // Seconds of a clock that only moves forward; tests hand in their own.
    using Clock = std::function<double()>;

    explicit IProgressSheetController(Clock clock = {});
    ~IProgressSheetController();
    IProgressSheetController(const IProgressSheetController&) = delete;
    IProgressSheetController& operator=(const IProgressSheetController&) = delete;

    // Shows the sheet on the window, modal to it. A begin while it is up starts the texts, the
    // estimate and the tokens afresh and keeps the sheet.
    void beginModalProgressSheetForWindow(QWidget* window, const std::string& title);
    // Nothing when no sheet is up.
    void endModalProgressSheet();
    // True when the user asked to cancel.
    bool shouldCancelWhileSetProgress(float progress);
    bool wasCancelled() const { return m_cancelRequested; }
    void setTitle(const std::string& title);
    void setDynamicRemainingTime(bool dynamic) { m_data.bRemainingTimeDynamic = dynamic; }
    // The clock of the estimate from the next begin on; an empty one is the default clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void cancelClicked();
    zelkcore::IProgressCallback* getCallback();
    // Shares the state of the current source: a later Cancel reaches it.
    pplx::cancellation_token getCancellationToken() const { return m_cancellationTokenSource.get_token(); }

    IProgressWindow* sheet() const;
    bool isSheetUp() const { return m_session; }
    const ProgressData& data() const { return m_data; }

    // The remaining-time text: nothing when the shown text should stay as it is, an empty text
    // when no estimate can be given (the field is then cleared).
    static std::optional<std::string> estimatedTimeStringFrom(ProgressData* data, double now);
    // The default clock: seconds since an arbitrary start.
    static double monotonicNow();

private:
    double now() const { return m_clock ? m_clock() : monotonicNow(); }

    Clock m_clock;
    bool m_cancelRequested = false;
    bool m_session = false;
    ProgressData m_data;
    std::unique_ptr<CXProgressCallbackQt> m_callback;
    QPointer<QWidget> m_parentSheetWnd;
    pplx::cancellation_token_source m_cancellationTokenSource;
    QPointer<IProgressWindow> m_sheet;
};

} // namespace quillo
