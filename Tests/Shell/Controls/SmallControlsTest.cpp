// The small controls and image helpers every window uses.
#include "Tests/Support/TemporaryFolder.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Controls/IBackgroundColoredView.h"
#include "UI/Qt/Controls/IButtonCellImageGlued2Title.h"
#include "UI/Qt/Controls/IButtonWithTemplateImage.h"
#include "UI/Qt/Controls/IClickLabel.h"
#include "UI/Qt/Controls/IImagesHolder.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Controls/IOnOffButton.h"
#include "UI/Qt/Controls/IPopoverContentViewCustomizedBackground.h"
#include "UI/Qt/Controls/ISegmentedControlWithTemplateImage.h"
#include "UI/Qt/Controls/ISlider.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace quillotest {
namespace {

using namespace quillo;

// The integer holds alpha, blue, green and red from the highest byte down. 0x80FF0000 is therefore
// blue at 128 / 255 alpha, where the usual ARGB order would give red.
TEST(SmallControls, BackgroundColourFromAnInteger) {
    const QColor colour = IBackgroundColoredView::colorFromInt(0x80FF0000u);
    EXPECT_FLOAT_EQ(colour.blueF(), 1.0f);
    EXPECT_FLOAT_EQ(colour.redF(), 0.0f);
    EXPECT_FLOAT_EQ(colour.greenF(), 0.0f);
    EXPECT_NEAR(colour.alphaF(), 128.0 / 255.0, 1e-3);
    IBackgroundColoredView view;
    view.setBackgroundColorInt(0xFF00FF00u);
    EXPECT_EQ(view.backgroundColor(), QColor(0, 255, 0, 255));
}

// A popover's content stands on an opaque view of the window colour, behind its own controls,
// as large as the content after a resize, and a click on it reaches the content.
TEST(SmallControls, PopoverContentHasAWindowColouredBackgroundBehindItsControls) {
    // Counts the presses that reach the content itself, to show that the background view does not
    // keep them.
    class Content : public IPopoverContentViewCustomizedBackground {
    public:
        using IPopoverContentViewCustomizedBackground::IPopoverContentViewCustomizedBackground;
        int presses = 0;

    protected:
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    Content content(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    // The colour is one no default palette is likely to have, so finding it on the background
    // shows that it was taken from this palette.
    QPalette palette = content.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    content.setPalette(palette);
    auto* button = new QPushButton("Close", &content);
    button->setGeometry(4, 4, 50, 20);
    content.resize(120, 80);
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
    IBackgroundColoredView* background = content.backgroundView();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->geometry(), content.rect());
    EXPECT_EQ(background->backgroundColor(), QColor(10, 200, 30)) << "the window colour follows the palette";
    EXPECT_EQ(content.childAt(10, 10), button) << "the controls stand in front";
    // The button covers x 4 to 53 and y 4 to 23, so the point (100, 70) is clear of it: the
    // grabbed pixel shows the background, and the click below cannot land on the button.
    const QImage picture = content.grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(100, 70)), QColor(10, 200, 30));
    QTest::mouseClick(&content, Qt::LeftButton, {}, QPoint(100, 70));
    EXPECT_EQ(content.presses, 1);
}

TEST(SmallControls, SliderKnobSitsAtItsValueWhateverTheWidth) {
    // Each step moves the knob 37 points: 1, 38, 75. Values outside 0 to 2 put it at 0, left of
    // the first stop, instead of running past the ends.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 38}, {2, 75}, {3, 0}, {-1, 0}};
    for (const auto& [value, x] : cases)
        EXPECT_EQ(ISlider::knobRectForValue(value), QRect(x, 3, 6, 6)) << value;
    ISlider slider;
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 2);
}

