#pragma once

#include "Core/Foundation/System/CXAlertPresenter.h"

namespace quillo {

// The core's alerts shown in the platform alert window. The window handle the core passes is the
// QWidget of a document window, or null for an application-modal alert.
class CXAlertPresenterQt : public zelkcore::CXAlertPresenter {
public:
    pplx::task<long> showAlert(const zelkcore::CXAlertDialog& alert,
                               const std::vector<zelkcore::CXAlertDialog::Button>& buttons, void* window) override;
};

} // namespace quillo
