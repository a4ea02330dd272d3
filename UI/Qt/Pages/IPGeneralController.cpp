/*
 * Runs the inspector page for 2D looks: stroke, fill and hatch, text attributes, and how products
 * are represented in plan. updateControls() visits the selection once and passes the same
 * collector to the text and representation parts; while a text is being typed, the text part reads
 * the in-place editor instead. Edits are sent as property keys, either to a group of the selected
 * products or, for typeface and text effects, to the UI controller. The representation part also
 * draws a preview of a single selected product and opens a popover for choosing another symbol,
 * which only works after an update has allowed it.
 */
#include "UI/Qt/Pages/IPGeneralController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXFontManager.h"
#include "Core/Library/C2DRepresentationUpdater.h"
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/IInPlaceTextEditor.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I2DViewBase.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Controls/IColorWell.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Inspector/ISelectRepresentViewController.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;

namespace {

// Item data of the "Show Fonts" entry. The font families carry 0, so this must stay different from
// 0.
constexpr int kShowFontsTag = 11;
// In logical pixels. The place of the change button and the icon size are computed from it.
constexpr int kPreviewSide = 64;

// One value for all pages, created at first use. While it is empty,
// updateChangeImageButtonPlacement() asks the screen instead.
IPGeneralController::ScreenArea& screenArea() {
    static IPGeneralController::ScreenArea area;
    return area;
}

CXColor colorOf(const IColorWell* well) {
    const QColor c = well->color();
    return CXColor(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
}

QLabel* rowLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The attributes of the text being typed in a plan: the editor's selected range, or what it
// types next when nothing is selected.
bool collectEditedText(CProject* project, CTextAttributesMultiValue& out, int& mode) {
    // The view's edit state goes to mode even when the function then returns false, so callers
    // should test the result before they use mode. Without a project, controller or view it is 0.
    UIController* controller = project ? project->getUIController() : nullptr;
    const CView2DBaseResourcer* view = controller ? controller->getActiveView2DResourcer() : nullptr;
    mode = view ? view->isTextEditInProgress() : 0;
    IInPlaceTextEditor* editor = mode ? CView2DBaseResourcer::getSharedTextEditor() : nullptr;
    if (!editor || !editor->isShown())
        return false;
    const CXRange range = editor->getSelectedRange();
    const CXAttributedString string = editor->getAttributedString();
    // An empty string has no index to read attributes at, so it is treated like a bare caret.
    if (range.length == 0 || string.getLength() == 0) {
        out.visitTextAttributes(editor->getTypingAttributes());
        return true;
    }
    // Keeps the walk inside the text: a range at 3 with length 10 in a text of 8 characters ends
    // at 8.
    const uint32_t end = std::min<uint32_t>(range.location + range.length, string.getLength());
    // Moves from one attribute run to the next, so each run is visited once however many
    // characters it has. If the run found at 2 starts at 0 and is 5 long, the next index is 5. A
    // run that does not reach past the index moves it on by 1, which keeps the loop from hanging.
    for (uint32_t index = range.location; index < end;) {
        CXRange run;
        out.visitTextAttributes(string.attributesAtIndex(index, &run));
        index = run.location + run.length > index ? run.location + run.length : index + 1;
    }
    return true;
}

} // namespace

// Draws the pattern over a white ground. When the bitmap context cannot be made the result is a
// null image, and the popup entry then shows its name without a picture.
QImage IPGeneralController::patternPreview(const std::string& patternName) {
    CX2DContextNative context(CXSize(80, 36), CXSize(144, 144), CX2DContextNative::kBitmapContext);
    if (!context.isValid())
        return {};
    const CXRect rect(0, 0, 80, 36);
    context.fillRect(rect, CXColor(1.0f, 1.0f, 1.0f, 1.0f));
    CView2DBaseResourcer::drawPattern(context, rect, patternName, 0.5f, 1.0f);
    const std::shared_ptr<CXImage> image = context.getCGImage();
    QImage picture = MyDocument::imageOf(image.get());
    // Qt shows the picture at half its pixel size, so it stays sharp on dense screens.
    picture.setDevicePixelRatio(2.0);
    return picture;
}

IPGeneralController::IPGeneralController(QWidget* parent) : IInspectorSubviewWithRotation(parent) {
    auto* column = new QVBoxLayout(this);
    QGridLayout* grid = Kit::pageGrid();
    int row = 0;
    // The box and well are references to the member pointers, so each call fills two members. It
    // also moves row on, which the rows after it rely on.
    auto shapeRow = [&](QCheckBox*& box, IColorWell*& well, const char* name, const QString& title) {
        box = Kit::checkBox(name, title);
        well = new IColorWell;
        well->setObjectName(QString(name) + "Color");
        grid->addWidget(box, row, 0, 1, 2);
        grid->addWidget(well, row, 2);
        ++row;
    };
    shapeRow(m_chkStroked, m_strokeColor, "General2DStroke", Kit::tr("Stroke"));
    shapeRow(m_chkFilled, m_fillColor, "General2DFill", Kit::tr("Fill"));
    shapeRow(m_chkHatched, m_hatchColor, "General2DHatch", Kit::tr("Hatch"));
    m_hatchPatternPopup = new QComboBox;
    m_hatchPatternPopup->setObjectName("General2DHatchPattern");
    // Half of the 80 by 36 drawn by patternPreview(), so the previews keep their proportions.
    m_hatchPatternPopup->setIconSize(QSize(40, 18));
    grid->addWidget(m_hatchPatternPopup, row++, 1, 1, 2);

    Kit::addRotationRow(this, grid, row, "General2DRotation");
    // The rotation controls take two grid rows.
    row += 2;

    m_fontFamilyPopup = new QComboBox;
    m_fontFamilyPopup->setObjectName("General2DFontFamily");
    grid->addWidget(rowLabel(Kit::tr("Font:")), row, 0);
    grid->addWidget(m_fontFamilyPopup, row++, 1, 1, 2);
    m_fontTypefacePopup = new QComboBox;
    m_fontTypefacePopup->setObjectName("General2DFontTypeface");
    grid->addWidget(m_fontTypefacePopup, row++, 1, 1, 2);
    m_textSize = Kit::field("General2DTextSize");
    m_textSizeStepper = new IStepper;
    // The limits are in points, and the stepper moves by whole points, as setTextFontSize() rounds
    // to them.
    m_textSizeStepper->setRange(1, 1638);
    m_textSizeStepper->setIncrement(1);
    Kit::addSizeRow(grid, row++, Kit::tr("Size:"), m_textSize, m_textSizeStepper);
    m_textColor = new IColorWell;
    m_textColor->setObjectName("General2DTextColor");
    m_textColor->setEditsTextColor(true);
    grid->addWidget(rowLabel(Kit::tr("Colour:")), row, 0);
    grid->addWidget(m_textColor, row++, 1);
    m_textBIU = new ICustomSegmentedControl;
    m_textBIU->setObjectName("General2DTextBIU");
    m_textBIU->setSegmentCount(3);
    // The position in this list is the effect number that updateTextControls() reads and
    // setTextBIU() sends, so the order must not change on its own.
    const char* const kEffects[] = {"B", "I", "U"};
    for (int i = 0; i < 3; ++i) {
        m_textBIU->setLabel(i, kEffects[i]);
        m_textBIU->setTag(i, i);
        m_textBIU->setWidth(i, 26);
    }
    grid->addWidget(m_textBIU, row++, 1, 1, 2);
    m_textAlign = new ICustomSegmentedControl;
    m_textAlign->setObjectName("General2DTextAlign");
    m_textAlign->setSegmentCount(3);
    const char* const kAlignments[] = {"textAlignLeft", "textAlignCenter", "textAlignRight"};
    const char* const kAlignmentLabels[] = {"L", "C", "R"};
    for (int i = 0; i < 3; ++i) {
        const QPixmap image = UIUtils::namedPixmap(kAlignments[i]);
        // If the picture is not available the segment falls back to a letter, so it is never
        // blank.
        if (image.isNull())
            m_textAlign->setLabel(i, kAlignmentLabels[i]);
        else
            m_textAlign->setImage(i, image);
        // setTextAlign() sends this tag as the alignment value, so the order left, center, right
        // is part of the stored data and not just the layout.
        m_textAlign->setTag(i, i);
        m_textAlign->setWidth(i, 26);
    }
    grid->addWidget(m_textAlign, row++, 1, 1, 2);

    m_representationLock = Kit::checkBox("General2DRepresentationLock", Kit::tr("Lock representation"));
    grid->addWidget(m_representationLock, row++, 0, 1, 3);
    m_representTypeRadio = new IRadioGroupWithFlyingImageView;
    m_representTypeRadio->setObjectName("General2DRepresentationType");
    m_representTypeRadio->setFixedSize(230, 150);
    const QString kTitles[] = {Kit::tr("Symbol"), Kit::tr("Automatic picture"), Kit::tr("Automatic drawing")};
    // The symbol's preview can be changed for another symbol.
    const int kTags[] = {10 + Symbol, AutoPicture, AutoVector};
    QRadioButton* radios[3];
    for (int i = 0; i < 3; ++i) {
        radios[i] = new QRadioButton(kTitles[i], m_representTypeRadio);
        radios[i]->setObjectName(QString("General2DRepresentationType%1").arg(i));
        radios[i]->setGeometry(0, i * 20, 220, 20);
        // Symbol's tag is raised by 10. The other two are the bare types, by which
        // updateRepresentation() finds their buttons again.
        radios[i]->setProperty("tag", kTags[i]);
        radios[i]->setChecked(i == 0);
    }
    auto* preview = new QPushButton(m_representTypeRadio);
    preview->setObjectName("General2DRepresentationPreview");
    // Starts just below the three radio buttons, which end at 60.
    preview->setGeometry(20, 62, kPreviewSide, kPreviewSide);
    preview->setIconSize(QSize(kPreviewSide - 6, kPreviewSide - 6));
    auto* change = new QPushButton(m_representTypeRadio);
    change->setObjectName("General2DChangeImage");
    // With a preview side of 64 this gives x 88 and y 102: a gap of 4 to the preview, and both
    // bottom edges at 126. updateChangeImageButtonPlacement() measures that gap again when it
    // moves the button.
    change->setGeometry(20 + kPreviewSide + 4, 62 + kPreviewSide - 24, 24, 24);
    change->setCheckable(true);
    // Checked is the resting state. doImageClickedAction() clears it while the popover is open and
    // popoverClosed() sets it again.
    change->setChecked(true);
    change->setIcon(QIcon(UIUtils::namedPixmap("changeImage")));
    change->setToolTip(Kit::tr("Choose a symbol"));
    // The group gets its buttons first, then its set-up call, and the page as delegate last. The
    // null arguments are outlets this page does not use.
    m_representTypeRadio->setOutlets(radios[0], radios[1], radios[2], nullptr, preview, change, nullptr);
    m_representTypeRadio->awakeFromNib();
    m_representTypeRadio->setDelegate(this);
    grid->addWidget(m_representTypeRadio, row++, 0, 1, 3);

    m_opacityLabel = rowLabel(Kit::tr("Opacity:"));
    m_opacityLabel->setObjectName("General2DOpacityLabel");
    m_representOpacitySlider = Kit::slider("General2DOpacitySlider", 0, 100);
    m_representOpacityEdit = Kit::field("General2DOpacity");
    m_representOpacityStepper = new IStepper;
    // Slider, field and stepper all work in percent, so setRepresentationOpacity() can copy a
    // value from one to another without converting it.
    m_representOpacityStepper->setRange(0, 100);
    m_representOpacityStepper->setIncrement(1);
    Kit::addSizeRow(grid, row++, m_opacityLabel->text(), m_representOpacityEdit, m_representOpacityStepper);
    grid->addWidget(m_representOpacitySlider, row++, 1, 1, 2);
    column->addLayout(grid);
    column->addStretch(1);

    // Pattern previews are made once: the patterns are loaded at start-up.
    const auto& patterns = CHatchPatternManager::getManager()->getHatchPatterns();
    for (size_t i = 0; i < patterns.size(); ++i) {
        const QString name = QString::fromStdString(patterns[i]->getName());
        // The pattern's index is kept as item data, and setHatchPattern() turns it back into a
        // name.
        m_hatchPatternPopup->addItem(QIcon(QPixmap::fromImage(patternPreview(patterns[i]->getName()))), name, int(i));
    }
    initFontFamilyCombo();

    // The three boxes differ only in the member function they call. The lambda copies it into a,
    // because a structured binding cannot be captured directly before C++20.
    for (auto [box, action] : {std::pair{m_chkStroked, &IPGeneralController::enableStroke},
                               std::pair{m_chkFilled, &IPGeneralController::enableFill},
                               std::pair{m_chkHatched, &IPGeneralController::enableHatch}})
        connect(box, &QCheckBox::clicked, this, [this, a = action] { (this->*a)(); });
    m_strokeColor->setAction([this](IColorWell*) { setStrokeColor(); });
    m_fillColor->setAction([this](IColorWell*) { setFillColor(); });
    m_hatchColor->setAction([this](IColorWell*) { setHatchColor(); });
    m_textColor->setAction([this](IColorWell*) { setTextColor(); });
    // activated is emitted when the user picks an entry, not when the code selects one, so
    // updating the page sends nothing back. It also fires when the same entry is picked again.
    connect(m_hatchPatternPopup, qOverload<int>(&QComboBox::activated), this, [this] { setHatchPattern(); });
    // The first entry is a command and not a family, so it has to be caught here before its title
    // is sent as a font name.
    connect(m_fontFamilyPopup, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (m_fontFamilyPopup->itemData(index).toInt() == kShowFontsTag)
            showFonts();
        else
            fontFamilyChanged();
    });
    connect(m_fontTypefacePopup, qOverload<int>(&QComboBox::activated), this, [this] { fontTypefaceChanged(); });
    bindTextField(m_textSize, [this] { setTextFontSize(m_textSize); });
    m_textSizeStepper->setAction([this](IStepper* s) { setTextFontSize(s); });
    m_textBIU->setAction([this] { setTextBIU(m_textBIU->selectedSegment()); });
    m_textAlign->setAction([this] { setTextAlign(); });
    connect(m_representationLock, &QCheckBox::clicked, this, [this] { lockRepresentation(); });
    bindTextField(m_representOpacityEdit, [this] { setRepresentationOpacity(m_representOpacityEdit); });
    m_representOpacityStepper->setAction([this](IStepper* s) { setRepresentationOpacity(s); });
    Kit::bindSlider(this, m_representOpacitySlider, [this] { setRepresentationOpacity(m_representOpacitySlider); });
    connect(preview, &QPushButton::clicked, this, [this, preview] { doImageClickedAction(preview); });
}

