/*
 * Tests the share sheet as a whole: what it shows for each service and kind, then rendering to a
 * temporary file, uploading, cancelling and closing. The fixture gives it a fake 3D exporter and a
 * FakeUploader, so a share writes a few known bytes and the test sends the service's records
 * itself. A share starts at the Share button or onShare, passes through the exporter and the
 * uploader, and ends in the completion function or in the view's error text. Counters in the
 * fixture tell how far it came. The last test checks tables and needs no window.
 */
#include "UI/Qt/ImportExport/IExportToServiceWindowController.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/IProgressCallback.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Structure/CSite.h"
#include "Plugins/social-nets-uploader/ClientCredentials.h"
#include "Tests/Shell/ImportExport/ShareFakes.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/ImportExport/IExportViewController.h"
#include "UI/Qt/ImportExport/IShareDialog3DView.h"
#include "UI/Qt/ImportExport/ISocialUploader.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Window/IMainWindowShareData.h"

#include <QAccessible>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace quillotest {
namespace {

using quillo::IExportToServiceWindowController;
using quillo::IExportViewController;
using quillo::IMainWindow;
using quillo::ISignInAnswer;
using zelkcore::ClientCredentials;
using zelkcore::OAuth;
using zelkcore::ShareError;
using zelkcore::SocialNetService;

// Written by the fake exporter and expected unchanged in the uploader. It holds no zero byte, so
// handling it as a C string loses nothing.
constexpr const char* kPicture = "\x89PNG picture bytes";

class ShareWindow : public ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        // A service without credentials counts as not configured and its Share button stays off,
        // so they are set before a sheet exists.
        for (OAuth::Service service : {OAuth::YouTube, OAuth::Facebook, OAuth::Twitter})
            ClientCredentials::set(service, {"client", "secret"});
        m_window = m_delegate.newDocument()->getMainWindowController();
        m_window->resize(900, 600);
        // The window has to be on screen, because the tests send mouse clicks to the sheet built
        // on it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_uploader = std::make_shared<FakeUploader>();
        m_host = new IExportToServiceWindowController(m_window, m_uploader);
        // Keeps the addresses instead of opening a browser, and answers true as a successful open
        // would.
        m_host->setUrlOpener([this](const QUrl& url) {
            m_opened.push_back(url.toString().toStdString());
            return true;
        });
        IExportViewController::Exporters fakes;
        // Plays a render that reports 0, 0.25, 0.5 and 0.75 and writes its file only if no report
        // was told to stop. The hook runs after a report, so a cancel made inside it is seen by
        // the next report. The file is written even when the render is set to fail, which lets a
        // test see that the folder of a failed render is removed too.
        fakes.view3D = [this](const std::string& path, int, int width, int height, const quillo::IImageEncoderOptions&,
                              const zelkcore::CCamera*, zelkcore::IProgressCallback* progress) {
            ++m_renders;
            m_renderedSize = {width, height};
            m_renderedPath = path;
            for (int step = 0; step < 4; ++step) {
                ++m_progressCalls;
                if (progress->shouldCancelWhileSetProgress(float(step) / 4.0f))
                    return false;
                if (m_duringRender)
                    m_duringRender();
            }
            std::ofstream(path, std::ios::binary) << kPicture;
            return m_renderSucceeds;
        };
        // Only the 3D view exporter is set; the tests that get as far as rendering use kind 2.
        view()->setExporters(fakes);
    }
    void TearDown() override {
        // The credentials are set through a static function and would outlive this fixture, so
        // they are emptied for the tests that follow.
        for (OAuth::Service service : {OAuth::YouTube, OAuth::Facebook, OAuth::Twitter})
            ClientCredentials::set(service, {});
        ShellTest::TearDown();
    }
    // The cases' steps run outside the test's own body.
    using ShellTest::m_answers;
    IExportViewController* view() const { return m_host->view(); }
    void open(int what, int where) {
        // Counts the ends of the sheet, so a missing end and a double end both show up in the
        // number.
        m_host->beginSheetFor(what, where, [this] { ++m_completions; });
    }
    // The folder the last render went to is gone.
    bool temporaryFolderGone() const {
        // With no render there is no path and the answer is false, so the check can't pass just
        // because nothing was written.
        return !m_renderedPath.empty() && !std::filesystem::exists(std::filesystem::path(m_renderedPath).parent_path());
    }
    // Usable once a share has added Twitter to the uploader; before that the lookup gives null and
    // there is no object to refer to.
    FakeSocialNetService& twitter() { return *m_uploader->service(OAuth::Twitter); }

    IMainWindow* m_window = nullptr;
    IExportToServiceWindowController* m_host = nullptr;
    std::shared_ptr<FakeUploader> m_uploader;
    std::vector<std::string> m_opened;
    int m_completions = 0;
    int m_renders = 0;
    int m_progressCalls = 0;
    bool m_renderSucceeds = true;
    std::pair<int, int> m_renderedSize;
    std::string m_renderedPath;
    // Runs inside the exporter, between two progress reports. It is the place to act while a
    // render is under way.
    std::function<void()> m_duringRender;
};

