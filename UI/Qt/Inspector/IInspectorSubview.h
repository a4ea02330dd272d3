#pragma once

#include "Core/Commands/Keys/EMultiIdentification.h"
#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Model/Units/EMetric.h"

#include <OgreMaterial.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QImage;
class QLineEdit;
class QStyledItemDelegate;
class QTimer;

namespace zelkcore {
class CProject;
class CXColor;
} // namespace zelkcore

namespace quillo {

class IInspectorController;
class IMainWindow;
class IShadowedImageCell;
class IVAlignedTextFieldCell;
class MyDocument;

// The base of every inspector pane and Object sub-page: where it belongs (window, document,
// project), one coalesced refresh, the numeric range of each text field by its meaning, typed
// values parsed and checked with one alert, and setters that send a value for a property key to
// the selection through the document's interface controller.
class IInspectorSubview : public QWidget {
public:
    // The range and unit of typed text for a field's meaning.
    enum class Unit { ProjectLength, Degrees, Ratio, Percent, Point };
    struct Semantic {
        float minimum;
        float maximum;
        Unit unit;
    };
    // The table of meanings 1 to 16; false for any other.
    static bool semanticRange(int semantic, Semantic& out);

    explicit IInspectorSubview(QWidget* parent = nullptr);
    ~IInspectorSubview() override;

    // --- Hooks ---
    virtual void updateControls() {}
    // The pane's tab was chosen or the inspector was bound again.
    virtual void prepare(IInspectorController* controller);
    virtual void inspectingViewDidChangeSelection() {}
    virtual void inspectingViewDidDeleteProduct() {}
    virtual void inspectingViewDidAddProduct() {}
    virtual void inspectorVisibilityWillChange(bool) {}
    // The meaning of a numeric field, 0 for none.
    virtual int controlSemantic(const QWidget*) const { return 0; }
    virtual void updatePictureDependencies(int) {}

    // --- Place in the inspector ---
    void setInspectorController(IInspectorController* controller) { m_inspectorController = controller; }
    // None while the pane is not shown in its inspector (a tab not chosen sees no document).
    IInspectorController* getInspectorController() const;
    IMainWindow* inspectingMainWindow() const;
    MyDocument* inspectingDocument() const;
    zelkcore::CProject* inspectingProject() const;
    bool isInspectingWindowChangingNow() const;
    bool isMainWindowWithSheet() const;

    // --- Pictures ---
    // Who asks for a picture file: given the folder to start in and the name filter, the chosen
    // path, empty when cancelled. A file dialog unless replaced (an empty function restores it).
    using ImageChooser = std::function<QString(const QString& folder, const QString& filter)>;
    static void setImageChooser(ImageChooser chooser);
    // One picture file chosen by the user, starting in the folder of the last picture import;
    // the chosen file's folder becomes that folder. Empty when cancelled.
    static QString getImagePathFromUser(QWidget* parent);
    // A material standing for a picture: a file's picture (when a path is given) or else the
    // image, imported into the user's textures. Empty when neither is given or the import fails.
    static Ogre::MaterialPtr createMaterialByImage(const QString& path, const QImage* image,
                                                   const QString& imageName = QString());

    // --- Outlines ---
    // The inspector's shared cells, none without an inspector.
    IVAlignedTextFieldCell* getCommonOutlineCell() const;
    IShadowedImageCell* getCommonShadowedImageCell() const;
    // The cell of an outline row: the column's own when a column is given; for a full-width row
    // the shared outline cell when the item is expandable and at level 0, else none.
    QStyledItemDelegate* dataCellForRow(QStyledItemDelegate* columnCell, bool expandable, int level) const;

    // --- Refresh ---
    // Any number of requests in one pass of the event loop make one refresh on the next.
    void delayedUpdateControls();
    bool isUpdatePending() const;
    // Refreshes at once, cancelling a pending refresh.
    void refreshControls();
    int pictureIndex() const { return m_pictureIndex; }
    void setPictureIndex(int index);

    // --- Values and ranges ---
    bool getLimitsForControl(const QWidget* control, float* minimum, float* maximum) const;
    // A stepper's value as it is; a field's text parsed in the project's units. False without a
    // project or for empty text or text that does not parse.
    bool controlValueToNativeUnits(const QWidget* control, double* out) const;
    bool controlValueToNativeUnits(const QWidget* control, double* out, zelkcore::EMetric metric) const;
    // A typed value checked against the field's range; a refused one shows the alert "Incorrect
    // value" with the range, and the field shows the model's value again.
    bool isValidObject(QLineEdit* field);
    // The informative text of the last refusal (for tests and the alert).
    const QString& lastRefusal() const { return m_lastRefusal; }

    // --- Setters ---
    // Every value a pane sends to the selection passes one of these.
    virtual bool forMultiProductsSetIntValue(zelkcore::EMultiIdentification group, int value, zelkcore::EPropertyKey key);
    virtual bool forMultiProductsSetFloatValue(zelkcore::EMultiIdentification group, float value, zelkcore::EPropertyKey key);
    bool forMultiProductsSetColorValue(zelkcore::EMultiIdentification group, const zelkcore::CXColor* value,
                                       zelkcore::EPropertyKey key);
    virtual bool forMultiProductsSetStringValue(zelkcore::EMultiIdentification group, const char* value,
                                        zelkcore::EPropertyKey key);
    // After a pane changed products itself through the commands.
    void updateDocumentViewsAfterProducts(zelkcore::EMultiIdentification group, zelkcore::EPropertyKey key,
                                          bool changed);
    // After an edit of the pane: the inspected window's 3D view draws the change at once.
    void invalidate3DView() const;
    // A continuous slider or held stepper puts the 3D view into its fast walking quality.
    void setLowQualityTemporarilyForControl(QWidget* control);

    // --- Text editing ---
    // Return applies the field's action; leaving it (Tab, a click elsewhere) applies it only when
    // its text changed since editing began. A typed value is checked first.
    void bindTextField(QLineEdit* field, std::function<void()> action);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The owning inspector, also while the pane is not shown.
    IInspectorController* ownInspectorController() const { return m_inspectorController; }

private:
    bool validateAndApply(QLineEdit* field, const std::function<void()>& action);
    void showRangeAlert(const QString& informative);
    bool afterSetter(bool done, zelkcore::EPropertyKey key);
    bool elevationRange(float& minimum, float& maximum) const;

    IInspectorController* m_inspectorController = nullptr;
    int m_pictureIndex = -1;
    QLineEdit* m_lastChangedTextField = nullptr;
    QString m_textBeforeChanging;
    bool m_returnPressed = false;
    bool m_alertPending = false;
    QString m_lastRefusal;
    QTimer* m_updateTimer;
};

} // namespace quillo