// Deletes the popover while the page is still whole. Its closed action calls popoverClosed() on
// this object, which would no longer be valid if the popover went later with the child widgets.
// The guarded pointer is null if the popover has already gone.
IPGeneralController::~IPGeneralController() {
    if (m_reprPopoverController)
        delete m_reprPopoverController.data();
}

// "Show Fonts" sits at index 0 and the separator at 1, so families start at index 2. Each is shown
// in its own font.
void IPGeneralController::initFontFamilyCombo() {
    m_fontFamilyPopup->clear();
    m_fontFamilyPopup->addItem(Kit::tr("Show Fonts"), kShowFontsTag);
    m_fontFamilyPopup->insertSeparator(1);
    for (const std::string& family : CXFontManager::getFontFamilyNames()) {
        const QString name = QString::fromStdString(family);
        m_fontFamilyPopup->addItem(name, 0);
        m_fontFamilyPopup->setItemData(m_fontFamilyPopup->count() - 1, QFont(name, 14), Qt::FontRole);
    }
}

// The list is rebuilt only when the family changes or the popup is empty, as updates come far more
// often than new families. The remembered family is also the one fontTypefaceChanged() searches.
void IPGeneralController::initFontTypefaceCombo(const std::string& family) {
    if (family == m_typefaceFamily && m_fontTypefacePopup->count() > 0)
        return;
    m_typefaceFamily = family;
    m_fontTypefacePopup->clear();
    for (const CXFontDescriptor& face : CXFontManager::getFontFamilyMembers(family)) {
        const QString name = QString::fromStdString(face.m_faceName);
        QFont font(QString::fromStdString(face.m_familyName), 14);
        font.setStyleName(name);
        m_fontTypefacePopup->addItem(name);
        m_fontTypefacePopup->setItemData(m_fontTypefacePopup->count() - 1, font, Qt::FontRole);
    }
}

