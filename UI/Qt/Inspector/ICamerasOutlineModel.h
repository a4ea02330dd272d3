#pragma once

#include "UI/Qt/Library/IProduct.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

namespace zelkcore {
class CCamera;
class CMovieTrack;
class CProduct;
class CUserCamera;
} // namespace zelkcore

namespace quillo {

// The Cameras tab's outline: three branches (predefined cameras, user cameras, movie tracks), the
// products of each, and under each track its keyframes. Row objects stay the same across reloads
// for as long as their product (and keyframe index) does.
class ICamerasOutlineModel : public QAbstractItemModel {
public:
    // What a row is; 8 stands for several rows that are all user cameras.
    enum ItemType {
        kNothing = 0,
        kPredefinedBranch = 1,
        kPredefinedCamera = 2,
        kUserBranch = 3,
        kUserCamera = 4,
        kMovieBranch = 5,
        kMovieTrack = 6,
        kKeyframe = 7,
        kSeveralUserCameras = 8,
    };
    struct Node {
        ItemType type = kNothing;
        std::shared_ptr<IProduct> product;
        int keyframe = -1;
        Node* parent = nullptr;
        std::vector<Node*> children;
        std::vector<std::unique_ptr<Node>> keyframes;
    };

    explicit ICamerasOutlineModel(QObject* parent = nullptr);
    ~ICamerasOutlineModel() override;

    void reload(const std::vector<zelkcore::CCamera*>& predefined, const std::vector<zelkcore::CUserCamera*>& user,
                const std::vector<zelkcore::CMovieTrack*>& tracks);
    // A rename from the outline: the product's or the keyframe's new title; false when refused.
    std::function<bool(const Node& node, const QString& title)> onRename;

    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    QModelIndex branchIndex(ItemType branch) const;
    ItemType typeOf(const QModelIndex& index) const;
    // The node of a product in its branch, searched from the end; null when absent.
    const Node* nodeOfProduct(const zelkcore::CProduct* product) const;
    static std::string titleOf(const Node& node);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<std::unique_ptr<Node>> refreshed(std::vector<std::unique_ptr<Node>>& old,
                                                 const std::vector<zelkcore::CProduct*>& products, ItemType type,
                                                 Node* branch);

    Node m_root;
    std::unique_ptr<Node> m_branches[3];
    std::vector<std::unique_ptr<Node>> m_predefinedCameras, m_userCameras, m_movieTracks;
};

} // namespace quillo
