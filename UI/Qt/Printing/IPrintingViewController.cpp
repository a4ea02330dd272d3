/*
 * Turns a project's stored print settings into sheets of placed pictures and back, and works out
 * which pages each picture falls on. Setup depends on its order: the document scale comes first
 * because sheets are built from it, then the paper because grids are counted from the printable
 * page size, then the sheets, and last the controls, which show sheet 0. Placements start as
 * dashed frames and take their rendered image later, matched by guid. An edit changes a sheet and
 * then recounts its grid through recalcRowsColsOfSheet, so that the rows and columns still cover
 * the pictures. The view, the panel and the controls may be null and are tested before use.
 */
#include "UI/Qt/Printing/IPrintingViewController.h"

#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Units/CMetrics.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Printing/IPrintingPanelController.h"
#include "UI/Qt/Printing/IPrintingView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace quillo {

using zelkcore::CPrintInfo;

namespace {

// Both comparisons are false for NaN, so a size that is not a number is turned away along with
// zero and negative ones.
bool positiveSize(const QSizeF& size) { return size.width() > 0.0 && size.height() > 0.0; }

// Pages a length reaches past its origin page's printable part: a sliver of 0.1 point or less
// reaches none, and a length that ends exactly on a page edge does not reach the page after it.
int64_t pagesAcross(double past, double printable) {
    if (past <= 0.1)
        return 1;
    // The added 1 is the origin page, so the result is a total count. With a printable width of
    // 500, reaching 500 past the origin page gives 1 + 1 = 2 pages and reaching 620 gives 2 + 1 =
    // 3. The printable length is a divisor, so the caller checks first that it is positive.
    return int64_t(std::ceil(past / printable)) + 1;
}

} // namespace

IPrintingViewController::IPrintingViewController() { m_sheets.reserve(4); }

IPrintingViewController::~IPrintingViewController() = default;

// --- The print dialog ---

void IPrintingViewController::initializeWithGuids(const QStringList& guids) {
    initDocumentScale();
    initPrintingView();
    zelkcore::CProject* owner = project();
    m_metricController.initialize(metric());
    // The printer controller is given the address of a sibling member. That address cannot be
    // carried into another instance, because this class is not copyable. Without a project the
    // paper starts from default print info.
    m_printerController.initializeWithMetricController(&m_metricController,
                                                       owner ? owner->getPrintInfo() : CPrintInfo());
    m_printerController.setPaperChangedHandler([this] { printingPaperChanged(); });
    initSheetsFromDocumentWithAvailableGuids(guids);
    initScaleControls();
}

void IPrintingViewController::addFirstPrintingElement(const QString& guid, const QSizeF& size) {
    // Acts only on a layout of exactly one sheet whose picture list is empty, so pictures already
    // placed are not disturbed.
    if (guid.isEmpty() || !positiveSize(size) || m_sheets.size() != 1 || !m_sheets[0]->data().empty())
        return;
    _GUID id{};
    // The Latin-1 bytes are a temporary that lives until this call returns, so the pointer must
    // not be kept beyond it.
    if (!getGuidFromString64(guid.toLatin1().constData(), &id))
        return;
    IPrintingSheet& sheet = *m_sheets[0];
    const IPrintingImage placeholder = createReplacementImageWithSize(size, sheet.scale());
    if (placeholder.isNull())
        return;
    // The location is worked out from the size on paper, the real size times the sheet's scale,
    // because the page it is centred on is measured on paper too.
    sheet.addDataWithImage(placeholder, calcImageLocationWithSize(size * sheet.scale()), id, false);
    recalcRowsColsOfSheet(sheet);
    redraw(true);
}

MyDocument* IPrintingViewController::mainDocument() const {
    return m_printingPanelController ? m_printingPanelController->mainDocument() : nullptr;
}

// The second image is not used here; setPrintingImageWithGuid hands over the one for printing. One
// source may be placed on several sheets, so the whole list is visited, and each grid is recounted
// because the new image may differ in size from its placeholder.
void IPrintingViewController::imageCreated(const IPrintingImage& image, const IPrintingImage&, bool resizable,
                                           const QString& guid) {
    if (image.isNull() || !positiveSize(image.size()))
        return;
    for (const auto& sheet : m_sheets) {
        sheet->replaceImagesWithImage(image, resizable, guid);
        recalcRowsColsOfSheet(*sheet);
    }
    redraw(true);
}

