/*
 * Exports movies and panoramas from a document window and inspects the written files from outside
 * the exporter. Each test first calls openWindowWithTrack, which leaves a track in m_track for the
 * test to export or preview. The movies are then read back by ffprobe, ffmpeg and exiftool through
 * run and probe, and by a box walker that sees the file's layout. These tools must be on the path
 * of the machine that runs the tests. The last test writes no file and drives the preview popover
 * directly.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Export/CMovieAttributes.h"
#include "Core/Export/CXMovieWriter.h"
#include "Core/Export/MovieExporterPlugin.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Platform/Mp4Boxes/BoxReader.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/ImportExport/IMoviePreviewPopoverViewController.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// The status is what pclose returns, not the plain exit code: 0 is a normal exit with code 0,
// while exit code 1 arrives as 256 on Linux. It is -1 when no pipe could be opened.
std::string run(const std::string& command, int& status) {
    std::string output;
    // Error output joins the text, so a missing tool shows up as the shell's message in the failed
    // comparison and not as an empty string.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    // Reads to the end of the pipe before pclose, so the command is never cut off while still
    // writing. 10000 bytes arrive as 4096, 4096 and 1808.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    status = pclose(pipe);
    return output;
}

// Gives the bare value of one field of the first video stream, such as "64" for width. The
// -count_frames option makes ffprobe decode the stream, which nb_read_frames needs.
std::string probe(const std::string& movie, const std::string& entry) {
    int status = -1;
    std::string out = run("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=" + entry +
                              " -of default=noprint_wrappers=1:nokey=1 '" + movie + "'",
                          status);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

class WalkthroughExportWindow : public ShellTest {
protected:
    IMainWindow* openWindowWithTrack() {
        quillo::MyDocument* document = m_delegate.newDocument();
        IMainWindow* window = document->getMainWindowController();
        window->resize(900, 600);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        CCommands* commands = window->getProject()->getCommands(false);
        commands->addMovieTrackFromCurrentView();
        m_track = commands->getSelectedMovieTrack();
        // The new track may be null here, so tests that use m_track assert it first.
        if (m_track)
            m_track->addNodeAfter(0);
        return window;
    }
    CMovieTrack* m_track = nullptr;
};

TEST_F(WalkthroughExportWindow, aTwoNodeTrackBecomesAMovieOfOneAndAHalfTimesItsLength) {
    IMainWindow* window = openWindowWithTrack();
    ASSERT_TRUE(m_track);
    ASSERT_EQ(m_track->getNodesCount(), 2);
    const float duration = m_track->getTotalTime();
    ASSERT_GT(duration, 0.0f);
    // The last index counts from zero, hence the one added: a last index of 30 means 31 frames.
    // The 10.0f must match the rate given to the exports below.
    const std::string frames = std::to_string(MovieExporterPlugin::lastFrameIndex(1.5f, duration, 10.0f) + 1);
    const CMovieImageAttributes h264{CMovieImageAttributes::kCodecH264, 1};
    const CMovieImageAttributes hevc{CMovieImageAttributes::kCodecHEVC, 1};

    const std::string plain = file("walk.mp4");
    ASSERT_TRUE(window->exportAsMovieToFile(plain, m_track, 64, 32, 0, m_track->getCameraParameters().m_fovY, 10.0f,
                                            false, false, &h264, nullptr, nullptr));
    EXPECT_EQ(probe(plain, "codec_name"), "h264");
    EXPECT_EQ(probe(plain, "width"), "64");
    EXPECT_EQ(probe(plain, "height"), "32");
    EXPECT_EQ(probe(plain, "nb_read_frames"), frames);
    std::vector<mp4boxes::WalkedBox> boxes;
    std::string error;
    const std::string plainBytes = readAll(plain);
    ASSERT_TRUE(mp4boxes::walkBoxes(std::vector<uint8_t>(plainBytes.begin(), plainBytes.end()), boxes, error));
    std::vector<std::string> top;
    // Nested boxes have dotted paths, so only the top level is kept. The index must come before
    // the media data, which lets a player start before it has the whole file.
    for (const auto& box : boxes)
        if (box.m_path == "moov" || box.m_path == "mdat")
            top.push_back(box.m_path);
    EXPECT_EQ(top, (std::vector<std::string>{"moov", "mdat"}));

    // An HEVC encoder is not present on every machine, so this part runs only where there is one.
    if (CXMovieWriter::isCodecAvailable(CXMovieWriter::ECodec::kHEVC)) {
        const std::string h265 = file("walk-hevc.mp4");
        ASSERT_TRUE(window->exportAsMovieToFile(h265, m_track, 64, 32, 0, 0.8f, 10.0f, false, false, &hevc, nullptr,
                                                nullptr));
        EXPECT_EQ(probe(h265, "codec_tag_string"), "hvc1");
        EXPECT_EQ(probe(h265, "nb_read_frames"), frames);
    }

    const std::string round = file("walk-360.mp4");
    ASSERT_TRUE(window->exportAsMovieToFile(round, m_track, 64, 32, 16, 0.8f, 10.0f, true, false, &h264, nullptr,
                                            nullptr));
    int status = -1;
    EXPECT_NE(run("ffprobe -v error -show_streams '" + round + "'", status).find("equirectangular"), std::string::npos);
    const std::string roundBytes = readAll(round);
    const std::vector<uint8_t> bytes(roundBytes.begin(), roundBytes.end());
    ASSERT_TRUE(mp4boxes::walkBoxes(bytes, boxes, error));
    int uuids = 0;
    // The comparison adds 1 for a match and 0 otherwise; the track must carry exactly one such
    // box.
    for (const auto& box : boxes)
        uuids += box.m_path == "moov.trak.uuid";
    EXPECT_EQ(uuids, 1);
    const std::string tags = run("exiftool -XMP-GSpherical:all '" + round + "'", status);
    EXPECT_NE(tags.find("Stitching Software"), std::string::npos) << tags;
    EXPECT_NE(tags.find("equirectangular"), std::string::npos) << tags;
    // Decodes the whole movie and discards the result. At this log level only errors are printed,
    // so empty text together with status 0 means it decoded without complaint.
    EXPECT_EQ(run("ffmpeg -v error -i '" + round + "' -f null -", status), "");
    EXPECT_EQ(status, 0);

    EXPECT_FALSE(window->exportAsMovieToFile(file("none.mp4"), nullptr, 64, 32, 0, 0.8f, 10.0f, false, false, &h264,
                                             nullptr, nullptr));
}

TEST_F(WalkthroughExportWindow, aPanoramaIsFourSidesWideWithItsMetadata) {
    IMainWindow* window = openWindowWithTrack();
    const std::string jpeg = file("round.jpg");
    ASSERT_TRUE(window->exportAsPhotospherePanoramaToFile(jpeg, 64, nullptr, nullptr));
    const QImage picture(QString::fromStdString(jpeg), "JPG");
    // The size passed in is one side: 4 x 64 wide and 2 x 64 high. An image that failed to load
    // has size 0 x 0 and fails here too.
    EXPECT_EQ(picture.size(), QSize(256, 128));
    int status = -1;
    const std::string tags = run("exiftool -XMP-GPano:all '" + jpeg + "'", status);
    EXPECT_NE(tags.find("Projection Type"), std::string::npos) << tags;
    EXPECT_NE(tags.find("Full Pano Width Pixels"), std::string::npos) << tags;

    const std::string png = file("round.png");
    ASSERT_TRUE(window->exportAsPhotospherePanoramaToFile(png, 32, nullptr, nullptr));
    EXPECT_EQ(readAll(png).substr(0, 4), "\x89PNG");
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(128, 64));
}

TEST_F(WalkthroughExportWindow, thePreviewSliderMovesAlongTheTrackAndNeedsTwoNodes) {
    IMainWindow* window = openWindowWithTrack();
    ASSERT_TRUE(m_track);
    quillo::IMoviePreviewPopoverViewController popover;
    popover.setupPreviewForMovie(m_track, window);
    EXPECT_TRUE(popover.slider()->isEnabled());
    EXPECT_EQ(popover.nameField()->text().toStdString(), m_track->getTitleName());
    popover.slider()->setValue(50);
    EXPECT_FLOAT_EQ(popover.previewTime(), m_track->getTotalTime() * 0.5f);
    EXPECT_EQ(popover.previewImage().size(), QSize(320, 180));

    // Removes the node added by openWindowWithTrack. A single node leaves no path to travel, so
    // the total time drops to zero.
    m_track->deleteNode(1);
    ASSERT_EQ(m_track->getTotalTime(), 0.0f);
    popover.setupPreviewForMovie(m_track, window);
    EXPECT_FALSE(popover.slider()->isEnabled());
    EXPECT_EQ(popover.previewTime(), 0.0f);
}

} // namespace
} // namespace quillotest
