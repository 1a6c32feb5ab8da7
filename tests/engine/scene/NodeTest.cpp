// Nodes: children in z-order then insertion, transforms and space conversions, and colour and
// opacity cascading into the vertices a frame draws.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/scene/CapturingBackend.h"
#include "tests/support/stage/TestStage.h"

using namespace engine;

namespace {

// Builds small node trees and checks the order, boxes and vertices they give. Each test makes its
// own stage or log capture, so nothing carries over between them. Tests that draw hand the
// director a capturing backend before running the scene, then read what the latest frame left
// there, since the backend empties its lists whenever a frame begins.
const std::string kFixtures = std::string(LB_SOURCE_DIR) + "/tests/engine/scene/fixtures";

using scenetest::CapturingBackend;

TEST(Node, ChildrenAreOrderedByZThenInsertionAndReorderMovesToTheEnd) {
    teststage::Stage stage;
    Node* parent = Node::create();
    auto child = [&](int z, int tag) {
        Node* n = Node::create();
        parent->addChild(n, z, tag);
        return n;
    };
    // Insertion order differs from z-order on purpose: z -1 holds tags 2 and 5, z 0 holds 1 and 3,
    // z 2 holds 4. Sorting by z and keeping insertion order within a z gives 2, 5, 1, 3, 4.
    child(0, 1);
    child(-1, 2);
    Node* three = child(0, 3);
    child(2, 4);
    child(-1, 5);
    auto tags = [&] {
        std::vector<int> out;
        for (const auto& c : parent->getChildren()) out.push_back(c->getTag());
        return out;
    };
    EXPECT_EQ(tags(), (std::vector<int>{2, 5, 1, 3, 4}));
    // The z stays 0, yet the child still moves behind its equals: tag 1 goes from before tag 3 to
    // after it.
    parent->reorderChild(parent->getChildByTag(1), 0);
    EXPECT_EQ(tags(), (std::vector<int>{2, 5, 3, 1, 4}));
    three->setZOrder(5);
    EXPECT_EQ(tags(), (std::vector<int>{2, 5, 1, 4, 3}));
    parent->removeChildByTag(5);
    EXPECT_EQ(tags(), (std::vector<int>{2, 1, 4, 3}));
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST(Node, TransformsPlaceTheAnchorAtThePositionAndConvertBothWays) {
    teststage::Stage stage;
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(10, 10);
    node->setRotation(90);  // clockwise
    parent->addChild(node);

    // The box is in the parent's space, so the parent's scale and position play no part. The
    // quarter turn swaps 40 × 20 into 20 × 40 around (10, 10), giving x from 0 to 20 and y from
    // -10 to 30.
    const Rect box = node->boundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-4);
    EXPECT_NEAR(box.minY(), -10, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);

    // The anchor lands on the position; a point right of it turns to below it.
    const Point anchorWorld = node->convertToWorldSpace({20, 10});
    // The anchor (20, 10) sits at (10, 10) in the parent, which doubles it and adds (100, 50): 100
    // + 2 · 10 = 120 and 50 + 2 · 10 = 70.
    EXPECT_NEAR(anchorWorld.x, 120, 1e-4);
    EXPECT_NEAR(anchorWorld.y, 70, 1e-4);
    const Point right = node->convertToWorldSpace({30, 10});
    // Ten points right of the anchor become ten points down after the clockwise turn, so (10, 0)
    // in the parent and (120, 50) in the world; y grows upwards.
    EXPECT_NEAR(right.x, 120, 1e-4);
    EXPECT_NEAR(right.y, 50, 1e-4);
    const Point back = node->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 30, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    // This variant measures from the anchor instead of the bottom-left corner, so the anchor
    // itself comes back as zero.
    EXPECT_NEAR(node->convertToNodeSpaceAR(anchorWorld).x, 0, 1e-4);
}

TEST(Node, LayersIgnoreTheirAnchorForPositionButPivotAroundIt) {
    teststage::Stage stage;
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(960, 640));
    layer->setPosition(10, 20);
    // With an ordinary centred anchor the box would start at (10 - 480, 20 - 320); a layer puts
    // its bottom-left corner at the position instead.
    EXPECT_EQ(layer->boundingBox(), Rect(10, 20, 960, 640));
    layer->setScale(0.5f);  // shrinks around its centre
    const Rect box = layer->boundingBox();
    // Halved around its centre, the layer is 480 × 320 and loses a quarter of its full size on
    // each side: 960 / 4 = 240 and 640 / 4 = 160.
    EXPECT_NEAR(box.minX(), 10 + 240, 1e-3);
    EXPECT_NEAR(box.minY(), 20 + 160, 1e-3);
}