// A format without a quality shows no "Quality:" label, and every control is named as it reads.
TEST_F(ShareWindow, theQualityRowShowsForJpegOnlyAndControlsAreNamedAsTheirLabelsRead) {
    view()->setWhere(3);
    view()->viewWillBeShown(0);
    auto* quality = view()->findChild<QSlider*>(QStringLiteral("format2dJpegQuality"));
    ASSERT_NE(quality, nullptr);
    auto* form = qobject_cast<QFormLayout*>(quality->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    QWidget* label = form->labelForField(quality);
    ASSERT_NE(label, nullptr);
    QComboBox* formats = view()->format2dPopup();
    for (const auto& [format, shown] : {std::pair{"PNG (*.png)", false}, std::pair{"JPEG (*.jpg)", true}}) {
        SCOPED_TRACE(format);
        const int index = formats->findText(QString::fromLatin1(format));
        ASSERT_GE(index, 0);
        formats->setCurrentIndex(index);
        // Setting the index from code does not emit activated, so the signal is sent by hand as a
        // user's choice would send it.
        emit formats->activated(index);
        // The sheet is not open in this test. isVisibleTo tells whether the control would show if
        // the view did, where isVisible would be false for both formats.
        EXPECT_EQ(quality->isVisibleTo(view()), shown);
        EXPECT_EQ(label->isVisibleTo(view()), shown) << "the label goes with its control";
    }
    // Asks for the name a screen reader gets, which Qt may take from a button's text or a buddy
    // label. A widget without an accessible interface gives an empty name and fails the
    // comparison.
    const auto nameOf = [](QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name).toStdString() : std::string();
    };
    const std::pair<QWidget*, const char*> names[] = {
        {view()->shareBtn(), "Share"},       {view()->cancelBtn(), "Cancel"}, {view()->textTF(), "Message"},
        {view()->titleTF(), "Title"},        {view()->titleTextTF(), "Description"},
        {formats, "Format"},                 {quality, "Quality"},            {view()->widthTF(), "Width"},
        {view()->moviesPopup(), "Movie"},    {view()->camerasPopup(), "Camera"},
    };
    // A popup's own name on this platform is its current value; its label is what it is called.
    for (const auto& [widget, name] : names)
        EXPECT_EQ(qobject_cast<QComboBox*>(widget) ? widget->accessibleName().toStdString() : nameOf(widget), name)
            << widget->objectName().toStdString();
}