void IPrintingViewController::setPrintingImageWithGuid(const QString& guid, const IPrintingImage& image) {
    for (const auto& sheet : m_sheets)
        sheet->setPrintingImage(image, guid);
}

QSizeF IPrintingViewController::getMaxImageSizeWithGuid(const QString& guid) const {
    QSizeF largest(0.0, 0.0);
    for (const auto& sheet : m_sheets)
        for (const ISheetData& data : sheet->data())
            if (ISheetData::guidToString(data.guid()) == guid && data.size().width() > largest.width() &&
                data.size().height() > largest.height())
                largest = data.size();
    return largest;
}

std::set<QString> IPrintingViewController::getAllUsedGuids() const {
    std::set<QString> used;
    for (const auto& sheet : m_sheets)
        for (const ISheetData& data : sheet->data())
            used.insert(ISheetData::guidToString(data.guid()));
    return used;
}

void IPrintingViewController::removeAllSheetDataByGuid(const QString& guid) {
    for (const auto& sheet : m_sheets) {
        std::vector<ISheetData>& pictures = sheet->data();
        // Runs from the last picture down, because a deletion shifts the later ones and a forward
        // loop would skip the neighbour of a removed picture. `pictures` refers to the sheet's own
        // list, not to a copy.
        for (size_t i = pictures.size(); i-- > 0;) {
            if (ISheetData::guidToString(pictures[i].guid()) == guid) {
                sheet->deleteDataAtIndex(i);
                recalcRowsColsOfSheet(*sheet);
            }
        }
    }
    redraw(true);
    // The selected picture is known by its index, which may stand for another picture, or none,
    // after the deletions.
    if (m_printingView)
        m_printingView->deselectSheetData();
}

void IPrintingViewController::initPrintInfoForSave(CPrintInfo* info) const {
    if (!info)
        return;
    m_printerController.initPrintInfoForSave(info);
    info->margins = m_printerController.marginValues();
    if (m_printingView)
        info->zoom = float(m_printingView->zoom());
    for (const auto& sheet : m_sheets) {
        CPrintInfo::SheetInfo stored;
        for (const ISheetData& data : sheet->data()) {
            CPrintInfo::SheetDataInfo picture;
            picture.location = {float(data.location().x()), float(data.location().y())};
            // The real size is written rather than the size on paper, since the sheet's scale is
            // stored separately below and is applied again when the sheets are rebuilt.
            picture.size = {float(data.realSize().width()), float(data.realSize().height())};
            picture.guid = data.guid();
            picture.resizable = data.isResizable();
            stored.sheetData.push_back(picture);
        }
        // Placements whose source was not offered at loading go back into the settings, so saving
        // does not lose them. They come after the shown pictures, whatever their place was before.
        stored.sheetData.insert(stored.sheetData.end(), sheet->keptPlacements().begin(),
                                sheet->keptPlacements().end());
        stored.sheetScaleInfo = sheet->scaleInfo();
        info->sheets.push_back(std::move(stored));
    }
}

void IPrintingViewController::update() {
    for (const auto& sheet : m_sheets)
        recalcRowsColsOfSheet(*sheet);
    redraw(true);
}

// --- The view's data source ---

IPrintingSheet* IPrintingViewController::sheetAtIndex(int64_t index) const {
    // An index outside the list, including the -1 that stands for no selection, gives null, so
    // callers may pass an unchecked index but must test the result. The sheet stays owned by
    // m_sheets, and the pointer dies with it.
    return index >= 0 && size_t(index) < m_sheets.size() ? m_sheets[size_t(index)].get() : nullptr;
}

IPrintingImage IPrintingViewController::imageByGuid(const QString& guid, bool* resizable) const {
    return m_printingPanelController ? m_printingPanelController->imageByGuid(guid, resizable) : IPrintingImage();
}

_PageLocation IPrintingViewController::calcPageLocationofSheetDataOrigin(const ISheetData& data) const {
    const QSizeF printable = printablePageSize();
    if (!positiveSize(printable))
        return NSMakePageLocation(0, 0);
    // Rows come from y and columns from x. With a printable page of 500 by 700, a picture at (620,
    // 100) starts in row 0, column 1. The cast drops the fraction toward zero, so a picture at x =
    // -20 still has column 0 as its origin.
    return NSMakePageLocation(int64_t(data.location().y() / printable.height()),
                              int64_t(data.location().x() / printable.width()));
}