int IPGeneralController::controlSemantic(const QWidget* control) const {
    if (control == m_rotate)
        return 4;
    if (control == m_textSize)
        return 14;
    if (control == m_representOpacityEdit)
        return 13;
    return 0;
}

// A single visit feeds all three parts of the page, so they describe the same selection. The shape
// lock blocks the switches and the pattern here, while the colour wells take a status already
// worked out by the collector.
void IPGeneralController::updateControls() {
    CProject* project = inspectingProject();
    C2DDrawingInfoCollectorVisitor c;
    c.visitForInspector(project);
    const bool shapes = Kit::blocks(c.m_shapeLocked);
    UIUtils::updateCheckControl(m_chkStroked, Kit::value(c.m_strokeOn, shapes));
    UIUtils::updateCheckControl(m_chkFilled, Kit::value(c.m_fillOn, shapes));
    UIUtils::updateCheckControl(m_chkHatched, Kit::value(c.m_hatchOn, shapes));
    UIUtils::updateColorControl(m_strokeColor, c.strokeColorStatus());
    UIUtils::updateColorControl(m_fillColor, c.fillColorStatus());
    UIUtils::updateColorControl(m_hatchColor, c.hatchColorStatus());
    UIUtils::updatePopUpControl(m_hatchPatternPopup, Kit::value(c.m_hatchPattern, shapes));
    updateRotationControlsWithMultiDegrees(Kit::value(c.m_rotation, Kit::blocks(c.m_locked)));
    updateTextControls(c);
    updateRepresentation(c);
}

