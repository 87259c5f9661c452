/*
 * Boots the game with a simulated region check and follows the consent gate between the start-up
 * scene, 0, and the home scene, 1. Outside the EU consent is stored without asking; in the EU, or
 * when the check fails, a panel holds the start until it is answered. If no reply comes within
 * about three seconds the start goes on with nothing stored, and what a later reply does depends
 * on the region and the scene. A reply delay of -1 holds the reply until ReleaseHeld.
 */
#include <gtest/gtest.h>

#include "StartupSupport.h"
#include "services/FirebaseController.h"

using namespace startup_test;
using namespace Velmoor::Tambrel;

using ConsentGate = StartupFixture;

namespace {
// Tells whether the question was settled, not how: a rejection stores this key with the value 1 as
// well, and the choice itself is kept under CONFIG_USER_ADS.
bool ConsentStored() { return eng::Prefs::HasKey(PlayerPrefDefine::CHECK_USER_CONSENT_ADS); }
}  // namespace

TEST_F(ConsentGate, OutsideTheEuConsentIsStoredWithoutAPanel) {
    // Keeps out the longer wait of a first launch, which may also hold the start for remote
    // configuration.
    MarkNotFirstLaunch();
    eng::RegionCheck::SetRegion("outside");
    Boot();
    UntilRegionAsked();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == 1; }, 1));
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS), 1);
    EXPECT_EQ(eng::Prefs::GetString(PlayerPrefDefine::CONFIG_USER_ADS), "1");
    EXPECT_EQ(AdsController::ADS_CONSENT, "1");
    EXPECT_TRUE(UIPopupGameTerm::IsAnswer);
    EXPECT_TRUE(log.Contains("Velmoor: Force Consent to true"));
    EXPECT_TRUE(eng::FindObjectsOfType<UIPopupGameTerm>(true).empty());
}

TEST_F(ConsentGate, InTheEuOrOnAFailedCheckThePanelHoldsTheStartUntilAnswered) {
    struct Case {
        const char* region;
        bool accept;
        const char* configUserAds;
    } cases[] = {{"EU", true, "1"}, {"EU", false, "0"}, {"unknown", true, "1"}, {"unknown", false, "0"}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.region) + (c.accept ? " accept" : " reject"));
        // Each case gets its own folder, process state and log, so that the answer stored by the
        // case before is not found by the next.
        eng::ScopedDataFolder caseFolder;
        ResetProcess();
        log.Clear();
        MarkNotFirstLaunch();
        eng::RegionCheck::SetRegion(c.region);
        eng::RegionCheck::SetReplyDelay(0);
        Boot();
        UntilRegionAsked();
        Frames(1);  // the reply reaches the main thread
        ASSERT_NE(ConsentPanel(), nullptr);
        // A failed check opens the same panel as the EU does; only the IsError value in the log
        // tells the two apart.
        EXPECT_TRUE(log.Contains(std::string("Velmoor: Need check EU Consent (IsError: ") + (c.region == std::string("EU") ? "False" : "True")));
        engine().StepSeconds(5);  // no time limit once the panel is open
        EXPECT_EQ(ActiveScene(), 0);
        EXPECT_FALSE(ConsentStored());

        EXPECT_TRUE(ui->Click(kPanel + (c.accept ? "/Panel/ButtonAccept" : "/Panel/ButtonReject")));
        EXPECT_FALSE(ui->IsActive(kPanel));
        EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS), 1);
        EXPECT_EQ(eng::Prefs::GetString(PlayerPrefDefine::CONFIG_USER_ADS), c.configUserAds);
        EXPECT_EQ(AdsController::ADS_CONSENT, c.configUserAds);
        EXPECT_TRUE(StepUntil([&] { return ActiveScene() == 1; }, 1));
        Shutdown();
    }
}

TEST_F(ConsentGate, WithoutAReplyIn3SecondsTheStartGoesOnAndTheNextLaunchAsksAgain) {
    MarkNotFirstLaunch();
    eng::RegionCheck::SetReplyDelay(-1);  // the reply never comes
    Boot();
    ASSERT_TRUE(StepUntil([] { return eng::RegionCheck::RequestCount() > 0; }, 1));
    double asked = clock().Seconds();
    // This log line serves as the sign that the start has moved past the gate, so the time up to
    // it is the time spent waiting for the reply.
    ASSERT_TRUE(StepUntil([&] { return log.Contains("AdsController "); }, 5));
    double waited = clock().Seconds() - asked;
    EXPECT_GT(waited, 3.0);
    EXPECT_LT(waited, 3.1);
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == 1; }, 1));
    EXPECT_FALSE(ConsentStored());
    EXPECT_FALSE(UIPopupGameTerm::IsAnswer);

    Shutdown();
    ResetProcess();
    Boot();
    EXPECT_TRUE(StepUntil([] { return eng::RegionCheck::RequestCount() > 0; }, 1));
}