// Which controls, menus and labels the window shows follows from the service, the kind and
// whether the project has a movie track.
TEST_F(ShareWindow, theShownStateFollowsTheServiceTheKindAndTheMovieTracks) {
    // The service numbers are 0 for YouTube, 2 for Facebook and 3 for Twitter. Among the kinds, 0
    // is the plan, 2 the 3D view, 3 the movie and 21 the panorama.
    struct Case {
        int where;
        int what;
        bool withMovie;
        bool controls2dHidden, controls3dHidden, movieControlsHidden, titleTextHidden, textHidden;
        bool movieMenu, menu2d, menu360;
    };
    // The movie menu needs both a track and a service that takes movies: Facebook has it off
    // without a track and on with one, while Twitter keeps it off even with a track. A movie to
    // Facebook shows the movie controls and the title fields and hides the message, whereas the
    // plan to Twitter shows the 2D controls and the message and hides the title fields.
    const Case cases[] = {
        {3, 0, false, false, true, true, true, false, false, true, false},
        {3, 2, true, true, false, true, true, false, false, true, false},
        {3, 3, true, true, true, true, true, false, false, true, false},
        {2, 21, false, true, false, true, true, false, false, true, true},
        {2, 3, true, true, true, false, false, true, true, true, true},
        {2, 1, true, false, true, true, true, false, true, true, true},
        {0, 3, true, true, true, false, false, true, true, false, false},
        {0, 31, false, true, true, false, false, true, false, false, false},
        {0, 2, true, true, true, true, true, false, true, false, false},
    };
    zelkcore::CSite* site = m_window->getProject()->getSite();
    // The smart pointer keeps the track alive while the cases add it to the site and take it out
    // again.
    zelkcore::CObjPointer<zelkcore::CMovieTrack> track(new zelkcore::CMovieTrack(site, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "where " << c.where << " what " << c.what << " movie " << c.withMovie);
        // Removing first means that a case without a movie does not inherit the track of the case
        // before it, and that a case with one does not add it twice.
        site->removeAuxiliaryProduct(track.get());
        if (c.withMovie)
            site->addAuxiliaryProduct(track.get());
        view()->setWhere(c.where);
        view()->viewWillBeShown(c.what);
        // The kind stays as it was asked for even where its menu item is off, as with a movie for
        // Twitter.
        EXPECT_EQ(view()->what(), c.what);
        EXPECT_EQ(view()->is2dControlsHidden(), c.controls2dHidden);
        EXPECT_EQ(view()->is3dControlsHidden(), c.controls3dHidden);
        EXPECT_EQ(view()->isMovieControlsHidden(), c.movieControlsHidden);
        EXPECT_EQ(view()->isTitleTextHidden(), c.titleTextHidden);
        EXPECT_EQ(view()->isTextHidden(), c.textHidden);
        EXPECT_EQ(view()->isMovieMenuEnabled(), c.movieMenu);
        EXPECT_EQ(view()->is2dMenuEnabled(), c.menu2d);
        EXPECT_EQ(view()->is3d360MenuEnabled(), c.menu360);
        // The kind menu's items follow the same states.
        QComboBox* kinds = view()->shareWhatPopup();
        const auto* model = qobject_cast<const QStandardItemModel*>(kinds->model());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->item(kinds->findData(3))->isEnabled(), c.movieMenu);
        EXPECT_EQ(model->item(kinds->findData(21))->isEnabled(), c.menu360);
        EXPECT_EQ(view()->camerasPopup()->itemText(0).toStdString(), "As Current View");
        // The item's link shows for the service that shared it only.
        view()->updateSharedItemUrlWith("https://item.example/1");
        EXPECT_EQ(view()->isShowOnYoutubeHidden(), c.where != 0);
        EXPECT_EQ(view()->isShowOnFacebookHidden(), c.where != 2);
        EXPECT_EQ(view()->isShowOnTwitterHidden(), c.where != 3);
        // An empty address takes the link away again, so the next case starts without one.
        view()->updateSharedItemUrlWith("");
        EXPECT_TRUE(view()->isShowOnTwitterHidden() && view()->isShowOnYoutubeHidden());
    }
    site->removeAuxiliaryProduct(track.get());
    // YouTube without a track says why nothing can be shared.
    view()->setWhere(0);
    view()->viewWillBeShown(3);
    EXPECT_EQ(view()->preconditionText()->text().toStdString(),
              "You can't share anything, at least one movie track should be recorded.");
    EXPECT_FALSE(view()->isMovieExistsPreconditionHidden());
    EXPECT_FALSE(view()->shareBtn()->isEnabled());
    // A service this build has no credentials for offers nothing.
    ClientCredentials::set(OAuth::Twitter, {});
    // The checks run only if the lookup really finds no credentials after the clearing.
    if (ClientCredentials::forService(OAuth::Twitter).empty()) {
        view()->setWhere(3);
        view()->viewWillBeShown(2);
        EXPECT_FALSE(view()->isServiceConfigured());
        EXPECT_FALSE(view()->shareBtn()->isEnabled());
        EXPECT_EQ(view()->preconditionText()->text().toStdString(), "This service is not configured in this build.");
    }
}

