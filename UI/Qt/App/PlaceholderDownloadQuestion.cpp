#include "UI/Qt/App/PlaceholderDownloadQuestion.h"

#include "Core/Foundation/System/CXAlertDialog.h"
#include "Core/Import/CPendingElement.h"

#include <string>
#include <vector>

namespace quillo {

using namespace zelkcore;

// A document from elsewhere could make the program fetch and read files from any address: its
// placeholders download only after one question per document.
void installPlaceholderDownloadQuestion() {
    CPendingElement::setDownloadApprover([](CProject*, const std::vector<std::string>& urls) {
        std::string list;
        for (const std::string& url : urls)
            list += "\n" + url;
        CXAlertDialog alert("Download the objects of this project?",
                            "This project holds objects that are still to be downloaded from:" + list);
        alert.m_defaultButtonTitle = "Download";
        alert.m_cancelButtonTitle = "Don't Download";
        alert.m_returnButton = CXAlertDialog::ResultDefault;
        alert.m_escapeButton = CXAlertDialog::ResultCancel;
        try {
            return alert.showDialogAsync(nullptr).get() == CXAlertDialog::ResultDefault;
        } catch (...) {
            return false;
        }
    });
}

} // namespace quillo