// Chooses between two sources: the text being typed, or the selected products. Locks count only
// for the second, so typing is not blocked by another locked text in the selection.
void IPGeneralController::updateTextControls(const C2DDrawingInfoCollectorVisitor& c) {
    CProject* project = inspectingProject();
    CTextAttributesMultiValue edited;
    int mode = 0;
    const bool editing = collectEditedText(project, edited, mode);
    const CTextAttributesMultiValue& text = editing ? edited : c.m_text;
    const bool locked = !editing && Kit::blocks(c.m_textLocked);
    UIUtils::updatePopUpControl(m_fontFamilyPopup, Kit::value(text.m_fontFamily, locked));
    // The typefaces must be listed before the next line selects one of them. When the selection
    // mixes families, an empty name is passed, since no one list would fit.
    initFontTypefaceCombo(text.m_fontFamily.isSingle() ? text.m_fontFamily.getValue() : std::string());
    UIUtils::updatePopUpControl(m_fontTypefacePopup, Kit::value(text.m_fontFace, locked));
    UIUtils::updateSizeControl(m_textSize, m_textSizeStepper, Kit::value(text.m_fontSize, locked), POINT,
                               DEFAULT_PRECISION);
    UIUtils::updateColorControl(m_textColor, Kit::value(text.m_color, locked));
    for (int i = 0; i < 3; ++i) {
        const CMultiValue<bool> effect = text.getTextFormatEffect(i);
        UIUtils::updateSegmentOfSegmentedControl(m_textBIU, i, Kit::value(effect, locked));
        // Remembers the state for setTextBIU(), which has to know what to turn over. Mixed counts
        // as off: if only some of the text is bold, effect0 is false and a click on B sends true
        // for all of it.
        m_textBIU->setProperty(QString("effect%1").arg(i).toUtf8().constData(), effect.isSingle() && effect.getValue());
    }
    UIUtils::updateSegmentedControl(m_textAlign, Kit::value(text.m_alignment, locked));
    // Alignment acts on whole texts: a room's label and a dimension's text keep theirs.
    bool alignable = editing && mode == 2;
    // One unlocked plain text is enough to allow alignment, even when the rest of the selection
    // does not qualify.
    if (!editing && project)
        for (const CObjPointer<CProduct>& product : c.m_texts)
            if (product && !product->isLocked() && !product->isKindOf(ECI_RoomSlab) &&
                !product->isKindOf(ECI_Measurement) && product->getClassId() == ECI_Text)
                alignable = true;
    // Comes after updateSegmentedControl(), as it must have the last word on whether the control
    // is enabled. With no alignment to show, the control stays off.
    m_textAlign->setEnabled(alignable && !text.m_alignment.isEmpty());
}

