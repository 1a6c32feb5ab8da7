/*
 * Turns a single touch into pressed looks and, when it ends on the item it holds, a handler call.
 * Menu finds the item under the touch, keeps it in pressed_ and moves the pressed look along as
 * the finger slides; the item types decide what that look is and what activation does. Sprite
 * items switch the visibility of up to three child images, while toggle items keep one face at a
 * time as their child and pass the looks on to it.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Values.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Touch.h"

namespace engine {

namespace {
// new T, then its initialiser; autoreleased, or nullptr when the initialiser fails.
template <class T, class Init>
T* make(Init&& init) {
    // The object joins the autorelease pool only after its initialiser succeeds, so a failed one
    // can be deleted directly without the pool releasing it later.
    T* object = new T();
    if (!init(*object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}
}  // namespace

// --- MenuItem ----------------------------------------------------------------------------------

bool MenuItem::init() { return initWithHandler(nullptr); }

bool MenuItem::initWithHandler(MenuHandler handler) {
    setAnchorPoint({0.5f, 0.5f});
    handler_ = std::move(handler);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !handler_) return;
    // The handler may remove this item from its menu and so drop the last other reference; this
    // one keeps it alive until the handler returns.
    RefPtr<MenuItem> keep(this);
    MenuHandler handler = handler_;  // the handler may replace itself
    handler(this);
}

// --- MenuItemSprite ----------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       MenuHandler handler) {
    return make<MenuItemSprite>([&](MenuItemSprite& item) {
        return item.initWithImages(normal, selected, disabled, std::move(handler));
    });
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled,
                                    MenuHandler handler) {
    initWithHandler(std::move(handler));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Without this, setting the current image again would remove it with clean-up and then add it
    // back.
    if (slot == image) return;
    if (slot) removeChild(slot.get(), true);
    // The slot takes its reference before the image leaves its old parent, whose reference may be
    // the only other one.
    slot = image;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Touches are tested against this size, so a larger selected image doesn't widen the area that
    // reacts.
    setContentSize(image ? image->getContentSize() : Size());
}
void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

// At most one of the two special looks applies, and only if its image exists: a disabled item
// without a disabled image goes on showing the normal one.
void MenuItemSprite::updateImages() {
    const bool showSelected = enabled_ && selected_ && selectedImage_;
    const bool showDisabled = !enabled_ && disabled_;
    if (normal_) normal_->setVisible(!showSelected && !showDisabled);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuHandler handler) {
    auto* item = new MenuItemImage();
    item->initWithImages(Sprite::create(normal),
                         selected.empty() ? nullptr : Sprite::create(selected),
                         disabled.empty() ? nullptr : Sprite::create(disabled), std::move(handler));
    item->autorelease();
    return item;
}

// --- MenuItemToggle ----------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& faces, MenuHandler handler) {
    return make<MenuItemToggle>(
        [&](MenuItemToggle& item) { return item.initWithFaces(faces, std::move(handler)); });
}

bool MenuItemToggle::initWithFaces(const std::vector<MenuItem*>& faces, MenuHandler handler) {
    initWithHandler(std::move(handler));
    for (MenuItem* face : faces) {
        if (face) faces_.emplace_back(face);
    }
    // One past the end stands for "no face". Left at 0, the index would equal the one asked for
    // and setSelectedIndex(0) would return without adding the face.
    selectedIndex_ = faces_.size();  // nothing shown yet
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* face) {
    if (face == nullptr) return;
    faces_.emplace_back(face);
    if (faces_.size() == 1) {
        // The same "no face" value for a list of one, so that the first face is shown at once;
        // later faces wait for their turn.
        selectedIndex_ = 1;
        setSelectedIndex(0);
    }
}

void MenuItemToggle::setSelectedIndex(std::size_t index) {
    if (index >= faces_.size() || index == selectedIndex_) return;
    // Must run while selectedIndex_ still names the old face. It is removed without clean-up and
    // stays alive through faces_, ready to be shown again.
    if (selectedIndex_ < faces_.size()) removeChild(faces_[selectedIndex_].get(), false);
    selectedIndex_ = index;
    MenuItem* face = faces_[index].get();
    addChild(face);
    const Size size = face->getContentSize();
    setContentSize(size);
    // Centres a face whose anchor is its middle, as initWithHandler sets it: an 80 × 40 face goes
    // to (40, 20).
    face->setPosition(size.width / 2, size.height / 2);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return selectedIndex_ < faces_.size() ? faces_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // Wraps round: with three faces, index 2 goes to 0. The step comes before the handler, which
    // therefore reads the new index; the face's own handler is not run.
    if (!faces_.empty()) setSelectedIndex((selectedIndex_ + 1) % faces_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Only the shown face gets the look. Menu calls unselected before activate, so the face
    // released is the one that was pressed.
    if (MenuItem* face = selectedItem()) face->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* face = selectedItem()) face->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden faces are set too, so whichever comes up next matches the toggle's state.
    for (auto& face : faces_) face->setEnabled(enabled);
}

// --- Menu --------------------------------------------------------------------------------------

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return make<Menu>([&](Menu& menu) { return menu.initWithItems(items); });
}

Menu* Menu::createWithArray(const Array* items) {
    std::vector<MenuItem*> list;
    if (items) {
        for (const auto& item : *items) {
            // Entries that are not menu items are left out silently.
            if (auto* menuItem = dynamic_cast<MenuItem*>(item.get())) list.push_back(menuItem);
        }
    }
    return createWithItems(list);
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    Layer::init();
    setTouchEnabled(true);
    setTouchMode(TouchMode::OneByOne);
    const Size win = sceneHost().getWinSize();
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

void Menu::addChild(Node* child, int zOrder, int tag) { Layer::addChild(child, zOrder, tag); }

void Menu::alignItemsVertically(float padding) {
    // Starts at minus one padding because the loop adds one too many. Two items 40 high with
    // padding 5 give 85, so the centres land at 22.5 and -22.5. Hidden children take up space as
    // well.
    float height = -padding;
    for (const auto& child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (const auto& child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

// The same from left to right: widths 100 and 50 with padding 10 give 160, so x starts at -80 and
// the centres land at -30 and 55.
void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (const auto& child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (const auto& child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

MenuItem* Menu::itemForTouch(const Point& worldPoint) const {
    const auto& children = getChildren();
    // Backwards, so that where items overlap the later child wins. The point is tested in the
    // item's own space, which takes its scale and rotation into account.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) continue;
        const Point local = item->convertToNodeSpace(worldPoint);
        const Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while one is tracked. Returning false, here or when no item is
    // hit, leaves the touch to the layers behind.
    if (tracking_ || !enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (item == nullptr) return false;
    tracking_ = true;
    pressed_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = itemForTouch(touch->getLocation());
    // Sliding off clears the look but the touch stays tracked, so sliding back, or onto another
    // item, presses again.
    if (item == pressed_) return;
    if (pressed_) pressed_->unselected();
    pressed_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    RefPtr<MenuItem> item = pressed_;
    // The press is cleared before the handler runs: if that takes the menu off the scene, onExit
    // finds no touch to cancel. The local reference keeps the item until the end.
    pressed_ = nullptr;
    if (!item) return;
    item->unselected();
    // Checked again, as the menu may have been hidden or disabled since the press. Activation
    // comes last because the handler may destroy this menu.
    if (enabled_ && isVisibleInTree() && itemForTouch(touch->getLocation()) == item)
        item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (pressed_) pressed_->unselected();
    pressed_ = nullptr;
    tracking_ = false;
}

void Menu::onExit() {
    // Leaving in mid-touch would otherwise keep the item looking pressed and tracking_ set, which
    // refuses every later touch. The null touch is fine because onTouchCancelled doesn't read it.
    if (tracking_) onTouchCancelled(nullptr);
    Layer::onExit();
}

}  // namespace engine
