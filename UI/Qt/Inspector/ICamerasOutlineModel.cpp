/*
 * Presents cameras and movie tracks to Qt views as a tree: three fixed branches, their products
 * below them, and keyframes below each track. Nodes are owned by unique_ptr lists, while the
 * children vectors and the model indexes hold raw pointers to the same nodes. A reload matches
 * products to existing nodes by pointer, so surviving products keep their node address. Titles and
 * icons are read from the products on demand, and a rename is passed to a callback rather than
 * stored here.
 */
#include "UI/Qt/Inspector/ICamerasOutlineModel.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/View3D/CUserCamera.h"
#include "UI/Qt/Controls/UIUtils.h"

#include "Core/Model/Project/CProjectTreeHelper.h"

#include <QPixmap>

namespace quillo {

using namespace zelkcore;

namespace {

// The order matters: position 0, 1 and 2 must agree with the types array in the constructor, the
// m_branches slots filled by reload() and the mapping in branchIndex().
const char* const kBranchTitles[3] = {"Predefined Cameras", "User Cameras", "Movie Tracks"};

} // namespace

// The branches are created once and stay for the model's lifetime, even when empty, so their rows
// remain 0, 1 and 2. m_branches owns them; the root only points at them.
ICamerasOutlineModel::ICamerasOutlineModel(QObject* parent) : QAbstractItemModel(parent) {
    const ItemType types[3] = {kPredefinedBranch, kUserBranch, kMovieBranch};
    for (int i = 0; i < 3; ++i) {
        m_branches[i] = std::make_unique<Node>();
        m_branches[i]->type = types[i];
        m_branches[i]->parent = &m_root;
        m_root.children.push_back(m_branches[i].get());
    }
}

ICamerasOutlineModel::~ICamerasOutlineModel() = default;

// Builds the new node list for one branch in the order of products, taking nodes out of old where
// the product is already known. Nodes left in old belong to products that are gone, and they are
// destroyed when the caller assigns the result over that same list.
std::vector<std::unique_ptr<ICamerasOutlineModel::Node>>
ICamerasOutlineModel::refreshed(std::vector<std::unique_ptr<Node>>& old, const std::vector<CProduct*>& products,
                                ItemType type, Node* branch) {
    std::vector<std::unique_ptr<Node>> fresh;
    branch->children.clear();
    for (CProduct* product : products) {
        std::unique_ptr<Node> node;
        // A reused node is moved out and leaves a null slot, hence the null test before each
        // comparison. A product listed twice therefore gets its old node first and a new one the
        // second time.
        for (size_t i = old.size(); i-- > 0;)
            if (old[i] && old[i]->product->getObject() == product) {
                node = std::move(old[i]);
                break;
            }
        if (!node) {
            node = std::make_unique<Node>();
            node->type = type;
            node->product = IProduct::allocWithProduct(product);
        }
        node->parent = branch;
        node->children.clear();
        if (type == kMovieTrack) {
            const int count = static_cast<const CMovieTrack*>(product)->getNodesCount();
            // Resizing keeps the leading keyframe nodes and drops or adds at the end. Going from 2
            // to 4 keeps nodes 0 and 1 and appends two null slots, which the loop fills; going
            // from 3 to 2 destroys node 2, whichever keyframe was removed from the track. A
            // negative count is treated as zero.
            node->keyframes.resize(size_t(std::max(0, count)));
            for (int k = 0; k < count; ++k) {
                auto& keyframe = node->keyframes[size_t(k)];
                if (!keyframe) {
                    keyframe = std::make_unique<Node>();
                    keyframe->type = kKeyframe;
                    // Set only on creation, which is sufficient because a node never changes its
                    // slot, so its number always equals its position.
                    keyframe->keyframe = k;
                }
                keyframe->parent = node.get();
                node->children.push_back(keyframe.get());
            }
        }
        branch->children.push_back(node.get());
        fresh.push_back(std::move(node));
    }
    return fresh;
}

void ICamerasOutlineModel::reload(const std::vector<CCamera*>& predefined, const std::vector<CUserCamera*>& user,
                                  const std::vector<CMovieTrack*>& tracks) {
    // Indexes carry raw node pointers, and nodes may be destroyed below, so the whole rebuild sits
    // between the begin and end of a model reset. Views drop their old indexes on a reset, and
    // with them their selection and expansion.
    beginResetModel();
    m_predefinedCameras = refreshed(m_predefinedCameras, std::vector<CProduct*>(predefined.begin(), predefined.end()),
                                    kPredefinedCamera, m_branches[0].get());
    m_userCameras =
        refreshed(m_userCameras, std::vector<CProduct*>(user.begin(), user.end()), kUserCamera, m_branches[1].get());
    m_movieTracks = refreshed(m_movieTracks, std::vector<CProduct*>(tracks.begin(), tracks.end()), kMovieTrack,
                              m_branches[2].get());
    endResetModel();
}

// An invalid index stands for the root, as Qt expects when it asks for top-level rows. Callers
// that want a real item must test validity first, or they would work on the root node.
ICamerasOutlineModel::Node* ICamerasOutlineModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : const_cast<Node*>(&m_root);
}