TEST(Node, ColourAndOpacityCascadeIntoTheDrawnVertices) {
    teststage::Stage stage(kFixtures);
    auto backend = std::make_shared<CapturingBackend>();
    Director::shared().setRenderBackend(backend);
    Scene* scene = Scene::create();
    stage.run(scene);
    Node* group = Node::create();
    group->setOpacity(128);
    group->setColor({255, 128, 0});
    scene->addChild(group);
    Sprite* sprite = Sprite::create("box.png");  // 8 × 6
    sprite->setOpacity(128);
    sprite->setPosition(100, 100);
    group->addChild(sprite);
    stage.advanceFrames(1);
    // One sprite is one quad, drawn as two triangles of three vertices.
    ASSERT_EQ(backend->vertices.size(), 6u);
    const Vertex& v = backend->vertices[0];
    // Opacities multiply as shares of 255: 128 · 128 / 255 is about 64. The sprite's own colour is
    // left at white, so the group's colour comes through unchanged.
    EXPECT_EQ(v.a, 64);
    EXPECT_EQ(v.r, 255);
    EXPECT_EQ(v.g, 128);
    EXPECT_EQ(v.b, 0);
    EXPECT_FLOAT_EQ(v.x, 96);  // bottom-left corner: centre minus half the size
    EXPECT_FLOAT_EQ(v.y, 97);

    // Without the cascade the sprite keeps just its own 128, and the group's 128 no longer reaches
    // it.
    group->setCascadeOpacityEnabled(false);
    stage.advanceFrames(1);
    EXPECT_EQ(backend->vertices[0].a, 128);
    // Hiding the group hides its whole subtree: the sprite is still visible by its own flag but
    // draws nothing.
    group->setVisible(false);
    stage.advanceFrames(1);
    EXPECT_TRUE(backend->vertices.empty());
}

TEST(Node, AColourLayersVeilLeavesItsChildrenAtFullStrength) {
    teststage::Stage stage(kFixtures);
    auto backend = std::make_shared<CapturingBackend>();
    Director::shared().setRenderBackend(backend);
    Scene* scene = Scene::create();
    stage.run(scene);
    LayerColor* veil = LayerColor::create({0, 0, 0, 120}, 960, 640);
    scene->addChild(veil);
    Sprite* sprite = Sprite::create("box.png");
    veil->addChild(sprite);
    stage.advanceFrames(1);
    ASSERT_EQ(backend->vertices.size(), 12u);  // the veil's quad, then the sprite's
    EXPECT_EQ(backend->vertices[0].a, 120);
    // The parent draws first, so vertices 0 to 5 are the veil's and 6 starts the sprite. Had the
    // veil cascaded, this vertex would be black with an alpha of 120.
    const Vertex& child = backend->vertices[6];
    EXPECT_EQ(child.a, 255);
    EXPECT_EQ(child.r, 255);
    EXPECT_EQ(child.g, 255);
    EXPECT_EQ(child.b, 255);
}

TEST(Node, AUserObjectIsRetainedByItsNode) {
    teststage::Stage stage;
    struct Probe : Ref {
        // Points at a flag outside the object, so the test can still read it once the probe is
        // destroyed.
        bool* alive;
        explicit Probe(bool* f) : alive(f) { *alive = true; }
        ~Probe() override { *alive = false; }
    };
    bool alive = false;
    RefPtr<Node> node(Node::create());
    auto* probe = new Probe(&alive);
    node->setUserObject(probe);
    // Gives up the reference that came with new. From here the node's own reference is what keeps
    // the probe alive.
    probe->release();
    EXPECT_TRUE(alive);
    // Dropping the node must take the probe with it. A frame runs before the check, so the release
    // need not be immediate.
    node = nullptr;
    stage.advanceFrames(1);
    EXPECT_FALSE(alive);
}

}  // namespace

#ifndef LB_DEBUG_ASSERTS
// A debug build stops at the guard instead (programmingError).
TEST(Node, AddingAChildThatHasAParentIsRefusedWithALineNamingAllThreeNodes) {
    teststage::LogCapture logs;
    engine::RefPtr<engine::Node> first(engine::Node::create());
    engine::RefPtr<engine::Node> second(engine::Node::create());
    engine::Sprite* child = engine::Sprite::create();
    // The three nodes are set up differently to cover each form of the description: name and tag
    // for the child, name alone for the second parent, tag alone for the first.
    child->setName("coin");
    child->setTag(7);
    first->setTag(1);
    second->setName("tray");
    first->addChild(child);

    second->addChild(child);
    // The refused call leaves the tree as it was: the child stays with its first parent.
    EXPECT_EQ(child->getParent(), first.get());
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0],
              "Node: cannot add Sprite \"coin\" (tag 7) to Node \"tray\": it is already a child "
              "of Node (tag 1); remove it from there first (ignored)");
}

TEST(Node, AddingAnAncestorAsAChildIsRefusedWithOneLine) {
    teststage::LogCapture logs;
    engine::RefPtr<engine::Node> root(engine::Node::create());
    root->setName("root");
    engine::Node* child = engine::Node::create();
    engine::Node* grandchild = engine::Node::create();
    grandchild->setName("leaf");
    root->addChild(child);
    child->addChild(grandchild);

    // The root has no parent, so a check for an existing parent would let it through; only looking
    // up the chain of ancestors finds the loop, here two levels up.
    grandchild->addChild(root.get());
    grandchild->addChild(child);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_TRUE(grandchild->getChildren().empty());
    // One line for each refused call. The second child has a parent and is an ancestor too, and
    // the test doesn't fix which reason its line gives.
    ASSERT_EQ(logs.lines().size(), 2u);
    EXPECT_EQ(logs.lines()[0],
              "Node: cannot add Node \"root\" to Node \"leaf\", its own descendant (ignored)");
}
#endif
