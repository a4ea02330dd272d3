/*
 * Builds the import page of the preferences and moves its values to and from CSettings. The
 * constructor only creates and connects the controls; updateControls has to run before they show
 * the stored values, and applyPreferences writes them back. Revoking the 3D Warehouse consent
 * takes its own path: it is stored at once, without waiting for applyPreferences. The function
 * that revoking calls is shared by all instances of the page.
 */
#include "UI/Qt/App/IAPImportPrefsController.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;

namespace {

// Each number serves as item text and as item data. Loading and storing go by the data, so the
// order here does not matter to them.
constexpr int kTextureSizes[] = {256, 512, 1024, 2048, 4096};

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The static is built on first use, so setSiteForgetter can be called before a page exists.
std::function<void()>& siteForgetter() {
    static std::function<void()> s_forgetter;
    return s_forgetter;
}

QCheckBox* checkBox(const char* name, const char* text) {
    auto* box = new QCheckBox(localized(text));
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

void IAPImportPrefsController::setSiteForgetter(std::function<void()> forgetter) {
    siteForgetter() = std::move(forgetter);
}

IAPImportPrefsController::IAPImportPrefsController(QWidget* parent) : IAppPreferencesSubview(parent) {
    setObjectName(QStringLiteral("importPrefsSubview"));
    auto* layout = new QVBoxLayout(this);
    m_imporLinesBtn = checkBox("imporLinesBtn", "Import lines");
    m_mergeSubmeshesBtn = checkBox("mergeSubmeshesBtn", "Merge parts that share a material");
    m_doubleSidedBtn = checkBox("doubleSidedBtn", "Import back faces");
    m_separateBtn = checkBox("separateBtn", "Separate into objects");
    for (QCheckBox* box : {m_imporLinesBtn, m_mergeSubmeshesBtn, m_doubleSidedBtn, m_separateBtn})
        layout->addWidget(box);

    m_separateModeView = new QWidget;
    m_separateModeView->setObjectName(QStringLiteral("separateMode"));
    auto* modes = new QVBoxLayout(m_separateModeView);
    modes->setContentsMargins(20, 0, 0, 0);
    // A button group is exclusive by default, and the ids given to its buttons are the very values
    // stored in the settings.
    m_separateMode = new QButtonGroup(this);
    auto* byGroups = new QRadioButton(localized("By groups"));
    byGroups->setObjectName(QStringLiteral("separateMode1"));
    auto* byObjects = new QRadioButton(localized("By objects"));
    byObjects->setObjectName(QStringLiteral("separateMode2"));
    m_separateMode->addButton(byGroups, kSeparateMode1);
    m_separateMode->addButton(byObjects, kSeparateMode2);
    modes->addWidget(byGroups);
    modes->addWidget(byObjects);
    layout->addWidget(m_separateModeView);
    connect(m_separateBtn, &QCheckBox::toggled, this, [this] { separate(); });

    auto* form = new QFormLayout;
    m_textureSizeLimitPopup = new QComboBox;
    m_textureSizeLimitPopup->setObjectName(QStringLiteral("textureSizeLimitPopup"));
    for (int size : kTextureSizes)
        m_textureSizeLimitPopup->addItem(QString::number(size), size);
    form->addRow(localized("Texture size limit:"), m_textureSizeLimitPopup);
    layout->addLayout(form);

    auto* consent = new QHBoxLayout;
    m_haveAccepted3DWPPLabel =
        new QLabel(localized("You have accepted the cookies and the privacy policy of 3D Warehouse."));
    m_haveAccepted3DWPPLabel->setObjectName(QStringLiteral("haveAccepted3DWPPLabel"));
    m_haveAccepted3DWPPLabel->setWordWrap(true);
    m_revokeAcceptanceBtn = new QPushButton(localized("Revoke"));
    m_revokeAcceptanceBtn->setObjectName(QStringLiteral("revokeAcceptanceBtn"));
    connect(m_revokeAcceptanceBtn, &QPushButton::clicked, this, [this] { revokeAcceptance(); });
    consent->addWidget(m_haveAccepted3DWPPLabel, 1);
    consent->addWidget(m_revokeAcceptanceBtn);
    layout->addLayout(consent);
    layout->addStretch();
}

void IAPImportPrefsController::updateControls() {
    const CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return;
    m_imporLinesBtn->setChecked(settings->APGetImportLines());
    m_mergeSubmeshesBtn->setChecked(settings->APGetMergeSubmeshesWithSameMaterials());
    m_doubleSidedBtn->setChecked(settings->APGetGoogleImportBackFaces());
    const int split = settings->APGetSplitToInstances();
    m_separateBtn->setChecked(split != 0);
    // Any stored value other than kSeparateMode1, 0 included, selects kSeparateMode2, so button()
    // is only asked for ids that exist. With 0 the box is off and "By objects" is preselected for
    // when it is switched on.
    m_separateMode->button(split == kSeparateMode1 ? kSeparateMode1 : kSeparateMode2)->setChecked(true);
    // setChecked emits toggled only when the state changes, so the modes are updated by hand for
    // the case where it did not.
    separate();
    // A stored size outside the list, such as 3000, makes findData return -1, which clears the
    // selection; applyPreferences then leaves that size as it is.
    m_textureSizeLimitPopup->setCurrentIndex(m_textureSizeLimitPopup->findData(settings->APGetTextureSizeLimit()));
    // Taking the consent back is offered whenever it is in force: nothing from outside can hide it.
    const bool accepted = !settings->isAccepted3DWarehousePrivacyPolicyDateExpire();
    m_haveAccepted3DWPPLabel->setVisible(accepted);
    m_revokeAcceptanceBtn->setVisible(accepted);
}

// Disabling the container leaves the radio buttons' choice alone, so switching the box off and on
// again on the open page brings back the same mode.
void IAPImportPrefsController::separate() { m_separateModeView->setEnabled(m_separateBtn->isChecked()); }

int32_t IAPImportPrefsController::applyPreferences() {
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return 0;
    settings->APSetImportLines(m_imporLinesBtn->isChecked());
    settings->APSetMergeSubmeshesWithSameMaterials(m_mergeSubmeshesBtn->isChecked());
    settings->APSetGoogleImportBackFaces(m_doubleSidedBtn->isChecked());
    // Off replaces the mode instead of sitting beside it: "By groups" with the box off stores 0,
    // and the next updateControls selects "By objects".
    settings->APSetSplitToInstances(!m_separateBtn->isChecked()                        ? 0
                                    : m_separateMode->checkedId() == kSeparateMode1 ? kSeparateMode1
                                                                                     : kSeparateMode2);
    const int size = m_textureSizeLimitPopup->currentIndex() >= 0 ? m_textureSizeLimitPopup->currentData().toInt() : -1;
    if (size != -1)
        settings->APSetTextureSizeLimit(size);
    return 0;
}

void IAPImportPrefsController::revokeAcceptance() {
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetAccepted3DWarehousePrivacyPolicyDate(0);
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (siteForgetter())
        siteForgetter()();
    // Has to follow the date change, because the label and the button take their visibility from
    // the settings.
    updateControls();
}

} // namespace quillo