void IPGeneralController::updateRepresentation(const C2DDrawingInfoCollectorVisitor& c) {
    CProject* project = inspectingProject();
    const bool locked = Kit::blocks(c.m_representedLocked);
    UIUtils::updateCheckControl(m_representationLock, Kit::value(c.m_representationLocked, Kit::blocks(c.m_locked)));
    // The opacity controls are hidden, not just disabled, when nothing selected has a
    // representation opacity.
    const bool pictures = !c.m_representationOpacity.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{m_opacityLabel, m_representOpacitySlider, m_representOpacityEdit,
                                                      m_representOpacityStepper})
        w->setVisible(pictures);
    UIUtils::updateSliderControl(m_representOpacityEdit, m_representOpacityStepper, m_representOpacitySlider,
                                 Kit::value(c.m_representationOpacity, locked), PERCENT, DEFAULT_PRECISION);

    // True when the answer is missing for the whole selection or is "no" throughout. One building
    // element among other products makes the value mixed, and the preview then cannot be changed.
    const bool noBuildingElement =
        c.m_isBuildingElement.isEmpty() || (c.m_isBuildingElement.isSingle() && !c.m_isBuildingElement.getValue());
    m_bCanChangePreview = noBuildingElement && Kit::flipEnabled(c.m_locked);
    const CMultiValue<int>& type = c.m_representationType;
    // Only a lock common to the whole selection counts. With a mixed one the radio buttons stay
    // usable.
    const bool representationLocked =
        c.m_representationLocked.isSingle() && c.m_representationLocked.getValue();
    // Has to run before the two tests below, which can only narrow it: each combines the button's
    // present state with whether its type is possible.
    m_representTypeRadio->setRadiosEnabled(!type.isEmpty() && !locked && !representationLocked);
    QAbstractButton* change = changeImageButton();
    if (type.isSingle()) {
        m_representTypeRadio->selectCellWithTag(type.getValue());
        change->setVisible(type.getValue() == Symbol && canChangePreview());
        // Mixed is accepted, so a type stays on offer when at least one selected product can take
        // it. An empty value counts as not possible.
        const auto possible = [](const CMultiValue<bool>& v) { return v.isMixed() || (v.isSingle() && v.getValue()); };
        if (QRadioButton* vector = m_representTypeRadio->cellWithTag(AutoVector))
            vector->setEnabled(vector->isEnabled() && possible(c.m_canAutoVector));
        if (QRadioButton* picture = m_representTypeRadio->cellWithTag(AutoPicture))
            picture->setEnabled(picture->isEnabled() && possible(c.m_canAutoPicture));
    } else {
        m_representTypeRadio->setMixedState();
    }
    // The mixed branch above does not touch the change button, so it is hidden here for that case
    // too.
    if (!m_bCanChangePreview)
        change->setVisible(false);

    QPixmap image;
    std::vector<CObjPointer<CProduct>> selected;
    // Products are fetched only for a selection of one. The size is tested again below because the
    // sorted list is what front() reads.
    if (project && project->getSelection()->selectionCount() == 1)
        project->getSelection()->getSortedSelectedProducts(selected);
    if (selected.size() == 1 && type.isSingle()) {
        CObjPointer<CProject>& previewProject = get2DPreviewProject();
        const CViewContext* context = previewProject ? previewProject->getViewContext(PLAN_VIEW) : nullptr;
        // The scale is a divisor below, so a missing context or a scale that is not positive is
        // replaced by 0.01.
        const float scale = context && context->getTargetScale() > 0 ? context->getTargetScale() : 0.01f;
        const qreal ratio = devicePixelRatioF();
        const QSize side = previewButton()->size() * ratio;
        // The third argument turns 6 points on paper into metres at the plan's scale, with 72
        // points to an inch of 0.0254 m. At 0.01 that is 600 points, or about 0.212 m. The picture
        // is asked for in device pixels: a 64 by 64 button at a ratio of 2 gives 128 by 128, and
        // the same ratio set on the pixmap brings it back to 64.
        const std::shared_ptr<CXImage> picture = C2DRepresentationUpdater::makeProduct2DPreviewImage(
            previewProject, selected.front().get(), 6.0f / scale * 0.0254f / 72.0f,
            CXSize(float(side.width()), float(side.height())));
        if (picture) {
            image = QPixmap::fromImage(MyDocument::imageOf(picture.get()));
            image.setDevicePixelRatio(ratio);
        }
    }
    // Covers several cases: no product or more than one, mixed types, and a preview that could not
    // be drawn.
    if (image.isNull())
        image = UIUtils::namedPixmap("no_image");
    m_representTypeRadio->setPreviewImage(image);
}

