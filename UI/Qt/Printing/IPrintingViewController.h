#pragma once

#include "Core/Model/Project/CPrintInfo.h"
#include "Core/Model/Units/EMetric.h"
#include "UI/Qt/Printing/IMetricController.h"
#include "UI/Qt/Printing/IPrinterController.h"
#include "UI/Qt/Printing/IPrintingPageInfo.h"
#include "UI/Qt/Printing/IPrintingSheet.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <set>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSlider;

namespace zelkcore {
class CProject;
}

namespace quillo {

class IPrintingPanelController;
class IPrintingView;
class MyDocument;

// The model behind the sheet layout: the print sheets and their pictures, read from the project's
// print settings and written back, the pages each picture touches and the sheet controls of the
// print dialog.
class IPrintingViewController {
public:
    // The pages a picture touches: its origin page and how many rows and columns from there.
    struct Occupation {
        int64_t row = 0;
        int64_t col = 0;
        int64_t rows = 1;
        int64_t cols = 1;
    };
    // The dialog's sheet controls; any may be missing.
    struct Controls {
        QAbstractButton* addSheetBtn = nullptr;
        QAbstractButton* removeSheetBtn = nullptr;
        // Items whose data are the rows of the predefined scales, 0 to 5.
        QComboBox* sheetScaleBtn = nullptr;
        QLineEdit* sheetScaleNominator = nullptr;
        QLineEdit* sheetScaleDenominator = nullptr;
        // Button id 0 a predefined scale, 1 a custom one.
        QButtonGroup* scaleTypeSelector = nullptr;
        // The zoom as log2, in hundredths.
        QSlider* zoomSlider = nullptr;
    };
    struct PredefinedScale {
        double scale;
        const char* nominator;
        const char* denominator;
    };
    static constexpr PredefinedScale kScales[] = {
        {0.005, "1", "200"}, {0.01, "1", "100"}, {0.013333, "1", "75"},
        {0.02, "1", "50"},   {0.04, "1", "25"},  {0.1, "1", "10"},
    };

    IPrintingViewController();
    ~IPrintingViewController();
    IPrintingViewController(const IPrintingViewController&) = delete;
    IPrintingViewController& operator=(const IPrintingViewController&) = delete;

    // --- The print dialog ---
    void setPrintingPanelController(IPrintingPanelController* panel) { m_printingPanelController = panel; }
    void setControls(const Controls& controls) { m_controls = controls; }
    // Reads the document scale, sets up the view, the paper and the sheets with the pictures whose
    // sources are among `guids`.
    void initializeWithGuids(const QStringList& guids);
    // The first storey's plan on a new layout, centred on the pages that hold it.
    void addFirstPrintingElement(const QString& guid, const QSizeF& size);
    void setPrintingView(IPrintingView* view) { m_printingView = view; }
    IPrintingView* printingView() const { return m_printingView; }
    MyDocument* mainDocument() const;
    // A rendered picture arrived: its placements show it.
    void imageCreated(const IPrintingImage& image, const IPrintingImage& imageForPrinting, bool resizable,
                      const QString& guid);
    void setPrintingImageWithGuid(const QString& guid, const IPrintingImage& image);
    QSizeF getMaxImageSizeWithGuid(const QString& guid) const;
    std::set<QString> getAllUsedGuids() const;
    void removeAllSheetDataByGuid(const QString& guid);
    void initPrintInfoForSave(zelkcore::CPrintInfo* info) const;
    void printingPaperChanged() { update(); }
    // Re-counts every sheet's grid and redraws.
    void update();