TEST(SmallControls, OnOffButtonShowsItsStateOnly) {
    // Three plain colours, so that a single pixel tells which picture the button shows.
    QPixmap on(4, 4), off(4, 4), other(4, 4);
    on.fill(Qt::green);
    off.fill(Qt::red);
    other.fill(Qt::blue);
    IOnOffButton button;
    button.setOnImage(QIcon(on));
    button.setOffImage(QIcon(off));
    button.setState(1);
    EXPECT_EQ(button.currentImage().pixmap(4, 4).toImage().pixel(1, 1), on.toImage().pixel(1, 1));
    // A picture set directly must not replace the one that belongs to the state; the button still
    // shows the green one.
    button.setImage(QIcon(other));
    EXPECT_EQ(button.currentImage().pixmap(4, 4).toImage().pixel(1, 1), on.toImage().pixel(1, 1));
    // A click toggles, and the picture follows.
    button.click();
    EXPECT_EQ(button.state(), 0);
    EXPECT_EQ(button.currentImage().pixmap(4, 4).toImage().pixel(1, 1), off.toImage().pixel(1, 1));
}

TEST(SmallControls, TabControlSharesItsWidth) {
    ICustomSegmentedControl control;
    control.setSegmentCount(2);
    control.setTabFrameWidth(200);
    // Of the 200 points the two segments share 199, and the odd one goes to the second: 99 + 100.
    // The height of 23 comes from the control, as the test sets none.
    EXPECT_EQ(control.widthOfSegment(0), 99);
    EXPECT_EQ(control.widthOfSegment(1), 100);
    EXPECT_EQ(control.height(), 23);
}

TEST(SmallControls, ImageNamesLoseOnlyTheirStateSuffix) {
    // Only the endings _white, _blue and _grey are cut. Another colour such as _red stays, a name
    // that is nothing but the suffix becomes empty, and the word without its underscore is left
    // alone.
    const std::pair<const char*, const char*> cases[] = {
        {"arrow_white", "arrow"}, {"arrow_blue", "arrow"}, {"arrow_grey", "arrow"},
        {"arrow_red", "arrow_red"}, {"_white", ""},        {"white", "white"},
    };
    for (const auto& [name, clear] : cases)
        EXPECT_EQ(IAppDelegate::getImageNameClearUIPrefix(name), clear) << name;
}

TEST(SmallControls, TintingColoursEveryOpaquePixelAndKeepsItsAlpha) {
    // One transparent, one half transparent and one opaque pixel. The format keeps colours
    // unmultiplied by alpha, so the colour of the half transparent pixel can be read directly.
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 0));
    image.setPixelColor(1, 0, QColor(255, 0, 0, 128));
    image.setPixelColor(2, 0, QColor(255, 0, 0, 255));
    const QImage tinted = IAppDelegate::tintedImageWithColor(image, QColor(0, 0, 255)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(tinted.size(), image.size());
    EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 0);
    // The tolerances allow for rounding when a colour is multiplied by its alpha and divided
    // again; the opaque pixel has no such loss and is compared exactly.
    EXPECT_NEAR(tinted.pixelColor(1, 0).alpha(), 128, 1);
    EXPECT_EQ(tinted.pixelColor(2, 0), QColor(0, 0, 255, 255));
    EXPECT_NEAR(tinted.pixelColor(1, 0).blue(), 255, 2);
    EXPECT_EQ(tinted.pixelColor(1, 0).red(), 0);
    // A null image gives a null image back, so callers can pass on a picture that failed to load.
    EXPECT_TRUE(IAppDelegate::tintedImageWithColor(QImage(), Qt::blue).isNull());
}