QRectF IPrintingViewController::calcPrintableRectOfPage(const _PageLocation& page) const {
    const QSizeF printable = printablePageSize();
    // Pages are laid edge to edge by their printable parts, without margins or the gaps the view
    // shows between them. Picture locations use these same coordinates.
    return QRectF(double(page.colIndex) * printable.width(), double(page.rowIndex) * printable.height(),
                  printable.width(), printable.height());
}

IPrintingViewController::Occupation IPrintingViewController::calcDataOccupation(const ISheetData& data) const {
    Occupation occupation;
    const _PageLocation origin = calcPageLocationofSheetDataOrigin(data);
    occupation.row = origin.rowIndex;
    occupation.col = origin.colIndex;
    const QSizeF printable = printablePageSize();
    // A picture that cannot be measured still counts as one page at its origin, as rows and cols
    // start at 1.
    if (data.image().isNull() || !positiveSize(data.size()) || !positiveSize(printable))
        return occupation;
    const QRectF picture(data.location(), data.size());
    // Only the part outside the origin page is passed on to be counted. On a page 500 wide, a
    // picture at x = 450 with width 600 has 50 inside and 550 past it, which gives ceil(1.1) + 1 =
    // 3 columns.
    const QRectF inside = picture.intersected(calcPrintableRectOfPage(origin));
    occupation.cols = pagesAcross(picture.width() - inside.width(), printable.width());
    occupation.rows = pagesAcross(picture.height() - inside.height(), printable.height());
    return occupation;
}

bool IPrintingViewController::isResizebleSheetData(int64_t dataIndex, int64_t sheetIndex) const {
    const IPrintingSheet* sheet = sheetAtIndex(sheetIndex);
    return sheet && dataIndex >= 0 && sheet->isResizableSheetData(size_t(dataIndex));
}

std::vector<IPrintingPageInfo> IPrintingViewController::printingPages() const {
    // The set keeps a page once even when several pictures touch it, and its ordering gives the
    // page order of the result. Grid pages without a picture do not get in.
    std::set<IPrintingPageInfo> pages;
    for (size_t s = 0; s < m_sheets.size(); ++s) {
        for (const ISheetData& data : m_sheets[s]->data()) {
            const Occupation occupation = calcDataOccupation(data);
            for (int64_t r = 0; r < occupation.rows; ++r)
                for (int64_t c = 0; c < occupation.cols; ++c)
                    pages.insert(IPrintingPageInfo(s, NSMakePageLocation(occupation.row + r, occupation.col + c)));
        }
    }
    return std::vector<IPrintingPageInfo>(pages.begin(), pages.end());
}

// Like the move, resize and delete calls below, this recounts the grid but does not redraw; that
// is left to the caller.
void IPrintingViewController::addToSheet(int64_t sheetIndex, const IPrintingImage& image, const QPointF& location,
                                         const _GUID& guid, bool resizable) {
    IPrintingSheet* sheet = sheetAtIndex(sheetIndex);
    if (!sheet || image.isNull() || !positiveSize(image.size()))
        return;
    sheet->addDataWithImage(image, location, guid, resizable);
    recalcRowsColsOfSheet(*sheet);
}

void IPrintingViewController::moveSheetData(int64_t dataIndex, int64_t sheetIndex, const QPointF& position) {
    IPrintingSheet* sheet = sheetAtIndex(sheetIndex);
    if (!sheet || dataIndex < 0 || !sheet->setLocation(position, size_t(dataIndex)))
        return;
    recalcRowsColsOfSheet(*sheet);
}

void IPrintingViewController::resizeSheetData(int64_t dataIndex, int64_t sheetIndex, const QSizeF& size,
                                              const QPointF& origin) {
    IPrintingSheet* sheet = sheetAtIndex(sheetIndex);
    // setLocation stands last because it already moves the picture: a bad size must be refused
    // before it, and when it refuses the index the size is left alone too.
    if (!sheet || dataIndex < 0 || !positiveSize(size) || !sheet->setLocation(origin, size_t(dataIndex)))
        return;
    sheet->setSize(size, size_t(dataIndex));
    recalcRowsColsOfSheet(*sheet);
}

void IPrintingViewController::deleteSheetDataAtIndex(int64_t dataIndex, int64_t sheetIndex) {
    IPrintingSheet* sheet = sheetAtIndex(sheetIndex);
    if (!sheet || dataIndex < 0 || !sheet->deleteDataAtIndex(size_t(dataIndex)))
        return;
    recalcRowsColsOfSheet(*sheet);
}