    // --- The view's data source ---
    size_t numberOfSheets() const { return m_sheets.size(); }
    const std::vector<std::unique_ptr<IPrintingSheet>>& sheets() const { return m_sheets; }
    IPrintingSheet* sheetAtIndex(int64_t index) const;
    QSizeF pageSize() const { return m_printerController.pageSize(); }
    QSizeF printablePageSize() const { return m_printerController.printablePageSize(); }
    zelkcore::CPrintInfo::Margins marginValues() const { return m_printerController.marginValues(); }
    IPrintingImage imageByGuid(const QString& guid, bool* resizable) const;
    _PageLocation calcPageLocationofSheetDataOrigin(const ISheetData& data) const;
    QRectF calcPrintableRectOfPage(const _PageLocation& page) const;
    Occupation calcDataOccupation(const ISheetData& data) const;
    bool isResizebleSheetData(int64_t dataIndex, int64_t sheetIndex) const;
    // The pages touched by at least one picture, by sheet, row and column.
    std::vector<IPrintingPageInfo> printingPages() const;
    void addToSheet(int64_t sheetIndex, const IPrintingImage& image, const QPointF& location, const _GUID& guid,
                    bool resizable);
    void moveSheetData(int64_t dataIndex, int64_t sheetIndex, const QPointF& position);
    void resizeSheetData(int64_t dataIndex, int64_t sheetIndex, const QSizeF& size, const QPointF& origin);
    void deleteSheetDataAtIndex(int64_t dataIndex, int64_t sheetIndex);
    // Shows the sheet's scale in the controls.
    void sheetSelected(int64_t sheetIndex);
    void updateZoomControl();
    // Whether the grid changed.
    bool recalcRowsColsOfSheet(IPrintingSheet& sheet) const;

    // --- Actions of the sheet controls ---
    void addSheet();
    void removeSheet();
    void predefinedScaleChanged();
    void scaleTypeChanged();
    void customScaleText();
    void sliderZoomChanged();
    void zoomIn();
    void zoomOut();
    void fitSheet();
    // Fits the selected picture, or else the sheet's first picture that is not resizable, to one
    // page (fitSheetDataToPage).
    bool fitToPage();
    // Gives the sheet the largest scale "1" : "n", n whole, at which the picture, not resizable,
    // fits one printable page, shows it in the scale fields and centres the picture on the first
    // page. False, with nothing changed, for a resizable picture or one without a size.
    bool fitSheetDataToPage(int64_t dataIndex, int64_t sheetIndex);
    // The scale fields end editing only on a positive length.
    bool textShouldEndEditing(QLineEdit* field) const;

    // --- Pieces ---
    double documentScale() const { return m_documentScale; }
    IPrinterController& printerController() { return m_printerController; }
    IMetricController& metricController() { return m_metricController; }
    // A dashed frame standing in for a picture until it is rendered: drawn at the size times the
    // scale, at most 6000 on its longer side, and shown at the size. Null unless all are positive.
    static IPrintingImage createReplacementImageWithSize(const QSizeF& size, double scale);
    // Centres a picture of that size on the smallest block of whole pages that holds it.
    QPointF calcImageLocationWithSize(const QSizeF& size) const;

private:
    zelkcore::CProject* project() const;
    zelkcore::EMetric metric() const;
    void initDocumentScale();
    void initPrintingView();
    void initSheetsFromDocumentWithAvailableGuids(const QStringList& guids);
    void initScaleControls() { sheetSelected(0); }
    zelkcore::CPrintInfo::SheetScaleInfo sheetScaleInfoFromDocumentScale() const;
    void addEmptySheet();
    void setEnabledCustomScaleControls(bool enabled);
    void updateRemoveButton();
    void redraw(bool force);
    int64_t selectedSheetIndex() const;

    std::vector<std::unique_ptr<IPrintingSheet>> m_sheets;
    double m_documentScale = 0.01;
    std::string m_documentNomimatorStr;
    std::string m_documentDenomimatorStr;
    bool m_customScale = false;
    IPrintingView* m_printingView = nullptr;
    IPrintingPanelController* m_printingPanelController = nullptr;
    Controls m_controls;
    IPrinterController m_printerController;
    IMetricController m_metricController;
};

} // namespace quillo
