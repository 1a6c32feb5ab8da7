#pragma once
// PayTableLayer: what the machine being played pays, on four pages the player turns with the
// previous and next buttons: the symbol pays, the wild, scatter and bonus symbols, the payline
// shapes and the game rules. Pushed as a scene over the slot scene; the back button pops it. It
// only reads the machine: the symbol frames of its sheet and the texts of its pay table.

#include <cstddef>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class MenuItem;
class Scene;
}  // namespace engine

class Reelvane;

struct PayTablePart;

class PayTableLayer : public engine::Layer {
  public:
    static constexpr int kPageTag = 1000;
    static constexpr int kPrevMenuTag = 600;
    static constexpr int kNextMenuTag = 601;
    static constexpr int kPageButtonTag = 500;
    static constexpr int kPageCount = 4;

    /// A new scene holding a new viewer of machine (autoreleased), or nullptr without a machine.
    static engine::Scene* scene(Reelvane* machine);
    /// The viewer alone (autoreleased), or nullptr when set-up fails.
    static PayTableLayer* create(Reelvane* machine);

    PayTableLayer() = default;
    ~PayTableLayer() override;
    /// Builds the frame and shows page 1.
    bool initWithSlot(Reelvane* machine);
    const char* typeName() const override { return "PayTableLayer"; }

    virtual Reelvane* getCurSlot() const;
    virtual void setCurSlot(Reelvane* machine);
    virtual engine::Layer* getPaytableView1() const { return paytableView1_.get(); }
    virtual void setPaytableView1(engine::Layer* page) { paytableView1_ = page; }
    virtual engine::Layer* getPaytableView2() const { return paytableView2_.get(); }
    virtual void setPaytableView2(engine::Layer* page) { paytableView2_ = page; }
    virtual engine::Layer* getPaytableView3() const { return paytableView3_.get(); }
    virtual void setPaytableView3(engine::Layer* page) { paytableView3_ = page; }
    virtual engine::Layer* getPaytableView4() const { return paytableView4_.get(); }
    virtual void setPaytableView4(engine::Layer* page) { paytableView4_ = page; }
    virtual int getPaytableViewIndex() const { return paytableViewIndex_; }
    virtual void setPaytableViewIndex(int index) { paytableViewIndex_ = index; }
    virtual int getMaxIndex() const { return maxIndex_; }
    virtual void setMaxIndex(int count) { maxIndex_ = count; }

    // Buttons.
    void prev(engine::Ref* sender);
    void next(engine::Ref* sender);
    void backToGame(engine::Ref* sender);

    /// Shows page 1 ... max index (built afresh); other indices do nothing.
    void loadViewByIndex(int page);
    void loadView1();
    void loadView2();
    void loadView3();
    void loadView4();
    /// A symbol's image with its four pays (5, 4, 3 and 2 in a row).
    engine::Node* tableNode(int symbol);
    /// A payline's number and thumbnail.
    engine::Node* payLineNode(int line);
    /// The payline thumbnails of a machine of `lines` lines on page.
    void loadPayTable3ByKind(int lines, engine::Layer* page);

    /// The previous or next button's item.
    engine::MenuItem* pageButton(int menuTag) const;

  private:
    engine::Layer* pageLayer(int page) const;
    void updatePageButtons();
    engine::Node* symbolImage(int symbol) const;
    std::string payText(int symbol, int run) const;
    /// Adds a page's parts, in order.
    void addPageParts(engine::Layer* page, const PayTablePart* parts, std::size_t count);

    engine::RefPtr<Reelvane> curSlot_;
    engine::RefPtr<engine::Layer> paytableView1_;
    engine::RefPtr<engine::Layer> paytableView2_;
    engine::RefPtr<engine::Layer> paytableView3_;
    engine::RefPtr<engine::Layer> paytableView4_;
    int paytableViewIndex_ = 1;
    int maxIndex_ = kPageCount;
};