void IPrintingViewController::sheetSelected(int64_t sheetIndex) {
    const IPrintingSheet* sheet = sheetAtIndex(sheetIndex);
    if (!sheet)
        return;
    const CPrintInfo::SheetScaleInfo& info = sheet->scaleInfo();
    if (info.customScale) {
        if (m_controls.scaleTypeSelector && m_controls.scaleTypeSelector->button(1))
            m_controls.scaleTypeSelector->button(1)->setChecked(true);
        // Must come before the texts are set, because enabling the fields fills them from the
        // predefined scale chosen in the combo box. In the other order that would overwrite the
        // sheet's own texts.
        setEnabledCustomScaleControls(true);
        if (m_controls.sheetScaleBtn)
            m_controls.sheetScaleBtn->setEnabled(false);
        if (m_controls.sheetScaleNominator)
            m_controls.sheetScaleNominator->setText(QString::fromStdString(info.customScaleNominator));
        if (m_controls.sheetScaleDenominator)
            m_controls.sheetScaleDenominator->setText(QString::fromStdString(info.customScaleDenominator));
        return;
    }
    if (m_controls.scaleTypeSelector && m_controls.scaleTypeSelector->button(0))
        m_controls.scaleTypeSelector->button(0)->setChecked(true);
    setEnabledCustomScaleControls(false);
    if (m_controls.sheetScaleBtn) {
        m_controls.sheetScaleBtn->setEnabled(true);
        // One past the last row of kScales. When the sheet's scale is not in the table, no item
        // carries this value, findData returns -1 and the combo box shows no choice.
        int tag = 6;
        for (int i = 0; i < int(std::size(kScales)); ++i) {
            // Both sides are compared in single precision, since the sheet stores a float.
            // 0.013333 as a double would not equal its stored float, while the same cast on both
            // sides gives the same value.
            if (float(kScales[i].scale) == info.predefinedScale) {
                tag = i;
                break;
            }
        }
        m_controls.sheetScaleBtn->setCurrentIndex(m_controls.sheetScaleBtn->findData(tag));
    }
}

void IPrintingViewController::updateZoomControl() {
    // Zoom 1 is slider value 0, zoom 2 is 100 and zoom 0.5 is -100, so equal slider steps multiply
    // the zoom equally. The logarithm needs a zoom above zero, hence the test.
    if (m_controls.zoomSlider && m_printingView && m_printingView->zoom() > 0.0)
        m_controls.zoomSlider->setValue(int(std::lround(std::log2(m_printingView->zoom()) * 100.0)));
}

bool IPrintingViewController::recalcRowsColsOfSheet(IPrintingSheet& sheet) const {
    const QSizeF printable = printablePageSize();
    // Without a usable paper size the pages cannot be counted, so the grid stays as it was.
    if (!positiveSize(printable))
        return false;
    uint64_t rows = 1, cols = 1;
    for (const ISheetData& data : sheet.data()) {
        const Occupation occupation = calcDataOccupation(data);
        // The limit of 1 is applied before the cast to unsigned. A picture far above the sheet,
        // with origin row -3 and one row, gives -2, which would otherwise become a huge row count.
        rows = std::max(rows, uint64_t(std::max<int64_t>(occupation.row + occupation.rows, 1)));
        cols = std::max(cols, uint64_t(std::max<int64_t>(occupation.col + occupation.cols, 1)));
    }
    // Taken before the setters run, as afterwards the counts would match and no change would be
    // reported.
    const bool changed = rows != sheet.rows() || cols != sheet.cols();
    if (cols != sheet.cols())
        sheet.setColsCount(cols);
    if (rows != sheet.rows())
        sheet.setRowsCount(rows);
    return changed;
}

// --- Actions of the sheet controls ---

void IPrintingViewController::addSheet() {
    // The new sheet goes to the end, so its index is the size minus one, and it starts at the
    // document's scale rather than the selected sheet's.
    addEmptySheet();
    if (m_printingView) {
        m_printingView->deselectSheetData();
        m_printingView->selectSheetAtIndex(int64_t(m_sheets.size()) - 1);
        m_printingView->updateViewWithForseRedraw(true);
        m_printingView->scrollViewToSheetAtIndex(int64_t(m_sheets.size()) - 1);
    }
    updateRemoveButton();
}

