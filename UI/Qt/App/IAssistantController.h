#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace quillo {

class IATemplateView;
class IKTemplatesViewCell;

// The project gallery: categories on the left, their sections of thumbnails on the right. It
// answers its caller with a result code and, for a chosen file, its path; it opens nothing itself.
class IAssistantController : public QDialog {
public:
    // The answers of showDialog().
    enum Result { Cancelled = -1, Template = 1, RecentDocument = 2, OpenPanel = 3 };

    struct Section {
        std::string type; // "directory", "Local Recent"
        std::string path;
        std::string name;
        std::string origName;
        std::vector<std::unique_ptr<IKTemplatesViewCell>> cells;
    };
    struct Category {
        std::string type; // "All", "directory", "separator", "Recent Projects"
        std::string name;
        std::string origName;
        std::vector<size_t> sections; // indexes into sections()
    };

    // `contentLocations`: the content bundle and the add-on packs, in order; `customFolder` the
    // user's "Custom Templates" folder (empty for none); `recent` the recent documents, newest first.
    IAssistantController(std::vector<std::string> contentLocations, std::string customFolder,
                         std::vector<std::string> recent, QWidget* parent = nullptr);
    ~IAssistantController() override;

    // Runs the gallery modally; one of Result.
    int showDialog();
    // Answers every later gallery instead of running its modal loop (the gallery is built and
    // shown; the answerer chooses through its commands); an empty function runs them again.
    using Answerer = std::function<void(IAssistantController& gallery)>;
    static void setAnswerer(Answerer answerer);
    const std::string& documentPath() const { return m_docFullPath; }

    // --- The gallery's lists, as they are built ---
    // The template folders of a content location's "Templates": folders only, ordered
    // case-insensitively by name, the roof templates' "Roofs" left out.
    static std::vector<std::string> templateFolders(const std::string& templatesFolder);
    // The project files of a folder in numeric order ("2 x" before "10 x"), dot files and names
    // without a project extension left out; nothing for a folder that cannot be listed.
    static std::vector<std::string> loadTemplatesFromPath(const std::string& folder);
    // Whether a before b in numeric order: digit runs compare by their value, the rest by character.
    static bool numericLess(const std::string& a, const std::string& b);
    // The row a stored category index selects: itself within the table and not a separator, else 0.
    static int categoryRowForStored(int stored, const std::vector<Category>& categories);
    // The answer for OK on an item: -1 when its file is gone, 2 for a recent document, else 1.
    static int resultForChoice(const std::string& sectionType, const std::string& path);

    const std::vector<Category>& categories() const { return m_catTableData; }
    const std::vector<Section>& sections() const { return m_imgBrowserData; }
    int shownCategory() const { return m_nLastCategory; }
    // The grids of the shown category's non-empty sections, in order.
    const std::vector<IATemplateView*>& sectionViews() const { return m_views; }
    void selectCategory(int row);
    // The selected item: its section and cell, false without one.
    bool selectedItem(size_t& section, size_t& cell) const;
    // Selects the one item (and nothing else).
    void selectItem(size_t section, size_t cell);

    // The commands of the choice: OK, Cancel, the open panel.
    void ok();
    void cancel();
    void openExistingDocument();
    // Renames or deletes the selected custom template (only that kind), as the context menu does.
    void renameCustomTemplate();
    void deleteCustomTemplate();
    // Rebuilds the custom section from its folder and shows the category again.
    void reloadCustomTemplates();

    void imageSizeChanged(float factor);
    float imageSizeFactor() const { return m_fImgSizeKoef; }

private:
    void build();
    void loadSection(Section& section);
    void showSections();
    void previewLoaded(const std::string& uid);
    void finish(int result);
    void saveLastSelectedCategory();
    Section* customSection();
    void contextMenuFor(IATemplateView* view, const QPoint& at);

    std::vector<std::string> m_contentLocations;
    std::string m_customFolder;
    std::vector<std::string> m_recent;
    std::vector<Category> m_catTableData;
    std::vector<Section> m_imgBrowserData;
    std::vector<IATemplateView*> m_views;
    std::vector<size_t> m_viewSections;
    std::string m_docFullPath;
    int m_nLastCategory = 0;
    float m_fImgSizeKoef = 0.262f;
    int m_result = Cancelled;

    QListWidget* m_table = nullptr;
    QWidget* m_sectionsHost = nullptr;
    QVBoxLayout* m_sectionsLayout = nullptr;
    QPushButton* m_buttonOK = nullptr;
    QSlider* m_imgSizeSlider = nullptr;
};

} // namespace quillo
