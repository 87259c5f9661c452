// Effects that go back to their pool, and the two-sprite burst.
#include "GameplayTestSupport.h"
#include "gameplay/GameEffects.h"

namespace gptest {

class GameplayEffects : public GameplayFixture {};

TEST_F(GameplayEffects, APooledEffectGoesBackAfterTwoSecondsAndWaitsAnewWhenShownAgain) {
    eng::PoolItem item;
    item.name = "TestEffect";
    // The pool calls this when it needs a new object, so the component belongs to the object and
    // is kept through every later Spawn.
    item.build = [](eng::GameObject* parent) {
        eng::GameObject* go = eng::GameObject::Create("TestEffect", parent);
        go->AddComponent<AutoDestructorParticles>();  // the default time
        return go;
    };
    b.pool->AddItem(item);
    eng::GameObject* first = nullptr;
    // Shown twice: each time it goes back 2 s after it was shown.
    for (int round = 0; round < 2; ++round) {
        eng::GameObject* fx = b.pool->Spawn("TestEffect", b.board);
        ASSERT_NE(fx, nullptr);
        if (round == 0) first = fx;
        // Getting the same object back is what makes the second round meaningful: its timer has
        // already run out once and must start again from zero.
        EXPECT_EQ(fx, first);  // the same object, taken again from the pool
        // The two steps bracket the 2 s limit: still shown at 1.9 s, gone at 2.05 s.
        engine.StepSeconds(1.9f);
        EXPECT_TRUE(fx->activeSelf()) << round;
        engine.StepSeconds(0.15f);
        EXPECT_FALSE(fx->activeSelf()) << round;
        EXPECT_EQ(b.pool->CountActive("TestEffect"), 0);
        // Despawned a second time by someone else: ignored.
        EXPECT_FALSE(b.pool->Despawn(fx));
    }
}

TEST_F(GameplayEffects, AnOrdinaryObjectIsDestroyed) {
    eng::GameObject* go = eng::GameObject::Create("Once");
    go->AddComponent<AutoDestructorParticles>(0.5f, true);
    // A Ref turns false once its object is destroyed. The raw pointer could not be asked that
    // afterwards.
    eng::Ref<eng::GameObject> ref(go);
    engine.StepSeconds(0.6f);
    EXPECT_FALSE(ref);
}

TEST_F(GameplayEffects, ALaterBurstIsCutShortByTheFirstOnesWait) {
    eng::GameObject* root = eng::GameObject::Create("FX");
    auto* fx = root->AddComponent<FXMainGame>();
    eng::GameObject* particle = eng::GameObject::Create("Particle", root);
    fx->m_particle = particle->AddComponent<BoardBurst>(BoardBurst::Kind::Sparks, eng::Color(), 2, 3);
    // The particle and the sprites start hidden, so finding them active later proves that PlayFX
    // showed them.
    particle->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        fx->m_objSprite[i] = eng::GameObject::Create("Sprite" + std::to_string(i), root);
        fx->m_objSprite[i]->SetActive(false);
    }
    fx->PlayFX(2);
    EXPECT_TRUE(particle->activeSelf());
    // The argument of PlayFX becomes the particle's local x: 2 here, and 0 for the second burst.
    EXPECT_EQ(particle->localPosition, (eng::Vec3{2, 0, 0}));
    EXPECT_TRUE(fx->m_objSprite[0]->activeSelf());
    EXPECT_TRUE(fx->m_objSprite[1]->activeSelf());
    EXPECT_FALSE(fx->m_objSprite[2]->activeSelf());
    engine.StepSeconds(1.0f);
    fx->PlayFX(0);
    EXPECT_EQ(particle->localPosition, (eng::Vec3{0, 0, 0}));
    EXPECT_TRUE(fx->m_particle->IsPlaying());
    // This is 1.55 s after the first burst but only 0.55 s after the second. The wait begun by the
    // first call hides everything, so the second call does not extend it.
    engine.StepSeconds(0.55f);
    EXPECT_FALSE(particle->activeSelf());
    EXPECT_FALSE(fx->m_objSprite[0]->activeSelf());
    EXPECT_FALSE(fx->m_objSprite[1]->activeSelf());
}

TEST_F(GameplayEffects, AHitEffectBurstsAtEachPressAndIsNotCarriedByARecycledTile) {
    Load(Normals(30));
    TapStart();
    // The board holds ten tiles, so fifteen taps are enough for tile objects to be recycled and
    // come back as new tiles.
    for (int i = 0; i < 15; ++i) {
        NoteSimple* n = game().FirstClickable();
        ASSERT_TRUE(StepUntilBottom(n, -4.8f));
        Tap(Centre(n));
    }
    // Shows that hit effects were made at all; without this the search below could pass with
    // nothing to find.
    EXPECT_GT(b.pool->CountActive("Effect_TileHit") + b.pool->CountIdle("Effect_TileHit"), 0);
    for (NoteSimple* n : game().listNoteActive) {
        // A finished tile may still carry its own effect. An unfinished one has not been played
        // yet, so an effect among its children would be left from its earlier use.
        if (n->GetFinish()) continue;
        for (size_t c = 0; c < n->gameObject()->childCount(); ++c) EXPECT_NE(n->gameObject()->GetChild(c)->name(), "Effect_TileHit");
    }
}

}  // namespace gptest
