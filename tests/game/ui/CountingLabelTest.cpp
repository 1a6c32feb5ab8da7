// The counting label on the stage: it winds up to its target over its time, only while it is in
// the running scene, never past the target, and shows the target at once when asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/ui/CountingLabel.h"
#include "tests/support/stage/TestStage.h"

namespace {

std::string plain(double value) { return std::to_string(static_cast<long long>(value)); }

TEST(CountingLabel, CountsUpToTheTargetOverItsTimeNeverBackNorPastIt) {
    teststage::Stage stage;
    engine::Scene* scene = engine::Scene::create();
    CountingLabel* label = CountingLabel::create(1000, 2, plain, 30);
    scene->addChild(label);
    stage.run(scene);
    std::vector<double> shown{label->shown()};
    for (int step = 0; step < 8; ++step) {
        stage.advance(0.25);
        shown.push_back(label->shown());
    }
    EXPECT_EQ(shown.front(), 0);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]) << i;
    EXPECT_GT(shown[4], 500) << "quick at first, slowing towards the end";
    EXPECT_LT(shown[4], 1000);
    stage.advanceFrames(2);  // the frame it entered on does not count
    EXPECT_EQ(label->getString(), "1000");
    EXPECT_FALSE(label->isCounting());
    stage.advance(1);
    EXPECT_EQ(label->shown(), 1000);
}

TEST(CountingLabel, CountsOnlyInTheRunningSceneAndFinishesOnRequest) {
    teststage::Stage stage;
    engine::RefPtr<CountingLabel> label(CountingLabel::create(500, 1, plain, 30));
    stage.advance(2);
    EXPECT_EQ(label->getString(), "0") << "off the scene it waits";
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(label.get());
    stage.run(scene);
    stage.advance(0.25);
    EXPECT_GT(label->shown(), 0);
    label->finish();
    EXPECT_EQ(label->getString(), "500");
    EXPECT_FALSE(label->isCounting());
}

TEST(CountingLabel, NoTimeOrANegativeTargetShowsTheEndAtOnce) {
    teststage::Stage stage;
    EXPECT_EQ(CountingLabel::create(250, 0, plain, 30)->getString(), "250");
    CountingLabel* negative = CountingLabel::create(-5, 1, plain, 30);
    negative->finish();
    EXPECT_EQ(negative->getString(), "0") << "a count never goes below nothing";
}

}  // namespace