TEST_F(ConsentGate, ALateReplyIsStillApplied) {
    // Outside the EU, arriving once the home scene is up: the consent is stored all the same.
    MarkNotFirstLaunch();
    eng::RegionCheck::SetRegion("outside");
    eng::RegionCheck::SetReplyDelay(-1);
    Boot();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == 1; }, 5));
    EXPECT_FALSE(ConsentStored());
    // The order matters: the reply is let go, its background work finishes, and only the next
    // frame hands it to the main thread, where the consent is stored.
    eng::RegionCheck::ReleaseHeld();
    eng::RegionCheck::WaitIdle();
    Frames(1);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS), 1);
    EXPECT_EQ(eng::Prefs::GetString(PlayerPrefDefine::CONFIG_USER_ADS), "1");
}

TEST_F(ConsentGate, ALateEuReplyOpensThePanelWhileTheStartUpSceneIsStillUp) {
    // A first launch waits up to 3 s more for remote configuration still on its way: the reply
    // lands in that wait.
    eng::RegionCheck::SetRegion("EU");
    eng::RegionCheck::SetReplyDelay(-1);
    eng::RemoteConfig::SimulateNoAnswer(true);
    Boot();
    ASSERT_TRUE(StepUntil([&] { return GameInitializer::isInit; }, 1));
    // Cleared once initialisation is done, so that the configuration counts as still on its way
    // and the start-up scene stays open after the gate's own wait has ended.
    FirebaseController::IsLoadConfigCompleted = false;
    ASSERT_TRUE(StepUntil([&] { return log.Contains("AdsController "); }, 5));
    ASSERT_EQ(ActiveScene(), 0);
    EXPECT_EQ(ConsentPanel(), nullptr);
    eng::RegionCheck::ReleaseHeld();
    eng::RegionCheck::WaitIdle();
    Frames(1);
    EXPECT_NE(ConsentPanel(), nullptr);
    EXPECT_FALSE(ConsentStored());
}

TEST_F(ConsentGate, ALateEuReplyAfterTheStartUpSceneClosedStoresNothing) {
    MarkNotFirstLaunch();
    eng::RegionCheck::SetRegion("EU");
    eng::RegionCheck::SetReplyDelay(-1);
    Boot();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == 1; }, 5));
    eng::RegionCheck::ReleaseHeld();
    eng::RegionCheck::WaitIdle();
    // The panel belongs to the start-up scene, so an EU reply that finds the home scene up is
    // dropped. Nothing is stored as an answer the player never gave, whereas a reply from outside
    // the EU is still applied at this point.
    Frames(2);
    EXPECT_TRUE(eng::FindObjectsOfType<UIPopupGameTerm>(true).empty());
    EXPECT_FALSE(ConsentStored());
    EXPECT_EQ(ActiveScene(), 1);
}

TEST_F(ConsentGate, PanelLinksOpenOnlyWebPagesAndItsTextsFollowTheLanguage) {
    MarkNotFirstLaunch();
    eng::RegionCheck::SetRegion("EU");
    Boot();
    UntilRegionAsked();
    Frames(1);
    ASSERT_TRUE(ui->IsActive(kPanel));
    // The gate waits behind the dim background: a click outside the panel reaches nothing else.
    EXPECT_EQ(ui->PathAt({20, 20}), kPanel + "/DimBackground");

    // The addresses are static, so copies are kept for restoring them and for the comparison
    // below.
    std::string policy = UIPopupGameTerm::URL_PRIVACY_POLICY, terms = UIPopupGameTerm::URL_TERMS_OF_SERVICE;
    EXPECT_TRUE(ui->Click(kPanel + "/Panel/ButtonPolicy"));
    EXPECT_TRUE(ui->Click(kPanel + "/Panel/ButtonTerms"));
    UIPopupGameTerm::URL_PRIVACY_POLICY = "file:///etc/passwd";
    UIPopupGameTerm::URL_TERMS_OF_SERVICE = "javascript:alert(1)";
    // Addresses with the file and javascript schemes must not reach the host: the list of opened
    // pages ends up with just the first two clicks.
    ui->Click(kPanel + "/Panel/ButtonPolicy");
    ui->Click(kPanel + "/Panel/ButtonTerms");
    UIPopupGameTerm::URL_PRIVACY_POLICY = policy;
    UIPopupGameTerm::URL_TERMS_OF_SERVICE = terms;
    EXPECT_EQ(eng::Host::OpenedUrls(), (std::vector<std::string>{policy, terms}));
    EXPECT_FALSE(ConsentStored());  // reading the pages answers nothing

    // The panel stays open while the language changes, so its texts have to update in place.
    eng::Localization::SetLanguage("en");
    EXPECT_EQ(ui->GetText(kPanel + "/Panel/ButtonAccept"), "Accept");
    eng::Localization::SetLanguage("vi");
    EXPECT_EQ(ui->GetText(kPanel + "/Panel/ButtonAccept"), "Đồng ý");
    EXPECT_EQ(ui->GetText(kPanel + "/Panel/Title"), "Quyền riêng tư của bạn");
}