// Made at the first request and then kept for later previews. If none could be made, the next call
// tries again.
CObjPointer<CProject>& IPGeneralController::get2DPreviewProject() {
    if (!m_cashedPreviewProject)
        m_cashedPreviewProject = C2DRepresentationUpdater::getProjectFor2DPreview();
    return m_cashedPreviewProject;
}

QAbstractButton* IPGeneralController::changeImageButton() const { return m_representTypeRadio->getChangeImageButton(); }
QAbstractButton* IPGeneralController::previewButton() const { return m_representTypeRadio->getPreviewButton(); }

// The flag is set by updateRepresentation(), so the answer is as old as the last update.
bool IPGeneralController::canChangePreview() const {
    return m_bCanChangePreview && m_representTypeRadio->getPreviewButton();
}

// Unlike pages for one kind of product, this one may face any selection, so the preferred group is
// worked out from the selection itself. That is why an empty one is turned away first.
void IPGeneralController::rotateWithValue(float radians) {
    CProject* project = inspectingProject();
    if (!project || project->getSelection()->isSelectionEmpty())
        return;
    const auto group = EMultiIdentification(CCommands::findRotationPreferredClassId(project->getSelection()));
    project->getCommands(true)->rotateSelectionWithPreferredMultiId(group, radians);
}

// --- Shapes ---

void IPGeneralController::enableStroke() { forMultiProductsSetIntValue(EMI_ShapeOwner, Kit::state(m_chkStroked), 58); }
void IPGeneralController::enableFill() { forMultiProductsSetIntValue(EMI_ShapeOwner, Kit::state(m_chkFilled), 61); }
void IPGeneralController::enableHatch() { forMultiProductsSetIntValue(EMI_ShapeOwner, Kit::state(m_chkHatched), 64); }

// Each colour key is one above the key of its switch: 58 and 59 for stroke, 61 and 62 for fill, 64
// and 65 for hatch.
void IPGeneralController::setStrokeColor() {
    const CXColor colour = colorOf(m_strokeColor);
    forMultiProductsSetColorValue(EMI_ShapeOwner, &colour, 59);
}
void IPGeneralController::setFillColor() {
    const CXColor colour = colorOf(m_fillColor);
    forMultiProductsSetColorValue(EMI_ShapeOwner, &colour, 62);
}
void IPGeneralController::setHatchColor() {
    const CXColor colour = colorOf(m_hatchColor);
    forMultiProductsSetColorValue(EMI_ShapeOwner, &colour, 65);
}