TEST(SmallControls, TemplateCopyForTheDarkAppearanceOnly) {
    const IImagesHolder holder("toolbarWalk");
    // Has to hold before the keys are compared: null pixmaps all have the cache key 0, and the
    // equalities below would then pass without an image.
    ASSERT_FALSE(holder.isEmpty());
    // Equal cache keys mean that the holder hands out the very copy it keeps, not just one that
    // looks the same.
    EXPECT_EQ(holder.imageForAppearanceName(IImagesHolder::kDarkAppearance).cacheKey(),
              holder.templatedImage().cacheKey());
    EXPECT_EQ(holder.imageForAppearanceName(IImagesHolder::kLightAppearance).cacheKey(),
              holder.nonTemplatedImage().cacheKey());
    EXPECT_TRUE(holder.imageForAppearanceName("").isNull());
    EXPECT_NE(holder.templatedImage().cacheKey(), holder.nonTemplatedImage().cacheKey());
    // A name without an image gives no copies, and its button keeps its own picture.
    const IImagesHolder missing("noSuchImage");
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(missing.templatedImage().isNull());
    IButtonWithTemplateImage button;
    QPixmap own(4, 4);
    own.fill(Qt::red);
    button.setIcon(QIcon(own));
    // The key changes when the icon is replaced, so an equal key after setImageName shows that the
    // button's own picture was never touched.
    const qint64 before = button.icon().cacheKey();
    button.setImageName("noSuchImage");
    EXPECT_EQ(button.icon().cacheKey(), before);
}

TEST(SmallControls, ClickLabelIsBoldWhileItsFieldEdits) {
    QWidget window;
    // The window owns the label and the fields as their parent and deletes them when it goes out
    // of scope.
    auto* label = new IClickLabel(QStringLiteral("Width"), &window);
    auto* field = new ITextFieldWithLinkedLabel(&window);
    label->setLinkedTextEdit(field);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No window manager runs under the test display to activate it.
    QApplication::setActiveWindow(&window);
    // The window gave its first field the focus; another field takes it.
    other->setFocus(Qt::TabFocusReason);
    // The plain size is taken from the application's font for this label, so the test does not
    // depend on the fonts of the machine. The active label is 2 points larger than it.
    const qreal regular = QApplication::font(label).pointSizeF();
    EXPECT_FALSE(label->isActive());
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), regular);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(label->isActive());
    EXPECT_TRUE(label->font().bold());
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), regular + 2);
    // A pop-up of the field continues the editing; leaving the field ends it.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(field, &popup);
    EXPECT_TRUE(label->isActive());
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(label->isActive());
    EXPECT_FALSE(label->font().bold());
    field->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(label->isActive());
    // Qt takes the focus away from a widget that is disabled, so the label must fall back without
    // any click or key.
    field->setEnabled(false);
    EXPECT_FALSE(label->isActive());
    // A label without a field does nothing on a click.
    IClickLabel alone(QStringLiteral("Alone"), &window);
    QTest::mouseClick(&alone, Qt::LeftButton);
    EXPECT_FALSE(alone.isActive());
}

TEST(SmallControls, ImageGluedToTheCentredTitle) {
    // The image keeps its size of 16 by 16 and is placed in the coordinates of the frame it is
    // given, so a frame that starts at 10 gives an x counted from there too.
    EXPECT_EQ(IButtonCellImageGlued2Title::imageRect(QRect(0, 0, 100, 20), QSize(16, 16), 40, 2), QRect(20, 1, 16, 16));
    // The spare width is halved after it is cut to whole points.
    EXPECT_EQ(IButtonCellImageGlued2Title::imageRect(QRect(10, 0, 61, 20), QSize(16, 16), 40, 0).x(), 10);
}

// The colour of the most opaque pixel of an image.
QColor inkOf(const QPixmap& image) {
    const QImage pixels = image.toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts fully transparent, and only a strictly higher alpha replaces it: an empty picture
    // gives this colour back, and of several equally opaque pixels the first one, row by row,
    // wins. Blended edge pixels lose to the solid inside of a shape.
    QColor best(0, 0, 0, 0);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.pixelColor(x, y).alpha() > best.alpha())
                best = pixels.pixelColor(x, y);
    return best;
}

