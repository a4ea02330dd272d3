#pragma once

#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Support/TemporaryFolder.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/MyDocument.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quillotest {

// What the screen shows of a widget, wherever other windows lie over it. A grab of the widget
// itself would paint it once more through the toolkit, which leaves the engine's later off-screen
// renders empty.
inline QImage onScreen(const QWidget& widget) {
    const QRect global(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage();
}

// Makes the window active and, with a field, gives the field the focus. The X server grants the
// focus on its own time and drops a request that comes before the window is viewable, so the
// request is made again each second until it is granted or 15 s have gone.
inline bool activateAndFocus(QWidget& window, QWidget* field = nullptr) {
    if (!QTest::qWaitForWindowExposed(&window, 15000))
        return false;
    const auto granted = [&] { return window.isActiveWindow() && (!field || field->hasFocus()); };
    for (int attempt = 0; attempt < 15; ++attempt) {
        window.activateWindow();
        if (field)
            field->setFocus();
        if (QTest::qWaitFor(granted, 1000))
            return true;
    }
    return false;
}

bool shellEngineStarted();

// A delegate whose questions are answered from a queue (the default button when it runs out) and
// recorded, so that no test runs a modal loop.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shellEngineStarted());
        quillo::IAlert::setAnswerer([this](const quillo::IAlertQuestion& question) {
            m_asked.push_back(question);
            if (m_answers.empty())
                return 0;
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    void TearDown() override {
        m_delegate.destroy();
        quillo::IAlert::setAnswerer({});
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::string file(const std::string& name) const { return (m_folder.path() / name).string(); }

    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The project's document as text, to compare two projects.
    static std::string xmlOf(zelkcore::CProject& project) {
        auto writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
        EXPECT_TRUE(project.saveDocument(*writer));
        const std::shared_ptr<zelkcore::CXData> data = writer->writeDocumentToData();
        return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
    }

    // Saves and waits for the write; the completion's result.
    static bool saveAndWait(quillo::MyDocument& document, const std::string& path,
                            quillo::MyDocument::SaveOperation operation = quillo::MyDocument::SaveOperation::SaveAs) {
        bool result = false;
        document.saveToPath(path, operation, [&result](bool ok, const std::string&) { result = ok; });
        document.waitForSaves();
        return result;
    }

    TemporaryFolder m_folder;
    quillo::IAppDelegate m_delegate;
    std::deque<int> m_answers;
    std::vector<quillo::IAlertQuestion> m_asked;
};

} // namespace quillotest