void IPrintingViewController::removeSheet() {
    // The last remaining sheet is not removed; updateRemoveButton applies the same limit to the
    // button.
    if (m_sheets.size() <= 1)
        return;
    const int64_t selected = selectedSheetIndex();
    if (selected < 0 || size_t(selected) >= m_sheets.size())
        return;
    // Destroys the sheet, so pointers to it from sheetAtIndex are dead from here on, and the
    // sheets after it move down by one index.
    m_sheets.erase(m_sheets.begin() + selected);
    if (m_printingView) {
        m_printingView->deselectSheetData();
        // The last sheet becomes the selected one, wherever the removed one stood: after removing
        // sheet 0 of three, it is index 1.
        m_printingView->selectSheetAtIndex(int64_t(m_sheets.size()) - 1);
        m_printingView->updateViewWithForseRedraw(true);
        m_printingView->scrollViewToSheetAtIndex(int64_t(m_sheets.size()) - 1);
    }
    updateRemoveButton();
}

void IPrintingViewController::predefinedScaleChanged() {
    IPrintingSheet* sheet = sheetAtIndex(selectedSheetIndex());
    if (!sheet || !m_controls.sheetScaleBtn)
        return;
    const int row = m_controls.sheetScaleBtn->currentData().toInt();
    if (row < 0 || row >= int(std::size(kScales)))
        return;
    // Starts from a fresh record, unlike customScaleText, so custom texts the sheet had before are
    // not carried over.
    CPrintInfo::SheetScaleInfo info;
    info.customScale = false;
    info.predefinedScale = float(kScales[row].scale);
    if (sheet->setScale(info, m_documentScale, metric())) {
        recalcRowsColsOfSheet(*sheet);
        redraw(true);
    }
}

void IPrintingViewController::scaleTypeChanged() {
    if (!m_controls.scaleTypeSelector)
        return;
    // checkedId is -1 when no button is checked, which is treated as a predefined scale.
    const bool custom = m_controls.scaleTypeSelector->checkedId() == 1;
    // Runs before customScaleText, which reads the fields back. Enabling them fills in the chosen
    // predefined scale, so switching to custom at 1 : 100 starts from the texts "1" and "100".
    setEnabledCustomScaleControls(custom);
    if (m_controls.sheetScaleBtn)
        m_controls.sheetScaleBtn->setEnabled(!custom);
    if (custom)
        customScaleText();
    else
        predefinedScaleChanged();
}

void IPrintingViewController::customScaleText() {
    IPrintingSheet* sheet = sheetAtIndex(selectedSheetIndex());
    if (!sheet || !m_controls.sheetScaleNominator || !m_controls.sheetScaleDenominator)
        return;
    // Starts from the sheet's present record, so its predefined scale is kept beside the custom
    // texts.
    CPrintInfo::SheetScaleInfo info = sheet->scaleInfo();
    info.customScale = true;
    info.customScaleNominator = m_controls.sheetScaleNominator->text().toStdString();
    info.customScaleDenominator = m_controls.sheetScaleDenominator->text().toStdString();
    // A text that is no positive length keeps the sheet's scale.
    if (IPrintingSheet::calcScale(info, m_documentScale, metric()) > 0.0 &&
        sheet->setScale(info, m_documentScale, metric())) {
        recalcRowsColsOfSheet(*sheet);
        redraw(true);
    }
}

void IPrintingViewController::sliderZoomChanged() {
    if (!m_controls.zoomSlider || !m_printingView)
        return;
    // The inverse of updateZoomControl: slider value 100 gives 2 to the power 1, a zoom of 2.
    // Zooming about the visible centre keeps the middle of the view in place.
    m_printingView->zoomAtPoint(m_printingView->visibleCentre(), std::pow(2.0, m_controls.zoomSlider->value() / 100.0));
    redraw(true);
}

void IPrintingViewController::zoomIn() {
    if (m_printingView)
        m_printingView->zoomIn();
}

void IPrintingViewController::zoomOut() {
    if (m_printingView)
        m_printingView->zoomOut();
}

void IPrintingViewController::fitSheet() {
    if (m_printingView)
        m_printingView->fitSheet();
}