void IPGeneralController::setHatchPattern() {
    // The name, not the index: the list may differ between machines.
    const std::string name = CHatchPatternManager::getManager()->getHatchPatternName(
        m_hatchPatternPopup->currentData().toInt());
    // An empty name sends nothing, so the products keep their present pattern.
    if (!name.empty())
        forMultiProductsSetStringValue(EMI_ShapeOwner, name.c_str(), 67);
}

// --- Texts ---

bool IPGeneralController::sendText(EPropertyKey key, const void* value) {
    // The value is untyped, so the caller must pass what the key expects: a font descriptor for
    // 70, a bool for an effect. If the controller is missing or refuses, the page is refreshed at
    // once and the widget returns to the real value; after a success the update is left for later.
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    const bool done = controller && controller->setTextAttribute(value, key);
    if (!done)
        refreshControls();
    else
        delayedUpdateControls();
    return done;
}

void IPGeneralController::fontFamilyChanged() {
    const std::string family = m_fontFamilyPopup->currentText().toStdString();
    if (family.empty() || !inspectingProject())
        return;
    forMultiProductsSetStringValue(EMI_TextOwner, family.c_str(), 69);
}

// Looks the face up in the family for which the popup was filled and sends the whole descriptor,
// not just the name. The descriptor is sent inside the loop because the list may live only that
// long. A name that is not found sends nothing.
void IPGeneralController::fontTypefaceChanged() {
    const std::string face = m_fontTypefacePopup->currentText().toStdString();
    for (const CXFontDescriptor& member : CXFontManager::getFontFamilyMembers(m_typefaceFamily))
        if (member.m_faceName == face) {
            sendText(70, &member);
            return;
        }
}

// The field is where the value is read from. The stepper first writes its number there, so both
// ways of editing share the same parsing and rounding: 11.5 typed in the field is sent as 12.
// Input that cannot be read sends nothing.
void IPGeneralController::setTextFontSize(QWidget* sender) {
    if (sender == m_textSizeStepper)
        m_textSize->setText(QString::number(m_textSizeStepper->value()));
    double points = 0;
    if (!controlValueToNativeUnits(m_textSize, &points, POINT))
        return;
    forMultiProductsSetFloatValue(EMI_TextOwner, float(std::round(points)), 71);
}

void IPGeneralController::setTextColor() {
    const CXColor colour = colorOf(m_textColor);
    forMultiProductsSetColorValue(EMI_TextOwner, &colour, 76);
}

void IPGeneralController::setTextBIU(int segment) {
    if (segment < 0 || segment > 2)
        return;
    // The control shows the state each effect had; a click turns the clicked one over.
    const bool on = !m_textBIU->property(QString("effect%1").arg(segment).toUtf8().constData()).toBool();
    // Key 74 is combined with the segment number, so one key serves all three effects.
    sendText(makePropertyKey(74, unsigned(segment)), &on);
}

void IPGeneralController::setTextAlign() {
    const int tag = m_textAlign->selectedSegmentTag();
    // A negative tag means that no segment is selected, so there is no alignment to send.
    if (tag >= 0)
        forMultiProductsSetIntValue(EMI_TextOwner, tag, 75);
}

void IPGeneralController::showFonts() {
    IMainWindow* window = inspectingMainWindow();
    I2DViewBase* view = window ? dynamic_cast<I2DViewBase*>(window->get2DView()) : nullptr;
    if (view)
        view->toggleFontPanel();
    // Runs even without a view: picking "Show Fonts" has left that entry selected, and the refresh
    // puts the real family back.
    refreshControls();
}

// --- Representation ---

void IPGeneralController::lockRepresentation() {
    // The lock is kept for each kind of view, so its key includes the kind of the active 2D view.
    // Without such a view there is no key to build and nothing is sent.
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    const CView2DBaseResourcer* view = controller ? controller->getActiveView2DResourcer() : nullptr;
    const CViewContext* context = view ? view->getViewContext() : nullptr;
    if (!context)
        return;
    forMultiProductsSetIntValue(EMI_Auto2DRepOwner, Kit::state(m_representationLock),
                                makePropertyKey(178, unsigned(context->getViewKind())));
}

void IPGeneralController::setRepresentationOpacity(QWidget* sender) {
    // As with the text size, the stepper or slider writes into the field first and the value is
    // then read from there, so the same conversion applies to all three.
    if (sender == m_representOpacityStepper)
        m_representOpacityEdit->setText(QString::number(m_representOpacityStepper->value()));
    else if (sender == m_representOpacitySlider)
        m_representOpacityEdit->setText(QString::number(m_representOpacitySlider->value()));
    double percent = 0;
    if (!controlValueToNativeUnits(m_representOpacityEdit, &percent, PERCENT))
        return;
    forMultiProductsSetFloatValue(EMI_Auto2DRepOwner, float(percent), 96);
}