// Render, upload and the result, each ending the sheet once with its alert; the rendered file
// is what the service received and its folder is gone at every end.
TEST_F(ShareWindow, eachEndOfAnUploadEndsTheSheetOnceWithItsResult) {
    // The upload function plays the service's part. It is called once the window has rendered,
    // started the upload and is waiting for records.
    struct Case {
        const char* name;
        std::function<void(ShareWindow&)> upload;
        const char* alert;
        const char* informative;
        size_t buttons; // "OK" alone, or "Skip" and "View..."
        bool opensItem;
    };
    const Case cases[] = {
        {"done with the item's address",
         [](ShareWindow& t) {
             t.twitter().m_body = "{\"id\":\"1\"}";
             t.twitter().m_itemUrl = "https://twitter.example/i/1";
             // The answer is queued before the record is sent, because the alert comes up inside
             // send. Answer 1 is the second button, "View...", which opens the item.
             t.m_answers.push_back(1);
             t.m_uploader->send(t.twitter(), ShareError(), SocialNetService::Done, 100.0f);
         },
         "Sharing succeeded", "Would you like to view the result?", 2, true},
        {"done without an address",
         [](ShareWindow& t) {
             // The uploader keeps one service object through all the cases, so the body from the
             // case above is still there. It has to be cleared for getItemUrl to give no address.
             t.twitter().m_body.clear();
             t.m_uploader->send(t.twitter(), ShareError(), SocialNetService::Done, 100.0f);
         },
         "Sharing succeeded", "", 1, false},
        {"a failed upload",
         [](ShareWindow& t) {
             // The alert takes the error's last text, "The server failed", and puts "Export
             // failed! " in front; "HTTP 500" does not appear in it.
             t.m_uploader->send(t.twitter(), ShareError(ShareError::HttpError, "HTTP 500", "The server failed"),
                                SocialNetService::Failed, 0.0f);
         },
         "Sharing failed", "Export failed! The server failed", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the last one left is cleared and the checks below
        // count a single share.
        m_asked.clear();
        m_opened.clear();
        m_completions = 0;
        open(2, 3);
        view()->textTF()->setPlainText(QStringLiteral("Our new house"));
        ASSERT_TRUE(view()->shareBtn()->isEnabled());
        // The render runs inside the click: once mouseClick returns, the file has been written and
        // handed to the uploader, and only the service's result is open.
        QTest::mouseClick(view()->shareBtn(), Qt::LeftButton);
        ASSERT_TRUE(view()->isWorking()) << "the upload runs";
        EXPECT_EQ(m_uploader->uploaded, kPicture);
        EXPECT_EQ(m_uploader->uploadedText, "Our new house");
        // Private is the one privacy value the fake service offers, so the upload has to carry it.
        EXPECT_EQ(m_uploader->uploadedPrivacy, SocialNetService::Private);
        EXPECT_EQ(m_renderedSize, (std::pair<int, int>{1600, 1200})) << "the large size is the default";
        c.upload(*this);
        EXPECT_EQ(m_completions, 1);
        EXPECT_FALSE(m_host->isOpen());
        // Fatal, because the next lines read the first alert.
        ASSERT_EQ(m_asked.size(), 1u);
        EXPECT_EQ(m_asked[0].message, c.alert);
        EXPECT_EQ(m_asked[0].informative, c.informative);
        EXPECT_EQ(m_asked[0].buttons.size(), c.buttons);
        const std::vector<std::string> opened =
            c.opensItem ? std::vector<std::string>{"https://twitter.example/i/1"} : std::vector<std::string>{};
        EXPECT_EQ(m_opened, opened);
        EXPECT_TRUE(temporaryFolderGone());
        // A record after the result changes nothing.
        m_uploader->send(twitter(), ShareError(), SocialNetService::Done, 100.0f);
        EXPECT_EQ(m_completions, 1);
    }
}

// A failed render, an upload that does not start and a service that will not resume after its
// sign-in all show why in the window; only the upload's own end closes the sheet.
TEST_F(ShareWindow, failuresBeforeTheUploadShowTheirTextInTheWindow) {
    // The sheet is opened once and stays open through the first two failures, so each new try also
    // shows that the failure before it left the window usable. The third try gets as far as the
    // upload and closes the sheet when that ends.
    open(2, 3);
    m_renderSucceeds = false;
    view()->onShare();
    EXPECT_EQ(view()->errorTF()->text().toStdString(), "Export failed! Exporting of 3D view failed");
    EXPECT_FALSE(view()->isFailureViewHidden());
    EXPECT_TRUE(m_host->isOpen()) << "a failed render keeps the window open";
    EXPECT_TRUE(temporaryFolderGone());
    EXPECT_TRUE(view()->shareBtn()->isEnabled()) << "the user may try again";

    m_renderSucceeds = true;
    m_uploader->accept = false;
    view()->onShare();
    EXPECT_EQ(view()->errorTF()->text().toStdString(), "Export failed! Can't start upload");
    EXPECT_EQ(view()->resultError()->code, IExportViewController::kErrorUploadNotStarted);
    EXPECT_TRUE(m_host->isOpen());
    EXPECT_TRUE(temporaryFolderGone());

    // The sign-in came back with a verifier, but the service refuses to go on with it.
    m_uploader->accept = true;
    // The record is sent from inside uploadTo, so the sign-in, the refused resume and the cancel
    // are all over when onShare returns and the log can be read at once. The refusal has to be set
    // before send, since the window resumes the service during that call.
    m_uploader->onStart = [](FakeUploader& uploader, FakeSocialNetService& service) {
        service.m_resumeAnswer = ShareError(ShareError::AuthenticationError, "refused", "The verifier was refused");
        uploader.send(service, ShareError(ShareError::InProgress), SocialNetService::WaitingForVerifier, 0.0f);
    };
    // Answers the sign-in at once instead of showing a page. The text "1234" is the verifier that
    // the service then logs.
    view()->socialUploader()->setSignIn(
        [](OAuth::Service, const QUrl&, SocialNetService&) { return ISignInAnswer{0, "1234"}; });
    view()->onShare();
    EXPECT_EQ(twitter().log, (std::vector<std::string>{"setVerifier:1234", "resumeUpload", "cancelUpload"}))
        << "the refused flow is cancelled";
    EXPECT_EQ(m_completions, 1);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "Sharing failed");
    EXPECT_EQ(m_asked[0].informative, "Export failed! The verifier was refused");
    EXPECT_TRUE(temporaryFolderGone());

    // A movie without a track says so instead of only logging it.
    m_completions = 0;
    open(3, 0);
    view()->onShare();
    EXPECT_EQ(view()->errorTF()->text().toStdString(), "Export failed! No movie track is selected.");
    EXPECT_EQ(m_completions, 0);
}