bool IPrintingViewController::fitToPage() {
    const int64_t sheetIndex = selectedSheetIndex();
    const IPrintingSheet* sheet = sheetAtIndex(sheetIndex);
    if (!sheet)
        return false;
    const std::vector<ISheetData>& data = sheet->data();
    int64_t index = m_printingView ? m_printingView->selectedSheetDataIndex() : -1;
    // No view, no selection and a selected resizable picture all lead to the same fallback, the
    // first picture that follows the sheet's scale.
    if (index < 0 || index >= int64_t(data.size()) || data[size_t(index)].isResizable()) {
        const auto first = std::find_if(data.begin(), data.end(), [](const ISheetData& d) { return !d.isResizable(); });
        if (first == data.end())
            return false;
        index = first - data.begin();
    }
    return fitSheetDataToPage(index, sheetIndex);
}

// With a document scale of 0.01, a real size of 1000 by 600 and a printable page of 500 by 700,
// the width is the tighter side: 0.01 * 0.5 = 0.005, so n is 200. The picture then shows at 1 /
// (200 * 0.01) = 0.5 of its real size, 500 by 300. As n is at least 1, a small picture is not
// enlarged past the scale 1 : 1.
bool IPrintingViewController::fitSheetDataToPage(int64_t dataIndex, int64_t sheetIndex) {
    IPrintingSheet* sheet = sheetAtIndex(sheetIndex);
    if (!sheet || dataIndex < 0 || dataIndex >= int64_t(sheet->data().size()))
        return false;
    const ISheetData& data = sheet->data()[size_t(dataIndex)];
    const QSizeF real = data.realSize();
    const QSizeF printable = printablePageSize();
    if (data.isResizable() || !positiveSize(real) || !positiveSize(printable) || !(m_documentScale > 0.0))
        return false;
    // The picture is rendered at the document scale: at the scale 1 : n it shows at its real size
    // times 1 / (n d).
    const double largest = m_documentScale * std::min(printable.width() / real.width(), printable.height() / real.height());
    CPrintInfo::SheetScaleInfo info = sheet->scaleInfo();
    info.customScale = true;
    info.customScaleNominator = std::to_string(1);
    // A thousandth of a point over is still on the page (the pages a picture touches allow a tenth).
    const auto fits = [&](double factor) {
        return factor > 0.0 && real.width() * factor <= printable.width() + 1e-3 &&
               real.height() * factor <= printable.height() + 1e-3;
    };
    // Scales kept in single precision make an exact fit a hair off a whole denominator.
    double n = std::max(1.0, std::ceil((1.0 - 1e-6) / largest));
    // Must precede the cast to int64_t below, which is undefined for infinity, NaN or a value out
    // of range.
    if (!std::isfinite(n) || n > 1e9)
        return false;
    // The texts are read back as lengths: step on should rounding leave the picture a hair too big.
    for (int tries = 0; tries < 3; ++tries, n += 1.0) {
        info.customScaleDenominator = std::to_string(int64_t(n));
        if (fits(IPrintingSheet::calcScale(info, m_documentScale, metric())))
            break;
    }
    // The loop may have ended on a fit or after three failed denominators, and `info` holds the
    // last one tried either way. The sheet is changed only after this test, so a failure leaves it
    // as it was.
    if (!fits(IPrintingSheet::calcScale(info, m_documentScale, metric())))
        return false;
    sheet->setScale(info, m_documentScale, metric());
    // The size is read after setScale because the size on paper follows the new scale. A picture
    // now 500 by 300 on a page of 500 by 700 lands at (0, 200).
    sheet->setLocation(calcImageLocationWithSize(sheet->data()[size_t(dataIndex)].size()), size_t(dataIndex));
    recalcRowsColsOfSheet(*sheet);
    sheetSelected(sheetIndex);
    redraw(true);
    return true;
}

bool IPrintingViewController::textShouldEndEditing(QLineEdit* field) const {
    if (!field || (field != m_controls.sheetScaleNominator && field != m_controls.sheetScaleDenominator))
        return false;
    double length = 0.0;
    return zelkcore::CMetrics::metricStrToNativeUnits(field->text().toStdString(), metric(), &length) &&
           length > 0.0;
}

// --- Pieces ---