// The clicked button is not used; the group is asked for its selected tag. The key is built for
// the plan view whichever view is active, unlike the one in lockRepresentation().
void IPGeneralController::doRadioButtonAction(QRadioButton*) {
    const int tag = m_representTypeRadio->getSelectedCellTag();
    if (tag >= 0)
        forMultiProductsSetIntValue(EMI_Auto2DRepOwner, tag, makePropertyKey(176, unsigned(PLAN_VIEW)));
}

// Replaces the screen lookup for all pages at once; an empty function brings it back.
void IPGeneralController::setScreenArea(ScreenArea area) { screenArea() = std::move(area); }

// Keeps the change button on the side of the preview where the popover has room, preferring the
// right. Both moves reuse the measured gap, so calling this again and again does not make the
// button drift. If it is already on the proper side, nothing moves.
void IPGeneralController::updateChangeImageButtonPlacement() {
    QAbstractButton* change = changeImageButton();
    QAbstractButton* preview = previewButton();
    if (!change || !preview)
        return;
    QRect visible;
    if (screenArea())
        visible = screenArea()(change);
    else if (QScreen* screen = change->screen())
        visible = screen->availableGeometry();
    // An empty area says nothing about the room available, so the button stays where it is.
    if (visible.isEmpty())
        return;
    const int right = change->mapToGlobal(QPoint(change->width(), 0)).x();
    const bool onRight = change->x() >= preview->x() + preview->width();
    const bool noRoom = right + 10 + kPopoverWidth >= visible.right();
    const int gap = onRight ? change->x() - (preview->x() + preview->width()) : preview->x() - (change->x() + change->width());
    if (noRoom && onRight) {
        change->move(preview->x() - gap - change->width(), change->y());
        change->setProperty("imagePosition", "left");
    } else if (!noRoom && !onRight) {
        change->move(preview->x() + preview->width() + gap, change->y());
        change->setProperty("imagePosition", "right");
    }
}

// Created at first use and kept for later openings. If it has been deleted meanwhile, the guarded
// pointer is null and a new one is made with its closed action connected again.
ISelectRepresentViewController* IPGeneralController::getRepresentPopover() {
    if (!m_reprPopoverController) {
        m_reprPopoverController = new ISelectRepresentViewController(this);
        m_reprPopoverController->setClosedAction([this] { popoverClosed(); });
    }
    return m_reprPopoverController;
}

bool IPGeneralController::isPopoverShown() const { return m_reprPopoverController && m_reprPopoverController->isVisible(); }

void IPGeneralController::hidePopover() {
    if (isPopoverShown())
        m_reprPopoverController->close();
}

// Returns the change button to its resting state.
void IPGeneralController::popoverClosed() {
    if (QAbstractButton* change = changeImageButton())
        change->setChecked(true);
}

void IPGeneralController::doImageClickedAction(QObject*) {
    if (!canChangePreview())
        return;
    ISelectRepresentViewController* popover = getRepresentPopover();
    if (!popover)
        return;
    // Must come before the anchor is measured, since it may move the change button to the other
    // side.
    updateChangeImageButtonPlacement();
    QAbstractButton* change = changeImageButton();
    QAbstractButton* preview = previewButton();
    QRect anchor(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    // The popover is placed beside the preview and the change button together, so it covers
    // neither. A hidden button does not widen the anchor.
    if (change && change->isVisible())
        anchor = anchor.united(QRect(change->mapToGlobal(QPoint(0, 0)), change->size()));
    if (change)
        change->setChecked(false);
    popover->showBeside(anchor);
    CProject* project = inspectingProject();
    std::vector<CObjPointer<CProduct>> selected;
    if (project)
        project->getSelection()->getSortedSelectedProducts(selected);
    // With several products selected, the popover marks the symbol of the first in sorted order.
    if (!selected.empty())
        popover->selectItemByProduct(selected.front().get());
}

// Applies the chosen symbol to the whole selection. The name is first translated to a resource
// name; if that gives nothing, the popover stays open and no product changes.
void IPGeneralController::doChangeCustomRepresentationByName(const std::string& name) {
    if (name.empty() || !canChangePreview())
        return;
    const std::string resource = IAppDelegate::getUpdatedResourceName(name);
    if (resource.empty())
        return;
    hidePopover();
    CProject* project = inspectingProject();
    if (!project)
        return;
    // The selected products are copied into a list of their own before the commands run, so the
    // loop does not depend on the selection staying the same.
    std::vector<CObjPointer<CProduct>> selected;
    project->getSelection()->getSortedSelectedProducts(selected);
    CCommands* commands = project->getCommands(true);
    for (const CObjPointer<CProduct>& product : selected)
        commands->changeProduct2DRepresentation(product, resource);
    // One update after the loop serves all the products.
    project->getUIController()->updateUserInterface(true, false);
}

} // namespace quillo
