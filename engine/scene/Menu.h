#pragma once
// Menu and menu items. A Menu is a layer that takes one touch at a time: the item under the
// touch shows its selected image while pressed and is activated when the touch ends on it.
// A disabled or hidden item, or one in a hidden or disabled menu (or under a hidden parent),
// takes no touch. A menu's default position is the centre of the screen; items sit relative to it.

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/WeakCallback.h"
#include "engine/scene/Layer.h"

namespace engine {

class Array;
class Sprite;

/// The handler of a menu item; sender is the item.
using MenuHandler = std::function<void(Ref* sender)>;

class MenuItem : public Node {
  public:
    bool init() override;
    bool initWithHandler(MenuHandler handler);
    const char* typeName() const override { return "MenuItem"; }

    /// Runs the handler (when enabled).
    virtual void activate();
    /// Pressed / released looks.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The item's rectangle in its parent's (the menu's) coordinates.
    Rect rect() const { return boundingBox(); }

    void setHandler(MenuHandler handler) { handler_ = std::move(handler); }
    /// A member function of target as handler, dropped once target is gone or cleaned up unless
    /// hold is KeepAlive (engine/base/WeakCallback.h).
    template <class T>
    void setTarget(T* target, void (T::*method)(Ref*), TargetHold hold = TargetHold::Weak) {
        handler_ = weakCallback(target, method, hold);
    }

  protected:
    MenuHandler handler_;
    bool enabled_ = true;
    bool selected_ = false;
};

/// An item of three images (nodes, usually sprites): normal, selected and disabled; the missing
/// ones fall back to the normal image. Its size is the normal image's.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  MenuHandler handler = nullptr);
    template <class T>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target,
                                  void (T::*method)(Ref*)) {
        MenuItemSprite* item = create(normal, selected, disabled);
        if (item) item->setTarget(target, method);
        return item;
    }
    template <class T>
    static MenuItemSprite* create(Node* normal, Node* selected, T* target,
                                  void (T::*method)(Ref*)) {
        return create(normal, selected, nullptr, target, method);
    }
    bool initWithImages(Node* normal, Node* selected, Node* disabled, MenuHandler handler);
    const char* typeName() const override { return "MenuItemSprite"; }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    void updateImages();
    void replaceImage(RefPtr<Node>& slot, Node* image);
    RefPtr<Node> normal_, selectedImage_, disabled_;
};

/// A sprite item from image files ("" for no selected or disabled image).
class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = "", MenuHandler handler = nullptr);
    template <class T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, T* target, void (T::*method)(Ref*)) {
        MenuItemImage* item = create(normal, selected, disabled);
        if (item) item->setTarget(target, method);
        return item;
    }
    template <class T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, T* target,
                                 void (T::*method)(Ref*)) {
        return create(normal, selected, "", target, method);
    }
    const char* typeName() const override { return "MenuItemImage"; }
};

/// An item that cycles through faces (other items); activation first moves to the next face,
/// then runs the handler.
class MenuItemToggle : public MenuItem {
  public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& faces,
                                  MenuHandler handler = nullptr);
    template <class T>
    static MenuItemToggle* create(T* target, void (T::*method)(Ref*),
                                  std::initializer_list<MenuItem*> faces) {
        MenuItemToggle* item = create(std::vector<MenuItem*>(faces));
        if (item) item->setTarget(target, method);
        return item;
    }
    bool initWithFaces(const std::vector<MenuItem*>& faces, MenuHandler handler);
    const char* typeName() const override { return "MenuItemToggle"; }

    void addSubItem(MenuItem* face);
    std::size_t getSelectedIndex() const { return selectedIndex_; }
    /// Shows face index (out of range: ignored).
    void setSelectedIndex(std::size_t index);
    MenuItem* selectedItem() const;
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return faces_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    std::vector<RefPtr<MenuItem>> faces_;
    std::size_t selectedIndex_ = 0;
};

class Menu : public Layer {
  public:
    static Menu* create();
    /// A menu of items (nullptr entries are skipped).
    template <class... Rest>
    static Menu* create(MenuItem* first, Rest*... rest) {
        return createWithItems({first, static_cast<MenuItem*>(rest)...});
    }
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    static Menu* createWithArray(const Array* items);
    bool initWithItems(const std::vector<MenuItem*>& items);
    const char* typeName() const override { return "Menu"; }

    void addChild(Node* child, int zOrder = 0, int tag = kInvalidTag) override;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Lays the items out in a column (or row) centred on the menu, padding apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    /// The enabled, visible item under a design-space point, or nullptr.
    MenuItem* itemForTouch(const Point& worldPoint) const;

  private:
    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> pressed_;
};

}  // namespace engine