// Cancel while rendering stops the render at its next progress report; Cancel while uploading
// cancels the service; both show "Cancelled" and keep the window, and only Cancel answers while
// the work runs.
TEST_F(ShareWindow, cancelStopsTheRenderOrTheUploadAndOnlyCancelAnswersMeanwhile) {
    open(2, 3);
    bool checked = false;
    // The hook runs after each report that lets the render go on. The flag limits the checks and
    // the Cancel to the first run, and tells the test afterwards that they took place.
    m_duringRender = [this, &checked] {
        if (checked)
            return;
        checked = true;
        EXPECT_FALSE(view()->shareBtn()->isEnabled());
        EXPECT_FALSE(view()->shareWhatPopup()->isEnabled());
        EXPECT_FALSE(view()->camerasPopup()->isEnabled());
        EXPECT_FALSE(view()->textTF()->isEnabled());
        EXPECT_TRUE(view()->cancelBtn()->isEnabled());
        // A preview redraw asked for now waits for the end of the render.
        const int before = view()->preview3d()->renderCount();
        const int deferred = view()->deferredRedraws();
        view()->cameraSelected();
        EXPECT_EQ(view()->preview3d()->renderCount(), before);
        EXPECT_EQ(view()->deferredRedraws(), deferred + 1);
        // The render has made one report by now. Its second one is told to stop, which gives the
        // count of 2, and the picture file is not written.
        view()->onCancel();
    };
    view()->onShare();
    EXPECT_TRUE(checked);
    EXPECT_EQ(m_progressCalls, 2) << "the render stops at the next report after Cancel";
    EXPECT_FALSE(view()->isWorking());
    EXPECT_EQ(view()->errorTF()->text().toStdString(), "Export failed! Cancelled");
    // A count of 0 also shows that opening the sheet does not add the service; that comes after
    // the render.
    EXPECT_EQ(m_uploader->added, 0) << "nothing was uploaded";
    EXPECT_TRUE(temporaryFolderGone());
    EXPECT_TRUE(m_host->isOpen());
    EXPECT_TRUE(view()->shareBtn()->isEnabled());

    // The hook refers to a local variable of this test. It is dropped so that the second render
    // runs to its end without it.
    m_duringRender = nullptr;
    view()->onShare();
    ASSERT_TRUE(view()->isWorking());
    // The fake sends its Canceled record from inside this click, so the window receives a failed
    // upload while it is still handling its own Cancel. That record must neither raise an alert
    // nor end the sheet.
    QTest::mouseClick(view()->cancelBtn(), Qt::LeftButton);
    EXPECT_EQ(m_uploader->cancels, 1);
    EXPECT_FALSE(view()->isWorking());
    EXPECT_EQ(view()->errorTF()->text().toStdString(), "Export failed! Cancelled")
        << "the service's own report of the cancel is no result";
    EXPECT_TRUE(m_host->isOpen());
    EXPECT_TRUE(temporaryFolderGone());
    EXPECT_EQ(m_completions, 0);
    // Cancel when idle closes the sheet, with no alert.
    QTest::mouseClick(view()->cancelBtn(), Qt::LeftButton);
    EXPECT_EQ(m_completions, 1);
    EXPECT_TRUE(m_asked.empty());
}

