#include "UI/Qt/QuilloMain.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXAlertPresenter.h"
#include "Core/Qt/CXToolkitServicesQt.h"
#include "UI/Qt/CXAlertPresenterQt.h"
#include "UI/Qt/IAlert.h"
#include "UI/Qt/IAppDelegate.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quillo {

int quilloMain(int argc, char** argv) {
    // A switch for tests, left out of the help: run the start-up, open what was named, then quit,
    // printing alerts instead of waiting for an answer.
    bool quitAfterStart = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-after-start") == 0)
            quitAfterStart = true;
    }

    int status = 0;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName("Quillo");
        QApplication::setQuitOnLastWindowClosed(false);
        const QStringList arguments = QApplication::arguments();
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            if (arguments[i] != "--quit-after-start")
                files.push_back(arguments[i].toStdString());
        }
        zelkcore::CXToolkitServicesQt services;
        CXAlertPresenterQt presenter;
        zelkcore::CXAlertPresenter::install(&presenter);
        if (quitAfterStart) {
            IAlert::setAnswerer([](const IAlertQuestion& question) {
                std::fprintf(stderr, "%s\n%s\n", question.message.c_str(), question.informative.c_str());
                return 0;
            });
        }
        {
            IAppDelegate delegate;
            status = delegate.applicationWillFinishLaunching();
            if (status == 0) {
                for (const std::string& file : files)
                    delegate.openDocument(file);
                delegate.openUntitledIfWanted();
                if (quitAfterStart)
                    QTimer::singleShot(0, &application, [&delegate] {
                        delegate.closeAllDocuments();
                        QApplication::quit();
                    });
                status = application.exec();
            }
            delegate.destroy();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        zelkcore::CXAlertPresenter::install(nullptr);
        IAlert::setAnswerer({});
        // The engine goes while the application object and its display connection still exist.
        if (zelkcore::isOgreAlive() || zelkcore::CGlobals::getSingleton())
            IAppDelegate::globals().destroy();
    }
    return status;
}

} // namespace quillo
