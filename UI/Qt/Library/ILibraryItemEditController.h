#pragma once

#include <QDialog>
#include <QImage>

#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace zelkcore {
class CXData;
}

namespace quillo {

class I3DPreviewEditingController;

// The window-modal dialog in which the user names a new library object made from products, or
// edits an existing object's name, description, keywords, vendor and preview picture. It ends
// with 1 for a new object, 3 for an existing one and 2 when declined.
class ILibraryItemEditController : public QDialog {
public:
    enum ECode { EC_NewObject = 1, EC_Declined = 2, EC_EditedObject = 3 };

    // A new object from the products' documents and their picture (may be null).
    ILibraryItemEditController(QWidget* parent, const std::shared_ptr<zelkcore::CXData>& pasteboardData,
                               const QImage& image);
    // An existing object by its prefixed library identifier.
    ILibraryItemEditController(QWidget* parent, const std::string& prefixGuid);
    ~ILibraryItemEditController() override;

    void setNoCellImage(const QImage& image);
    void setNoCellData(const std::shared_ptr<zelkcore::CXData>& data) { m_dataNoCell = data; }
    void setTitleValue(const QString& title);

    // The name without white space at either end.
    std::string title() const;
    std::string description() const;
    // The chosen vendor, empty for "Unknown".
    std::string vendor() const;
    std::string keywords() const;
    const std::string& prefixGuid() const { return m_prefixGuid; }
    const std::shared_ptr<zelkcore::CXData>& pasteboardData() const { return m_pasteboardData; }
    const QImage& pasteboardImage() const { return m_pasteboardImage; }
    I3DPreviewEditingController* getPreviewEditor() const { return m_previewEditor.get(); }
    QLineEdit* titleField() const { return m_title; }
    QComboBox* vendorPopup() const { return m_vendor; }
    QToolButton* togglePreviewBtn() const { return m_btnPreviewToggle; }
    const QImage& shownPreview() const { return m_shownPreview; }

    // A new object always may take its name; an existing one its own name or one that no other
    // object of its category carries.
    bool canAcceptCurrentTitle() const;
    // Whether an object other than `guid` carries the name in the category.
    static bool isNameTakenInCategory(const std::string& guid, const std::string& categoryPath,
                                      const std::string& name);
    void acceptItemEdit();
    void declineItemEdit() { done(EC_Declined); }
    void reject() override { declineItemEdit(); }
    // Opens the preview editing window; its picture, when taken, is shown here.
    void editPreview();
    void togglePreviewBox(bool shown);

private:
    void build();
    void fillVendors();
    void fillFromObject();
    void showPreview(const QImage& image);

    std::string m_prefixGuid;
    std::shared_ptr<zelkcore::CXData> m_dataNoCell;
    std::shared_ptr<zelkcore::CXData> m_pasteboardData;
    QImage m_imgNoCell;
    QImage m_pasteboardImage;
    QImage m_shownPreview;
    std::unique_ptr<I3DPreviewEditingController> m_previewEditor;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_description = nullptr;
    QComboBox* m_vendor = nullptr;
    QLineEdit* m_keywords = nullptr;
    QToolButton* m_btnPreviewToggle = nullptr;
    QWidget* m_previewBox = nullptr;
    QLabel* m_preview = nullptr;
};

} // namespace quillo
