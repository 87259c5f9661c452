/*
 * Places axis-aligned box colliders through a small fixture and asks Physics2D which of them a
 * line or a point meets. The queries run straight after the set-up with no frame stepped, so they
 * have to see a collider's layer, scale, enabled state and active state as they are at that
 * moment. The mask is a set of layer bits: 256 is 1 << 8, which selects the layer Tile uses by
 * default.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics2D.h"

using namespace eng;

namespace {

struct PhysicsLinecastTest : ::testing::Test {
    Engine engine{std::make_unique<ManualClock>()};

    BoxCollider2D* Tile(const std::string& name, Vec2 centre, Vec2 size, int layer = 8) {
        GameObject* go = GameObject::Create(name);
        go->localPosition = {centre.x, centre.y, 0};
        go->layer = layer;
        auto* c = go->AddComponent<BoxCollider2D>();
        c->size = size;
        return c;
    }
};

TEST_F(PhysicsLinecastTest, FirstHitInOrderFromTheStart) {
    // Far is created before Near, so an answer given in creation order would fail. Far covers y
    // from -12.4 to -7.6 and Near from -6.4 to -1.6.
    Tile("Far", {0, -10}, {2.7f, 4.8f});
    BoxCollider2D* near = Tile("Near", {0, -4}, {2.7f, 4.8f});
    RaycastHit2D h = Physics2D::Linecast({0.001f, 0}, {0, -20}, 256);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider, near);
    // The line comes down from y = 0 and enters at Near's top edge: -4 + 4.8 / 2 = -1.6.
    EXPECT_NEAR(h.point.y, -4 + 2.4f, 1e-4f);
    auto all = Physics2D::LinecastAll({0.001f, 0}, {0, -20}, 256);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name(), "Near");
    EXPECT_EQ(all[1].gameObject()->name(), "Far");
    // The other way round the far one comes first.
    EXPECT_EQ(Physics2D::Linecast({0, -20}, {0.001f, 0}, 256).gameObject()->name(), "Far");
}

TEST_F(PhysicsLinecastTest, LayerMaskSelectsColliders) {
    Tile("Ui", {0, 0}, {10, 10}, 5);
    Tile("Note", {0, 0}, {2, 2}, 8);
    // The line starts inside both boxes, so the mask alone decides which one is reported.
    EXPECT_EQ(Physics2D::Linecast({0, 0}, {0.001f, 0}, 256).gameObject()->name(), "Note");
    EXPECT_EQ(Physics2D::Linecast({0, 0}, {0.001f, 0}, 1 << 5).gameObject()->name(), "Ui");
    EXPECT_FALSE(Physics2D::Linecast({0, 0}, {0.001f, 0}, 1 << 3));
}

TEST_F(PhysicsLinecastTest, PointLikeLineHitsOnlyTheBoxItIsIn) {
    Tile("Tile", {-1.35f, 2.4f}, {2.7f, 4.8f});
    // A tap 0.1 above the tile with a 0.001 long line misses it.
    EXPECT_FALSE(Physics2D::Linecast({-1.35f, 4.9f}, {-1.349f, 4.9f}, 256));
    // A line reaching 2.4 below the finger meets it.
    EXPECT_TRUE(Physics2D::Linecast({-1.35f, 4.9f}, {-1.349f, 2.5f}, 256));
    // Edges count as inside.
    EXPECT_TRUE(Physics2D::Linecast({0, 4.8f}, {0.001f, 4.8f}, 256));
}

TEST_F(PhysicsLinecastTest, InactiveDisabledAndScaledColliders) {
    BoxCollider2D* c = Tile("Tile", {0, 0}, {1, 1});
    c->gameObject()->localScale = {2, 4, 1};
    c->offset = {0, 0.5f};  // scaled with the object: centre at y = 2
    // The unit box scaled by {2, 4} is 4 tall and its offset becomes 0.5 * 4 = 2, so it covers y
    // from 0 to 4: 3.9 is inside, -0.1 is not.
    EXPECT_TRUE(Physics2D::Linecast({0, 3.9f}, {0.001f, 3.9f}, 256));
    EXPECT_FALSE(Physics2D::Linecast({0, -0.1f}, {0.001f, -0.1f}, 256));
    c->SetEnabled(false);
    EXPECT_FALSE(Physics2D::Linecast({0, 2}, {0.001f, 2}, 256));
    c->SetEnabled(true);
    c->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics2D::Linecast({0, 2}, {0.001f, 2}, 256));
    c->gameObject()->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2}, 256), c);
    GameObject::Destroy(c->gameObject());
    // Destroying the object has to take it out of queries at once, as no frame runs in between.
    EXPECT_FALSE(Physics2D::Linecast({0, 2}, {0.001f, 2}, 256));
}

}  // namespace
