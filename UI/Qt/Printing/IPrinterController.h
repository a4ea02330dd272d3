#pragma once

#include "Core/Model/Project/CPrintInfo.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QWidget;

namespace quillo {

class IMetricController;
class IPageOrientationButton;

// The printer, paper and margins the print sheets are laid out for: taken from the project's
// print settings, with sizes in points for the layout and millimetres for the record, and the
// dialog's controls that choose them.
class IPrinterController {
public:
    // One paper of the built-in list, in millimetres.
    struct Paper {
        const char* name;
        double width;
        double height;
    };
    // Margin tags: the controls' order.
    enum MarginTag { kTop = 0, kLeft = 1, kRight = 2, kBottom = 3 };

    static constexpr const char* kAnyPrinter = "Any Printer";
    static constexpr const char* kCustomPageSize = "Custom page size";
    static constexpr const char* kPrinterPreferences = "Printer And Faxes Preferences...";

    static const std::vector<Paper>& predefinedPapers();
    // The first built-in paper whose sides each lie within 0.5 mm of the size, either way round;
    // -1 for none.
    static int findPredefinedPaper(const QSizeF& sizeMm);
    // The printers the print system offers; "Any Printer" alone when it has none.
    static QStringList printerNames();
    // The desktop's printer settings program found on the search path; empty when not installed,
    // and then the printer menu does not offer it.
    static QString printerPreferencesProgram();
    // Starts that program on its own, without a shell; false when it is missing or cannot start.
    static bool openPrinterPreferences();

    // Takes paper and margins from the record. A paper size that is not a finite positive number
    // becomes A4; a record with neither paper nor margins was never printed and gets the printer's
    // usual margins (10 mm each without a printer). A stored margin that is not a finite number at
    // least 0 becomes 0, one below the printer's minimum opens at the minimum, and margins that
    // leave no printable width or height fall back to the minimums on that axis.
    void initializeWithMetricController(IMetricController* metricController, const zelkcore::CPrintInfo& stored);

    // The paper in points, as laid out.
    QSizeF pageSize() const;
    // The paper less the margins.
    QSizeF printablePageSize() const;
    const zelkcore::CPrintInfo::Margins& marginValues() const { return m_margins; }
    // The printer's least margins in points; 0 without a printer.
    const zelkcore::CPrintInfo::Margins& minMarginValues() const { return m_minMargins; }
    void setMinMarginValues(const zelkcore::CPrintInfo::Margins& margins);
    // The paper in millimetres, as stored.
    QSizeF paperSizeInMm() const { return m_paperSizeMm; }
    bool isCustomPageSizeMode() const { return m_customPageSizeMode; }
    // The paper's name in the menu: a built-in paper or "Custom page size".
    QString selectedPaperName() const;
    const std::string& printerName() const { return m_printerName; }
    // Printer, paper mode and paper size in millimetres; "Any Printer" is stored as no name.
    void initPrintInfoForSave(zelkcore::CPrintInfo* info) const;

    // A built-in paper by its place in the list, kept in the present orientation; the margins are
    // raised to the minimums, or reset to them where they no longer fit.
    bool selectPaper(int index);
    // Leaves the size as it is and lets the fields change it.
    void selectCustomPageSize();
    // A custom size in the paper unit: refused (false) unless both sides are finite, above 0 and
    // wider than the margins across them.
    bool setCustomPageSize(double width, double height);
    // Whether a custom size field's text may end editing: a positive length in the paper unit
    // wider, in points, than the margins across that side.
    bool isValidCustomSideText(const QString& text, bool width) const;
    void setLandscape(bool landscape);
    bool isLandscape() const { return m_paperSizeMm.width() > m_paperSizeMm.height(); }
    // A margin in points: clamped to the minimum and the unit's largest margin, and refused
    // (false, the margin kept) when the paper would keep no printable width or height.
    bool setMargin(int tag, double points);
    double margin(int tag) const;

    // The printer, paper, size, orientation and margin controls, filled from the present values.
    QWidget* createControls(QWidget* parent);

    // Told whenever the paper or the margins change.
    void setPaperChangedHandler(std::function<void()> handler) { m_paperChanged = std::move(handler); }

    static QSizeF convertSizeFromMmToPixels(const QSizeF& size) { return size * (72.0 / 25.4); }
    static QSizeF convertSizeFromPixelsToMm(const QSizeF& size) { return size * (25.4 / 72.0); }

private:
    void resetMarginsToMinimumIfOverlapped();
    void changed();
    void updateControls();
    double pointsPerPaperUnit() const;
    double pointsPerMarginUnit() const;

    IMetricController* m_metricController = nullptr;
    std::string m_printerName;
    bool m_customPageSizeMode = false;
    QSizeF m_paperSizeMm{210.0, 297.0};
    zelkcore::CPrintInfo::Margins m_margins;
    zelkcore::CPrintInfo::Margins m_minMargins;
    std::function<void()> m_paperChanged;

    QComboBox* m_btnPrinterNames = nullptr;
    QComboBox* m_btnPaperNames = nullptr;
    QLineEdit* m_customWidthField = nullptr;
    QLineEdit* m_customHeightField = nullptr;
    IPageOrientationButton* m_btnPortraitOrientation = nullptr;
    IPageOrientationButton* m_btnLandscapeOrientation = nullptr;
    QDoubleSpinBox* m_marginFields[4] = {nullptr, nullptr, nullptr, nullptr};
    bool m_updating = false;
    // The printer menu's item when it was last filled, chosen again after the settings item.
    int m_selectedPrinterIndex = 0;
};

} // namespace quillo