TEST(SmallControls, DisclosureImagesFollowTheRowAndTheFocus) {
    QStandardItemModel model;
    auto* top = new QStandardItem(QStringLiteral("Storey"));
    top->appendRow(new QStandardItem(QStringLiteral("Wall")));
    model.appendRow(top);
    QWidget window;
    auto* outline = new QTreeView(&window);
    outline->setModel(&model);
    auto* other = new QLineEdit(&window);
    other->move(0, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    // The focus is held elsewhere on purpose, so that the row is selected while its outline is not
    // focused.
    other->setFocus();
    const QModelIndex row = model.index(0, 0);
    outline->selectionModel()->select(row, QItemSelectionModel::Select);
    QPixmap collapsed, expanded;
    // Selected, but the outline has no focus: the plain bold images.
    ASSERT_TRUE(IAppDelegate::setupOutlineCell(collapsed, expanded, outline, row, false));
    const QColor plain = inkOf(IAppDelegate::getUINamedImage("disclosure_right_bold", false, false, false));
    // Guards the comparisons below: were the named image missing, both sides could be fully
    // transparent and match without showing anything.
    ASSERT_GT(plain.alpha(), 0);
    EXPECT_EQ(inkOf(collapsed), plain);
    EXPECT_EQ(inkOf(expanded), inkOf(IAppDelegate::getUINamedImage("disclosure_down_bold", false, false, false)));
    // Highlighted they are dark grey; selected in the focused outline, white.
    ASSERT_TRUE(IAppDelegate::setupOutlineCell(collapsed, expanded, outline, row, true));
    // rgb() leaves out the alpha, so only the tint is compared, however opaque the strongest pixel
    // of the picture is.
    EXPECT_EQ(inkOf(collapsed).rgb(), QColor(Qt::darkGray).rgb());
    // The only change before the next call is the focus, so the step from plain to white is due to
    // it; the row was selected all along.
    outline->setFocus();
    ASSERT_TRUE(IAppDelegate::setupOutlineCell(collapsed, expanded, outline, row, false));
    EXPECT_EQ(inkOf(collapsed).rgb(), QColor(Qt::white).rgb());
    // A deeper row takes the plain triangles; no view or no row, nothing.
    ASSERT_TRUE(IAppDelegate::setupOutlineCell(collapsed, expanded, outline, model.index(0, 0, row), false));
    EXPECT_EQ(inkOf(collapsed), inkOf(IAppDelegate::getUINamedImage("disclosure_right", false, false, false)));
    // Both calls answer false without needing a view or a row, so a caller can pass on what it has
    // and test the result.
    EXPECT_FALSE(IAppDelegate::setupOutlineCell(collapsed, expanded, nullptr, row, false));
    EXPECT_FALSE(IAppDelegate::setupOutlineCell(collapsed, expanded, outline, QModelIndex(), false));
}

TEST(SmallControls, SelectedSegmentOfTheActiveWindowShowsTheTemplateCopy) {
    QWidget window;
    auto* control = new ISegmentedControlWithTemplateImage(&window);
    control->setSegmentCount(3);
    control->setImageNames({"toolbarWalk", "toolbarOrbit", ""});
    control->setSelectedSegment(0);
    // Not shown: no main window, nothing emphasised.
    EXPECT_FALSE(control->isEmphasised(0));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    // Activating the window changes which picture the selected segment should have, so the test
    // has the images renewed before it looks at them.
    control->updateImages();
    const IImagesHolder walk("toolbarWalk"), orbit("toolbarOrbit");
    EXPECT_TRUE(control->isEmphasised(0));
    EXPECT_FALSE(control->isEmphasised(1));
    EXPECT_EQ(control->widthOfSegment(2), 40);
    // The copies are made per holder: compare what they look like.
    EXPECT_EQ(control->imageOfSegment(0).toImage(), walk.templatedImage().toImage());
    // An unselected segment shows the copy for the current appearance. The expected one is asked
    // for by that name, so the test holds in a light and in a dark appearance.
    EXPECT_EQ(control->imageOfSegment(1).toImage(),
              orbit.imageForAppearanceName(IImagesHolder::currentAppearanceName()).toImage());
    EXPECT_TRUE(control->imageOfSegment(2).isNull());
    // The selection moves the emphasis.
    control->setSelectedSegment(1);
    control->updateImages();
    EXPECT_EQ(control->imageOfSegment(1).toImage(), orbit.templatedImage().toImage());
    EXPECT_NE(control->imageOfSegment(0).toImage(), walk.templatedImage().toImage());
}

class LocateFile : public ::testing::Test {
protected:
    // Replaces the alert and the file panel with scripted answers, so no window waits for a user.
    // Each call is recorded and takes the next entry of its list.
    void SetUp() override {
        IAlert::setAnswerer([this](const IAlertQuestion& question) {
            m_asked.push_back(question);
            // With no answers left it returns 1, the place of Skip among the buttons. A default of
            // 0 would choose Select and could keep the questions going for ever.
            const int answer = m_answers.empty() ? 1 : m_answers.front();
            if (!m_answers.empty())
                m_answers.erase(m_answers.begin());
            return answer;
        });
        IAppDelegate::setFileLocator([this](const std::string& folder, const std::string& name, const std::string& ext) {
            m_located.push_back(folder + "|" + name + "|" + ext);
            // With no choices left the panel returns an empty path, which stands for a cancelled
            // panel.
            const std::string chosen = m_choices.empty() ? std::string() : m_choices.front();
            if (!m_choices.empty())
                m_choices.erase(m_choices.begin());
            return chosen;
        });
    }
    // Both functions capture this fixture, which is destroyed after each test. They are taken out
    // here so that a later test cannot call into an object that is gone.
    void TearDown() override {
        IAlert::setAnswerer({});
        IAppDelegate::setFileLocator({});
    }
    std::string path(const char* name) const { return (m_folder.path() / name).string(); }

    TemporaryFolder m_folder;
    std::vector<IAlertQuestion> m_asked;
    std::vector<int> m_answers;
    std::vector<std::string> m_located;
    std::vector<std::string> m_choices;
};

TEST_F(LocateFile, ReadableFilesPassAndFoldersOrMissingFilesFailWithoutAsking) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is checked.
    std::ofstream(path("plan.png")) << "x";
    EXPECT_TRUE(IAppDelegate::allowFileReadingInSanboxMode(path("plan.png")));
    // The folder exists and can be opened, but is not a file. Like the missing paths it is refused
    // outright, as asking the user would not help.
    EXPECT_FALSE(IAppDelegate::allowFileReadingInSanboxMode(m_folder.path().string()));
    EXPECT_FALSE(IAppDelegate::allowFileReadingInSanboxMode(path("missing.png")));
    EXPECT_FALSE(IAppDelegate::allowFileReadingInSanboxMode(""));
    EXPECT_TRUE(m_located.empty());
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(LocateFile, AnUnreadableFileIsAskedForUntilTheUserSkips) {
    // A pipe exists but is no file that can be read.
    const std::string pipe = path("texture.jpg");
    // Nothing writes to this pipe, and a plain open for reading would wait for a writer, so the
    // test would hang if the check tried that.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Cancelled at once: refused.
    EXPECT_FALSE(IAppDelegate::allowFileReadingInSanboxMode(pipe));
    ASSERT_EQ(m_located.size(), 1u);
    // The panel is given the folder, the full file name and the extension without its dot.
    EXPECT_EQ(m_located[0], m_folder.path().string() + "|texture.jpg|jpg");
    EXPECT_TRUE(m_asked.empty());

    // Choosing the very file does not make it readable: the alert asks again; Select shows the
    // panel again, Skip refuses.
    m_located.clear();
    m_choices = {pipe, path("other.jpg")};
    // The first panel gives the pipe, which is still unreadable, and answer 0 reopens the panel.
    // The second gives another file, and answer 1 ends it: two panels, two alerts, refused.
    m_answers = {0, 1};
    EXPECT_FALSE(IAppDelegate::allowFileReadingInSanboxMode(pipe));
    EXPECT_EQ(m_located.size(), 2u);
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[0].message, "File texture.jpg was not selected.");
    EXPECT_EQ(m_asked[0].buttons, (std::vector<std::string>{"Select", "Skip"}));
}

} // namespace
} // namespace quillotest