// Finds the row by scanning the parent's children, since nodes do not store their row. Null, the
// root and a node no longer listed by its parent all give an invalid index.
QModelIndex ICamerasOutlineModel::indexOf(const Node* node) const {
    if (!node || !node->parent)
        return QModelIndex();
    const auto& siblings = node->parent->children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == node)
            return createIndex(int(i), 0, const_cast<Node*>(node));
    return QModelIndex();
}

QModelIndex ICamerasOutlineModel::branchIndex(ItemType branch) const {
    const int i = branch == kPredefinedBranch ? 0 : branch == kUserBranch ? 1 : branch == kMovieBranch ? 2 : -1;
    return i < 0 ? QModelIndex() : indexOf(m_branches[i].get());
}

ICamerasOutlineModel::ItemType ICamerasOutlineModel::typeOf(const QModelIndex& index) const {
    // The validity test comes first because nodeOf() would otherwise return the root, and the
    // answer would be the root's type instead of kNothing.
    return index.isValid() ? nodeOf(index)->type : kNothing;
}

// Covers cameras and tracks only; branches and keyframes have no product and are not searched. The
// result stays owned by the model and lasts until a reload drops that product.
const ICamerasOutlineModel::Node* ICamerasOutlineModel::nodeOfProduct(const CProduct* product) const {
    for (const auto* list : {&m_predefinedCameras, &m_userCameras, &m_movieTracks})
        for (size_t i = list->size(); i-- > 0;)
            if ((*list)[i]->product->getObject() == product)
                return (*list)[i].get();
    return nullptr;
}

std::string ICamerasOutlineModel::titleOf(const Node& node) {
    switch (node.type) {
    case kPredefinedBranch:
        return CXLocalizedString(kBranchTitles[0], "");
    case kUserBranch:
        return CXLocalizedString(kBranchTitles[1], "");
    case kMovieBranch:
        return CXLocalizedString(kBranchTitles[2], "");
    case kKeyframe: {
        // The cast holds because keyframe nodes are created only under kMovieTrack nodes. The name
        // is looked up by index each time, so it follows the track when keyframes shift.
        const auto* track = node.parent && node.parent->product
                                ? static_cast<const CMovieTrack*>(node.parent->product->getObject())
                                : nullptr;
        return track ? track->getNodeName(node.keyframe) : std::string();
    }
    default:
        return node.product && node.product->getObject() ? node.product->getObject()->getTitleName() : std::string();
    }
}

QModelIndex ICamerasOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* owner = nodeOf(parent);
    // The row is checked for being negative before it is converted to an unsigned size. Keyframes
    // have no children, so any row below them is refused here.
    if (column != 0 || row < 0 || size_t(row) >= owner->children.size())
        return QModelIndex();
    return createIndex(row, 0, owner->children[size_t(row)]);
}

QModelIndex ICamerasOutlineModel::parent(const QModelIndex& child) const {
    const Node* node = child.isValid() ? nodeOf(child) : nullptr;
    // A branch's parent is the hidden root, which must be reported as an invalid index; a keyframe
    // yields its track and a camera its branch.
    return node && node->parent != &m_root ? indexOf(node->parent) : QModelIndex();
}

int ICamerasOutlineModel::rowCount(const QModelIndex& parent) const {
    return int(nodeOf(parent)->children.size());
}

int ICamerasOutlineModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant ICamerasOutlineModel::data(const QModelIndex& index, int role) const {
    const Node* node = index.isValid() ? nodeOf(index) : nullptr;
    if (!node)
        return QVariant();
    // Both roles give the same text, so an in-place editor opens with the current title.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(titleOf(*node));
    if (role == Qt::DecorationRole) {
        // Keyframes are handled first because they hold no product to take an icon from. Branches
        // hold none either and fall through to an empty value.
        if (node->type == kKeyframe)
            return UIUtils::namedPixmap("icon_movie_camera");
        if (node->product && node->product->getObject())
            return UIUtils::namedPixmap(CProjectTreeHelper::getIconName(node->product->getObject()).first);
    }
    return QVariant();
}

bool ICamerasOutlineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Node* node = index.isValid() ? nodeOf(index) : nullptr;
    // Only a value that is exactly a QString is accepted, with no conversion, and without a
    // callback every edit is refused.
    if (!node || role != Qt::EditRole || value.typeId() != QMetaType::QString || !onRename)
        return false;
    if (!onRename(*node, value.toString()))
        return false;
    // Sent only after the callback accepts. The new text is not kept here; views ask data() again,
    // which reads the title from the product or track.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ICamerasOutlineModel::flags(const QModelIndex& index) const {
    const Node* node = index.isValid() ? nodeOf(index) : nullptr;
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const CProduct* product = node->product ? node->product->getObject() : nullptr;
    // Predefined cameras and branches cannot be renamed, and user cameras and tracks only while
    // unlocked. A keyframe has no product of its own, so the lock test does not apply to it.
    const bool editable = node->type == kKeyframe ||
                          ((node->type == kUserCamera || node->type == kMovieTrack) && product && !product->isLocked());
    if (editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace quillo