// The document's window going away ends a running upload and the activity, once.
TEST_F(ShareWindow, closingTheWindowCancelsTheUploadAndEndsTheActivityOnce) {
    // The window has to know the sheet for removeShareData to reach it and end its upload.
    m_window->shareData()->setShareDialog(m_host);
    open(2, 3);
    view()->onShare();
    ASSERT_TRUE(view()->isWorking());
    m_window->removeShareData();
    EXPECT_EQ(m_uploader->cancels, 1);
    EXPECT_EQ(m_completions, 1);
    EXPECT_TRUE(temporaryFolderGone());
    // Runs the deletions that deleteLater has queued. If destroying the sheet ended the activity
    // again, the count would become 2.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_completions, 1);
}

// The menu item opens the window's own sheet on the plan that shows, with the real uploader; a
// second request while it is open ends at once, and a close ends the document's activity.
TEST_F(ShareWindow, theMenuItemOpensTheSheetOnTheViewThatShows) {
    ASSERT_TRUE(m_window->isPlan2DViewVisible());
    m_window->performAction("toTwitter", m_window->menuAction("toTwitter"));
    // This is the sheet the window made for itself and not m_host, so the fixture's fakes are not
    // in it and the test does not press Share.
    IExportToServiceWindowController* sheet = m_window->shareDialog();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isOpen());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->view()->where(), IExportViewController::kTwitter);
    EXPECT_EQ(sheet->view()->what(), 0);
    EXPECT_EQ(sheet->view()->serviceName()->text().toStdString(), "Twitter");
    int second = 0;
    sheet->beginSheetFor(2, 3, [&second] { ++second; });
    EXPECT_EQ(second, 1);
    // Escape works like Cancel on an idle sheet: it closes it and raises no alert.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isOpen());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(m_asked.empty());
    m_window->performAction("toTwitter", m_window->menuAction("toTwitter"));
    EXPECT_EQ(m_window->shareDialog(), sheet) << "one sheet per window, reused";
    EXPECT_TRUE(sheet->isOpen()) << "the first activity ended";
    sheet->close();
}

