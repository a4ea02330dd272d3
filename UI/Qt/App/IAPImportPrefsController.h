#pragma once

#include "UI/Qt/App/IAppPreferencesSubview.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace quillo {

// The import page of the preferences: the defaults every model import starts from, and the
// model browser's privacy consent, which the user can take back here.
class IAPImportPrefsController : public IAppPreferencesSubview {
public:
    // The separation mode buttons' ids; the check box off stores 0.
    enum SeparateMode { kSeparateMode1 = 1, kSeparateMode2 = 2 };

    explicit IAPImportPrefsController(QWidget* parent = nullptr);

    void updateControls() override;
    int32_t applyPreferences() override;

    // The separation check box changed: the modes follow it.
    void separate();
    // Takes the consent back: the acceptance date becomes 0, the site forgets the user (the
    // browser closes, the site's cookies go) and the consent controls hide.
    void revokeAcceptance();
    // What revoking asks of the model browser; nothing until one is set. An empty function
    // sets nothing again.
    static void setSiteForgetter(std::function<void()> forgetter);

    QCheckBox* imporLinesBtn() const { return m_imporLinesBtn; }
    QCheckBox* mergeSubmeshesBtn() const { return m_mergeSubmeshesBtn; }
    QCheckBox* doubleSidedBtn() const { return m_doubleSidedBtn; }
    QCheckBox* separateBtn() const { return m_separateBtn; }
    QButtonGroup* separateMode() const { return m_separateMode; }
    QComboBox* textureSizeLimitPopup() const { return m_textureSizeLimitPopup; }
    QLabel* haveAccepted3DWPPLabel() const { return m_haveAccepted3DWPPLabel; }
    QPushButton* revokeAcceptanceBtn() const { return m_revokeAcceptanceBtn; }

private:
    QCheckBox* m_imporLinesBtn = nullptr;
    QCheckBox* m_mergeSubmeshesBtn = nullptr;
    QCheckBox* m_doubleSidedBtn = nullptr;
    QCheckBox* m_separateBtn = nullptr;
    QButtonGroup* m_separateMode = nullptr;
    QWidget* m_separateModeView = nullptr;
    QComboBox* m_textureSizeLimitPopup = nullptr;
    QLabel* m_haveAccepted3DWPPLabel = nullptr;
    QPushButton* m_revokeAcceptanceBtn = nullptr;
};

} // namespace quillo
