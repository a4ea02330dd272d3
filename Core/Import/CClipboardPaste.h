#pragma once

#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Import/CPastedFiles.h"
#include "Core/Materials/CMaterialInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

// The steps the views share when they take a paste or a drop: each read from the clipboard runs
// asynchronously and hands over to a continuation on the main thread that holds the view only
// weakly and gives up, silently, once the view or its project went.
class CClipboardPaste {
public:
    CClipboardPaste() = delete;

    static const std::string kProductsType;
    static const std::string kMaterialsType;
    static const std::string kLibraryObjectType;

    static bool isFinite(const CXPoint& point);
    // The first of a view's drag types, in its order of preference, that the clipboard offers;
    // empty when it offers none.
    static std::string firstOfferedType(const CXClipboard& clipboard, const std::vector<std::string>& types);
    static bool isOneOf(const std::string& type, const std::vector<std::string>& types);
    // Continuations that touch the model run here.
    static const pplx::task_options& onMain();
    // The last link of a chain: a failure is logged, a cancellation passes on.
    static void logFailure(pplx::task<void> finished);

    // Swallows what reaches the end of a chain, so that no task is left with an unseen exception.
    template <class Result> static void endChain(const pplx::task<Result>& chain) {
        chain.then([](pplx::task<void> finished) {
            try {
                finished.get();
            } catch (...) {
            }
        });
    }

    // The view a continuation works on; the task is cancelled when it went.
    template <class View> static std::shared_ptr<View> lockOrCancel(const std::weak_ptr<View>& weak) {
        std::shared_ptr<View> view = weak.lock();
        if (!view || !view->getProject())
            pplx::cancel_current_task();
        return view;
    }

    // What the read ends with, handed on the main thread to `step(view, value)`; the chain ends
    // there, a failure logged.
    template <class Result, class View, class Step>
    static void continueOnView(const pplx::task<Result>& read, const std::weak_ptr<View>& weak, Step step) {
        endChain(read.then([weak, step](Result value) { step(*lockOrCancel(weak), std::move(value)); }, onMain())
                     .then(logFailure));
    }

    // The product documents on the clipboard, given to the view's `pasteObjects` at the point.
    template <class View>
    static void pasteProducts(const CXClipboard& clipboard, const std::weak_ptr<View>& weak, CXPoint point) {
        const bool fromLibrary = clipboard.contains(kLibraryObjectType);
        continueOnView(clipboard.getContentVectorAsync(kProductsType), weak,
                       [point, fromLibrary](View& view, CXClipboard::DataVector documents) {
                           view.pasteObjects(documents, nullptr, point, fromLibrary, fromLibrary);
                       });
    }

    // The first material on the clipboard, handed to `apply(view, material)`; nothing without one.
    template <class View, class Apply>
    static void dropMaterial(const CXClipboard& clipboard, const std::weak_ptr<View>& weak, Apply apply) {
        continueOnView(clipboard.getContentVectorAsync(kMaterialsType), weak,
                       [apply](View& view, CXClipboard::DataVector data) {
                           const std::shared_ptr<CMaterialInfo> material =
                               data.empty() ? nullptr : CMaterialInfo::fromData(data.front());
                           if (!material)
                               pplx::cancel_current_task();
                           apply(view, material);
                       });
    }

    // Copies the picture files, then queues one activity of the project's controller that hands
    // each copy in turn to `ask(path)` (a task), the next after the one before ended however it
    // ended. Without a controller the copies are removed again.
    template <class View, class Ask>
    static void pastePictureCopies(const std::vector<CXStorageItem>& pictures, const std::weak_ptr<View>& weak,
                                   Ask ask) {
        continueOnView(CPastedFiles::copyPictures(pictures), weak, [ask](View& view, std::vector<std::string> paths) {
            auto* controller = view.getProject()->getUIController();
            if (!controller) {
                for (const std::string& path : paths)
                    CPastedFiles::removeCopy(path);
                pplx::cancel_current_task();
            }
            controller->queueActivity([paths, ask] {
                pplx::task<void> chain = pplx::task_from_result();
                for (const std::string& path : paths)
                    chain = chain.then(
                        [path, ask](pplx::task<void> before) {
                            try {
                                before.get();
                            } catch (...) {
                            }
                            return ask(path);
                        },
                        onMain());
                return chain;
            });
        });
    }
};

} // namespace zelkcore