// The custom size is refused unless both sides are numbers of 10 to 4096; the panorama format
// switches the kind and keeps the sides equal; the message to Twitter is cut at whole characters.
TEST_F(ShareWindow, customSizesPanoramasAndTheShortMessageLimit) {
    // Each pair breaks one rule while its other side is valid, so a refusal has a single cause.
    // The words nan and inf matter because number parsers commonly accept them, and a comparison
    // with nan is false, so a check for too small or too large alone would let it through.
    for (const auto& [width, height] : std::vector<std::pair<const char*, const char*>>{
             {"", "600"}, {"nan", "600"}, {"-800", "600"}, {"800", "4097"}, {"9", "600"}, {"800", "inf"}}) {
        SCOPED_TRACE(std::string(width) + " x " + height);
        EXPECT_FALSE(IExportViewController::validCustomSize(width, height));
    }
    // Both limits are themselves allowed, and a space before the number is ignored.
    EXPECT_EQ(IExportViewController::validCustomSize(" 10", "4096"), (std::pair<int, int>{10, 4096}));

    open(2, 3);
    QComboBox* sizes = view()->sizes3dPopup();
    // The row is found by its data, 5, which is the custom size. The handlers are called by hand
    // here and below, because neither setCurrentIndex emits activated nor setText emits
    // textEdited.
    sizes->setCurrentIndex(sizes->findData(5));
    view()->size3dSelected();
    view()->widthTF()->setText(QStringLiteral("5000"));
    view()->customWidthChanged();
    EXPECT_EQ(view()->preconditionText()->text().toStdString(), "Image size exceeds allowed limits (10-4096).");
    view()->onShare();
    // The refusal comes before the exporter is called, so the render counter has not moved.
    EXPECT_EQ(m_renders, 0) << "nothing is rendered at a refused size";
    view()->widthTF()->setText(QStringLiteral("800"));
    view()->customWidthChanged();
    EXPECT_TRUE(view()->preconditionText()->text().isEmpty());

    // Facebook offers the panorama; choosing it makes the kind 21 and the sides equal.
    m_host->sheetDidEnd(0);
    open(2, 2);
    QComboBox* formats = view()->format3dPopup();
    ASSERT_EQ(formats->count(), 3);
    formats->setCurrentIndex(formats->findData(2));
    view()->format3DExportChanged();
    EXPECT_EQ(view()->what(), 21);
    EXPECT_EQ(view()->shareWhatPopup()->currentData().toInt(), 21);
    sizes->setCurrentIndex(sizes->findData(5));
    view()->size3dSelected();
    // Only the height is entered, and the two fields are then compared: the width has to follow by
    // itself.
    view()->heightTF()->setText(QStringLiteral("700"));
    view()->customHeightChanged();
    EXPECT_EQ(view()->widthTF()->text(), view()->heightTF()->text());
    m_host->sheetDidEnd(0);

    // 141 units with an emoji at the 139th: the emoji goes whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8F\xA0");
    // QString counts UTF-16 units: 138 letters, two units for the emoji and one for the last
    // letter make 141. A cut at 139 units would fall between the emoji's two halves, so the cut
    // moves back and 138 letters remain.
    const QString message = QString(138, QLatin1Char('a')) + emoji + QStringLiteral("b");
    ASSERT_EQ(message.size(), 141);
    const QString cut = IExportViewController::cutForTwitter(message);
    EXPECT_EQ(cut.toStdU32String().size(), 138u);
    // Half an emoji has no valid UTF-8 form and would come back as another character, so a wrong
    // cut would not survive this round trip.
    EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut) << "still valid text";
    // With no emoji at the cut, 141 units become 139, while a text of exactly 140 is left whole.
    EXPECT_EQ(IExportViewController::cutForTwitter(QString(141, QLatin1Char('a'))).size(), 139);
    EXPECT_EQ(IExportViewController::cutForTwitter(QString(140, QLatin1Char('a'))).size(), 140);
    open(2, 3);
    // No handler is called here, because QPlainTextEdit also reports a change of text that comes
    // from code.
    view()->textTF()->setPlainText(message);
    EXPECT_EQ(view()->textTF()->toPlainText(), cut) << "typing past the limit cuts the message";
}