IPrintingImage IPrintingViewController::createReplacementImageWithSize(const QSizeF& size, double scale) {
    const double w = size.width(), h = size.height();
    // Written as negated comparisons so that NaN fails too. The products are tested as well, since
    // two finite factors can overflow.
    if (!(w > 0.0) || !(h > 0.0) || !(scale > 0.0) || !std::isfinite(w * scale) || !std::isfinite(h * scale))
        return IPrintingImage();
    double drawW = w * scale, drawH = h * scale;
    if (drawW > 6000.0 || drawH > 6000.0) {
        // The shorter side is derived from the original proportions, so 12000 by 3000 is drawn at
        // 6000 by 1500.
        if (w > h) {
            drawW = 6000.0;
            drawH = 6000.0 * h / w;
        } else {
            drawH = 6000.0;
            drawW = 6000.0 * w / h;
        }
    }
    // At least one pixel each way, because a QImage without width or height is null and could not
    // be painted on.
    QImage image(std::max(1, int(std::lround(drawW))), std::max(1, int(std::lround(drawH))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that painting has ended before the image is handed
        // on.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(128, 128, 128), 6.0);
        // Qt measures dashes in pen widths: at a width of 6 these come out as 20 pixels drawn and
        // 15 left open.
        pen.setDashPattern({20.0 / 6.0, 15.0 / 6.0});
        painter.setPen(pen);
        const double radius = image.width() < 70 || image.height() < 70 ? 3.0 : 30.0;
        // Inset by half the pen width, so the whole stroke stays inside the image.
        painter.drawRoundedRect(QRectF(image.rect()).adjusted(3, 3, -3, -3), radius, radius);
    }
    return IPrintingImage::fromImage(image, size);
}

QPointF IPrintingViewController::calcImageLocationWithSize(const QSizeF& size) const {
    const QSizeF printable = printablePageSize();
    if (!positiveSize(printable) || !positiveSize(size))
        return QPointF(0.0, 0.0);
    // Narrowing to float first absorbs rounding noise: a ratio of 1.0000000001 becomes 1 and the
    // picture keeps to one page instead of being centred on two. A picture 900 wide on pages 500
    // wide takes two, and its left edge goes to (1000 - 900) / 2 = 50.
    const double across = std::ceil(float(size.width() / printable.width()));
    const double down = std::ceil(float(size.height() / printable.height()));
    return QPointF((across * printable.width() - size.width()) / 2.0,
                   (down * printable.height() - size.height()) / 2.0);
}

zelkcore::CProject* IPrintingViewController::project() const {
    // The chain runs from the panel to its document to the project, and a missing link gives null,
    // which callers must expect.
    MyDocument* document = mainDocument();
    return document ? document->getProject() : nullptr;
}

zelkcore::EMetric IPrintingViewController::metric() const {
    const zelkcore::CProject* owner = project();
    return owner ? owner->getDefaultMetricIndex() : zelkcore::METERS;
}

void IPrintingViewController::initDocumentScale() {
    // The defaults are set first, so the paths that find no usable scale leave 1 : 100 behind.
    m_customScale = false;
    m_documentScale = 0.01;
    const zelkcore::CProject* owner = project();
    if (!owner)
        return;
    if (owner->isCustomScaleSet()) {
        float paper = 0.0f, model = 0.0f;
        // Both texts must read as positive lengths: "1" over "50" gives 0.02. If either does not,
        // the plan view's scale is tried instead. The texts are kept so that new sheets show them
        // as they were entered.
        if (zelkcore::CMetrics::metricStrToNativeUnits(owner->getScaleNominator(), metric(), &paper) &&
            zelkcore::CMetrics::metricStrToNativeUnits(owner->getScaleDenominator(), metric(), &model) &&
            paper > 0.0f && model > 0.0f) {
            m_customScale = true;
            m_documentScale = double(paper / model);
            m_documentNomimatorStr = owner->getScaleNominator();
            m_documentDenomimatorStr = owner->getScaleDenominator();
            return;
        }
    }
    const zelkcore::CViewContext* plan = owner->getViewContext(zelkcore::PLAN_VIEW);
    if (plan && std::isfinite(plan->getTargetScale()) && plan->getTargetScale() > 0.0f)
        m_documentScale = plan->getTargetScale();
}

void IPrintingViewController::initPrintingView() {
    if (!m_printingView)
        return;
    m_printingView->setInterSheetSpacing(QSizeF(20.0, 35.0));
    m_printingView->setInterPageSpacing(QSizeF(7.0, 7.0));
    const zelkcore::CProject* owner = project();
    double zoom = owner ? owner->getPrintInfo().zoom : 0.5;
    // Tested before the clamp, because NaN passes through std::clamp unchanged.
    zoom = std::isfinite(zoom) ? std::clamp(zoom, 0.1, 5.0) : 0.5;
    m_printingView->setZoom(zoom);
    updateZoomControl();
}

void IPrintingViewController::initSheetsFromDocumentWithAvailableGuids(const QStringList& guids) {
    m_sheets.clear();
    const zelkcore::CProject* owner = project();
    const std::vector<CPrintInfo::SheetInfo> stored = owner ? owner->getPrintInfo().sheets
                                                            : std::vector<CPrintInfo::SheetInfo>();
    if (stored.empty())
        addEmptySheet();
    // Runs backwards and inserts at the front, which keeps the stored order. It also means that
    // when sheet 0 is reached, it is known whether another sheet was kept.
    for (size_t i = stored.size(); i-- > 0;) {
        auto sheet = std::make_unique<IPrintingSheet>(stored[i].sheetScaleInfo, m_documentScale, metric());
        bool received = false;
        for (const CPrintInfo::SheetDataInfo& picture : stored[i].sheetData) {
            const QSizeF size(picture.size.width, picture.size.height);
            IPrintingImage placeholder;
            // The scale affects how finely the frame is drawn, not its size. A resizable picture
            // is not tied to the sheet's scale, so 1 is used for it.
            if (guids.contains(ISheetData::guidToString(picture.guid)) && positiveSize(size))
                placeholder = createReplacementImageWithSize(size, picture.resizable ? 1.0 : sheet->scale());
            if (placeholder.isNull()) {
                // Its source is not offered now (an empty storey, a deleted camera): kept as read.
                sheet->keptPlacements().push_back(picture);
                continue;
            }
            sheet->addDataWithImage(placeholder, QPointF(picture.location.x, picture.location.y), picture.guid,
                                    picture.resizable);
            received = true;
        }
        // Stored sheets without pictures or kept placements are dropped, except sheet 0 when
        // nothing else was kept. The list therefore ends up with at least one sheet.
        if (received || !sheet->keptPlacements().empty() || (i == 0 && m_sheets.empty())) {
            // The grid is counted before the move, which leaves `sheet` null.
            recalcRowsColsOfSheet(*sheet);
            m_sheets.insert(m_sheets.begin(), std::move(sheet));
        }
    }
    redraw(true);
    updateRemoveButton();
}

CPrintInfo::SheetScaleInfo IPrintingViewController::sheetScaleInfoFromDocumentScale() const {
    CPrintInfo::SheetScaleInfo info;
    info.customScale = m_customScale;
    if (m_customScale) {
        info.customScaleNominator = m_documentNomimatorStr;
        info.customScaleDenominator = m_documentDenomimatorStr;
    } else {
        // Stored as a float, which lets sheetSelected match it to a row of kScales: a document
        // scale of 0.01 selects "1" : "100".
        info.predefinedScale = float(m_documentScale);
    }
    return info;
}

void IPrintingViewController::addEmptySheet() {
    m_sheets.push_back(std::make_unique<IPrintingSheet>(sheetScaleInfoFromDocumentScale(), m_documentScale, metric()));
}

void IPrintingViewController::setEnabledCustomScaleControls(bool enabled) {
    for (QLineEdit* field : {m_controls.sheetScaleNominator, m_controls.sheetScaleDenominator}) {
        if (!field)
            continue;
        // A disabled field is emptied, so it shows no custom scale while a predefined one is in
        // force.
        if (!enabled)
            field->clear();
        field->setEnabled(enabled);
    }
    if (!enabled || !m_controls.sheetScaleBtn)
        return;
    const int row = m_controls.sheetScaleBtn->currentData().toInt();
    if (row < 0 || row >= int(std::size(kScales)))
        return;
    if (m_controls.sheetScaleNominator)
        m_controls.sheetScaleNominator->setText(QString::fromLatin1(kScales[row].nominator));
    if (m_controls.sheetScaleDenominator)
        m_controls.sheetScaleDenominator->setText(QString::fromLatin1(kScales[row].denominator));
}

void IPrintingViewController::updateRemoveButton() {
    // Has to be called again whenever the number of sheets changes, as the button does not follow
    // the list by itself.
    if (m_controls.removeSheetBtn)
        m_controls.removeSheetBtn->setEnabled(m_sheets.size() > 1);
}

void IPrintingViewController::redraw(bool force) {
    if (m_printingView)
        m_printingView->updateViewWithForseRedraw(force);
}

int64_t IPrintingViewController::selectedSheetIndex() const {
    // Without a view the first sheet counts as selected, so the scale controls still have a sheet
    // to act on.
    return m_printingView ? m_printingView->selectedSheetIndex() : 0;
}

} // namespace quillo