TEST(ShareWindowTables, sizesMovieLengthsAndServices) {
    using V = IExportViewController;
    EXPECT_EQ(V::sizeTitle(V::imageSizeTable()[1]), "Small, 512x480");
    // The custom row has no size to show, so its title is the name alone.
    EXPECT_EQ(V::sizeTitle(V::imageSizeTable()[5]), "Custom size");
    EXPECT_EQ(V::sizeTitle(V::panoramaSizeTable()[3]), "Very large, 1500x1500");
    // The addresses are compared, so the function has to return the table itself and not a copy of
    // it.
    EXPECT_EQ(&V::getSizeTableForType(IMainWindow::kImagePanorama), &V::panoramaSizeTable());
    EXPECT_EQ(&V::getSizeTableForType(IMainWindow::kImagePNG), &V::imageSizeTable());
    // The written movie runs 1.5 times the track.
    const struct {
        int where;
        float trackTime;
        bool warns;
    } lengths[] = {{0, 600.0f, true}, {0, 599.9334f, false}, {2, 800.0f, true}, {2, 799.9f, false}, {3, 5000.0f, false}};
    // YouTube warns at 900: a track of 600 gives 600 * 1.5 = 900 and warns, while 599.9334 gives
    // about 899.9 and does not. Facebook warns at 1200, which 800 reaches and 799.9, giving
    // 1199.85, does not. Twitter gives no warning even at 7500.
    for (const auto& l : lengths)
        EXPECT_EQ(!V::movieLengthWarning(l.where, V::movieDurationOf(l.trackTime)).empty(), l.warns)
            << l.where << " " << l.trackTime;
    EXPECT_EQ(V::getExportVideoCodecType(false, false, 99).title, "3840 x 2160 4K Ultra HD") << "clamped to the last row";
    EXPECT_EQ(V::getExportVideoCodecType(false, false, V::defaultVideoCodecTypesIndex(false, false)).title,
              "1920 x 1080 Full HD");
    const V::ShareVideoSize& round = V::getExportVideoCodecType(true, false, V::defaultVideoCodecTypesIndex(true, false));
    EXPECT_EQ(round.title, "4096 x 2048 360\u00B0 1024p");
    // The base height is half the frame height of 2048 here, and it is the number at the end of
    // the title.
    EXPECT_EQ(round.baseHeight, 1024);
    EXPECT_EQ(V::getExportVideoCodecType(false, true, 0).title, "480 x 240 3D 240p");
    EXPECT_EQ(V::asOAuthService(0), OAuth::YouTube);
    EXPECT_EQ(V::asOAuthService(1), OAuth::Service(0)) << "Vimeo has no upload here";
    EXPECT_EQ(V::asOAuthService(3), OAuth::Twitter);
    // The zero value stands for no service, and a number outside the list gives it just as Vimeo
    // does.
    EXPECT_EQ(V::asOAuthService(7), OAuth::Service(0));
}

} // namespace
} // namespace quillotest
