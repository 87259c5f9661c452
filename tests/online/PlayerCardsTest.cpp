// The player cards of the waiting room, the quick chat and the in-game cards: the room's players
// in order with their pictures, the bots, the 3 s bubbles, the palette's one-frame arming, and
// what a peer may put into a card (its chat index, its id, its nickname).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../core/FlowTestSupport.h"
#include "core/ScriptLocalization.h"
#include "online/GuestAvatars.h"
#include "online/OnlineScene.h"
#include "online/OnlineSceneController.h"
#include "online/PhotonNetworkHelper.h"
#include "online/UIPlayerInformationInGame.h"
#include "online/UIPlayerInformationItem.h"
#include "online/UIPlayerInformationList.h"
#include "online/UIPopUpChat.h"
#include "platform/engine/Time.h"
#include "platform/render/Texture.h"
#include "platform/sdk/rooms/EmbeddedRoomService.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace {

using namespace flow_test;
using namespace eng::rooms;
using Card = UIPlayerInformationItem;

// A peer chooses its own id and the id becomes part of a URL path, so slashes, dots, question
// marks and spaces are refused. Letters pass as well as digits, as the 32-character hex id shows,
// while an empty id and one of 65 characters do not.
TEST(PlayerCardTextTest, APeersIdGoesIntoAnAddressOnlyAsDigits) {
    struct Case {
        std::string id;
        bool safe;
    };
    for (const Case& c : std::vector<Case>{{"1234567890", true},
                                           {"9f86d081884c7d659a2feaa0c55ad015", true},
                                           {"", false},
                                           {"12/../../admin", false},
                                           {"12?x=1", false},
                                           {"12 34", false},
                                           {std::string(65, '1'), false}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Card::IsSafeUserId(c.id), c.safe);
        // With a base address set, an empty result can only come from the refused id. The base is
        // static, so it is cleared again before the next case.
        Card::GraphBaseUrl = "https://graph.example.org";
        EXPECT_EQ(Card::ProfilePictureUrl(c.id).empty(), !c.safe);
        Card::GraphBaseUrl.clear();
    }
    Card::GraphBaseUrl = "https://graph.example.org";
    EXPECT_EQ(Card::ProfilePictureUrl("42"), "https://graph.example.org/42/picture?type=large");
    Card::GraphBaseUrl.clear();
    // This base ends in a slash and the path is appended directly, whereas the graph base above
    // has none and the slash is added for it.
    Card::PortraitBaseUrl = "https://portraits.example.org/";
    EXPECT_EQ(Card::BotPortraitUrl(false, 7), "https://portraits.example.org/api/portraits/women/7.jpg");
    Card::PortraitBaseUrl.clear();
    EXPECT_EQ(Card::BotPortraitUrl(true, 7), "") << "no portrait service set: no download";
}

// Only the angle brackets go, not the words between them, so a tag stays visible as plain text and
// cannot colour the name. Control characters are dropped without a space in their place, and
// accented letters are kept.
TEST(PlayerCardTextTest, APeersNicknameIsPlainCappedText) {
    struct Case {
        std::string in, out;
    };
    // The lone byte \xc3 opens a two-byte UTF-8 character that never ends, so it is dropped and
    // the name is empty. The last case writes the cap out as 24, so it has to change together with
    // kMaxNameChars.
    for (const Case& c : std::vector<Case>{{"Anna", "Anna"},
                                           {"<color=red>Boss</color>", "color=redBoss/color"},
                                           {"Tab\tand\nline", "Tabandline"},
                                           {"Zoë Ngô", "Zoë Ngô"},
                                           {std::string(40, 'x'), std::string(Card::kMaxNameChars, 'x')},
                                           {"\xc3", ""},
                                           {std::string(30, 'a') + "é", std::string(24, 'a')}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Card::PlainName(c.in), c.out);
    }
}

TEST(PlayerCardTextTest, APictureIsDecodedOnlyWithinItsSizeLimit) {
    eng::ScopedDataFolder folder;
    // Makes real PNG bytes by saving a texture to the scoped folder and reading the file back, as
    // a download would deliver them.
    auto bytesOf = [&](int w, int h) {
        auto tex = eng::Texture::Create(w, h);
        const std::string path = (eng::DataFolder::Path() / "p.png").string();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return a string.
        EXPECT_TRUE(tex && tex->SavePng(path));
        // Binary mode keeps the bytes as they are. Text mode would translate line endings on some
        // platforms and damage the image.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto sprite = Card::DecodePicture(bytesOf(128, 128));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->pivot().x, 0.0f);
    EXPECT_EQ(sprite->pivot().y, 0.0f);
    // One pixel too wide and only 8 high: a single side over the limit is enough to refuse the
    // picture.
    EXPECT_FALSE(Card::DecodePicture(bytesOf(Card::kMaxPictureSide + 1, 8)));
    // A server can answer with an error page instead of a picture, and that must give no sprite.
    EXPECT_FALSE(Card::DecodePicture("<html>not found</html>"));
}

// Another player with a client of its own on the engine's clock. It registers its own address as
// callback target, so it must not move, which is why the fixture holds peers by unique_ptr.
struct Peer : RoomCallbacks {
    RoomClient client{nullptr, [] { return eng::Time::realtimeSinceStartupAsDouble(); }};
    Peer() { client.AddCallbackTarget(this); }
};

// Runs the real online scene against the in-process room service. A test first calls OpenRandom,
// which puts this player into a room, and then JoinPeer for each opponent. Time passes only
// through Seconds, which also keeps the peers' clients going.
struct PlayerCardsTest : FlowFixture {
    void SetUp() override {
        FlowFixture::SetUp();
        RoomNetwork::Reset();
        OnlineSceneController::ResetStatics();
        PhotonNetworkHelper::ResetStatics();
        // Makes the scene see a network whatever the state of the machine that runs the test.
        eng::Network::SetReachableOverride(true);
        eng::SceneManager::RegisterScene(SceneIDs::OnlineScene, "OnlineScene", &OnlineScene::Build);
        StoreDataModel store;
        for (int i = 0; i < 3; ++i) {
            auto s = std::make_shared<SongDataModel>();
            s->ID = 700 + i;
            s->Name = "Song" + std::to_string(i);
            s->TilePerSecond.assign(SongDataModel::SpeedCount, 7.0f);
            store.listAllSongs.push_back(s);
        }
        GameManager::Instance()->SetStoreData(store);
        ProfileManager::Instance()->SetDiamond(30);
        // These two numbers reappear on the player's own card, so the first card test expects "7"
        // and "3".
        ProfileManager::Instance()->SetWinCount(7);
        ProfileManager::Instance()->SetLoseCount(3);
    }
    void TearDown() override {
        peers.clear();
        RoomNetwork::Reset();
        OnlineSceneController::ResetStatics();
        PhotonNetworkHelper::ResetStatics();
        FlowFixture::TearDown();
    }
    std::vector<std::unique_ptr<Peer>> peers;
    Peer& JoinPeer(const std::string& nick, int avatar, int win, int lose) {
        peers.push_back(std::make_unique<Peer>());
        Peer& p = *peers.back();
        p.client.SetNickName(nick);
        // The properties are set before connecting, so the cards have wins, losses and picture
        // index to show from the moment the peer is in the room.
        p.client.SetLocalPlayerProperties(Props{{"win", win}, {"lose", lose}, {"avatar_default_index", avatar},
                                                {"player_score", 0}, {"player_lose", false}});
        p.client.ConnectUsingSettings(GameConfig::GAME_VERSION);
        Seconds(0.2f);
        // Takes a room that already exists and is marked as a random match, so this player's room
        // must be open first. The waits on both sides let the connection and then the join
        // complete.
        p.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
        Seconds(0.3f);
        EXPECT_TRUE(p.client.InRoom());
        // The reference stays valid when more peers join, because the vector moves only the
        // pointers and not the peers.
        return p;
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest whole frame, so a float just under a whole number loses
        // none: 0.2 s gives 12 frames. Peers are pumped after each frame, which lets messages flow
        // both ways during the wait.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) {
            Frames();
            for (auto& p : peers) p->client.Pump();
        }
    }
    OnlineSceneController* Scene() { return OnlineSceneController::Instance(); }
    Card* CardAt(size_t i) { return Scene()->uIPlayerInformationList->listPlayerItem[i].Get(); }
    bool Bubble(size_t i) { return CardAt(i)->chatBubble->activeSelf(); }
    void OpenRandom() {
        // With this flag the scene looks for a random match by itself as soon as it opens, and
        // with nobody else there it ends up in a room where peers can join.
        OnlineSceneController::isAutoFindMatch = true;
        Open(SceneIDs::OnlineScene);
        Seconds(0.2f);
        ASSERT_TRUE(Scene());
        ASSERT_TRUE(PhotonNetworkHelper::Network().InRoom());
    }
    std::string ChatPath() {
        return "Canvas/Online/PlayerWaiting/PlayerCards/QuickChat";
    }
};

TEST_F(PlayerCardsTest, ThreePlayersFillCardsZeroToTwoInTheRoomsOrderAndTheFourthIsEmpty) {
    OpenRandom();
    JoinPeer("Anna", 5, 12, 4);
    JoinPeer("<b>Bo</b>", 9, 1, 2);
    ASSERT_EQ(OnlineSceneController::playerSyncList.size(), 3u);
    EXPECT_EQ(CardAt(0)->txtName->text, "You");
    EXPECT_EQ(CardAt(0)->txtWin->text, "7");
    EXPECT_EQ(CardAt(0)->txtLose->text, "3");
    EXPECT_EQ(CardAt(1)->txtName->text, "Anna");
    EXPECT_EQ(CardAt(1)->txtWin->text, "12");
    EXPECT_EQ(CardAt(1)->Id, peers[0]->client.LocalActorNumber());
    EXPECT_EQ(CardAt(1)->avatar->sprite, GuestAvatars::Get(5)) << "no social login: the guest picture of the index";
    EXPECT_EQ(OnlineSceneController::playerSyncList[1].avatar, GuestAvatars::Get(5)) << "kept for the game and the result";
    // The brackets are gone but the letters of the tag remain. With rich text switched off as
    // well, nothing a peer types is read as formatting.
    EXPECT_EQ(CardAt(2)->txtName->text, "bBo/b");
    EXPECT_FALSE(CardAt(2)->txtName->supportRichText);
    EXPECT_EQ(CardAt(3)->Id, -1);
    EXPECT_EQ(CardAt(3)->txtName->text, "");
    EXPECT_EQ(CardAt(3)->avatar->sprite, CardAt(3)->avatarDefault);
    // One leaves: the cards close up.
    peers[0]->client.LeaveRoom();
    // The cards are redrawn once the news of the leaving has come through the network, so it needs
    // some frames.
    Seconds(0.3f);
    EXPECT_EQ(CardAt(1)->txtName->text, "bBo/b");
    EXPECT_EQ(CardAt(2)->Id, -1);
}

TEST_F(PlayerCardsTest, ABubbleShowsThreeSecondsFromTheLastChatAndAPeersBadIndexChangesNothing) {
    OpenRandom();
    Peer& anna = JoinPeer("Anna", 5, 0, 0);
    // One index covers both tables: 0 to a - 1 are the animations, and the texts follow from a on.
    const int a = static_cast<int>(UIPlayerInformationList::ChatAnimations().size());
    anna.client.RpcAll("ChatMessage", {a});  // the first text
    Seconds(0.1f);
    ASSERT_TRUE(Bubble(1));
    EXPECT_EQ(CardAt(1)->txtChat->text, ScriptLocalization::Get("CHAT_HELLO"));
    EXPECT_TRUE(CardAt(1)->txtChat->gameObject()->activeSelf());
    EXPECT_FALSE(CardAt(1)->chatAnimation->gameObject()->activeSelf());
    EXPECT_FALSE(Bubble(0));
    Seconds(2);
    anna.client.RpcAll("ChatMessage", {0});  // an animation
    Seconds(0.1f);
    EXPECT_TRUE(CardAt(1)->chatAnimation->gameObject()->activeSelf());
    EXPECT_TRUE(CardAt(1)->chatAnimation->isPlaying());
    EXPECT_FALSE(CardAt(1)->txtChat->gameObject()->activeSelf());
    // The second chat came about 2.1 s after the first, so now 2.6 s have passed since the second
    // and 4.7 s since the first. Only a restarted countdown still shows the bubble. The 0.6 s at
    // the end bring it to 3.2 s, past the limit.
    Seconds(2.5f);
    EXPECT_TRUE(Bubble(1)) << "the second chat restarted the 3 s";
    // Indexes of neither table, as a peer might send them past the server.
    const float left = CardAt(1)->countDown;
    Scene()->ChatMessage(-1, anna.client.LocalActorNumber());
    Scene()->ChatMessage(99, anna.client.LocalActorNumber());
    CardAt(1)->OnChat(-3);
    // The first index past the last text. Calling the card directly checks its own limits, apart
    // from those on the way through the scene.
    CardAt(1)->OnChat(a + static_cast<int>(UIPlayerInformationList::ChatTexts().size()));
    // No frame runs between reading the countdown and this check, so exact equality holds unless
    // one of the calls restarted it.
    EXPECT_EQ(CardAt(1)->countDown, left);
    Seconds(0.6f);
    EXPECT_FALSE(Bubble(1));
}

TEST_F(PlayerCardsTest, ThePaletteIgnoresTheReleaseThatOpenedItAndSendsTheChatToTheRoom) {
    OpenRandom();
    JoinPeer("Anna", 5, 0, 0);
    UIPopUpChat* chat = UIPopUpChat::Instance();
    ASSERT_TRUE(chat);
    ASSERT_TRUE(ui->Click(ChatPath() + "/ButtonChat"));
    Frames();
    EXPECT_TRUE(chat->popUpChat->activeSelf()) << "the release of the opening tap does not close it";
    EXPECT_TRUE(chat->isShowPopUp);
    // A tap away from the palette. The opening release has been let through by now, so this one
    // has to close it.
    ui->ClickAt({540, 1900});
    Frames();
    EXPECT_FALSE(chat->popUpChat->activeSelf()) << "the next release does";
    ASSERT_TRUE(ui->Click(ChatPath() + "/ButtonChat"));
    Frames();
    const int a = static_cast<int>(UIPlayerInformationList::ChatAnimations().size());
    // The buttons are numbered like the shared index, so a + 1 is the second text, the good luck
    // one.
    ASSERT_TRUE(ui->Click(ChatPath() + "/PopUpChat/Chat" + std::to_string(a + 1)));
    Seconds(0.1f);
    EXPECT_FALSE(chat->popUpChat->activeSelf());
    ASSERT_TRUE(Bubble(0)) << "the sender's own card shows it at once";
    EXPECT_EQ(CardAt(0)->txtChat->text, ScriptLocalization::Get("CHAT_GOOD_LUCK"));
}

TEST_F(PlayerCardsTest, ABotMatchKeepsThePlayerOnCardZeroAndShowsTheBotsThenEmptyCards) {
    OpenRandom();
    ASSERT_EQ(CardAt(0)->txtName->text, "You");
    // Nobody joins, so once the waiting time has run out the scene fills the match with bots. The
    // extra half second keeps the check clear of the exact moment.
    Seconds(Scene()->TimeToCreateBot + 0.5f);
    ASSERT_TRUE(OnlineSceneController::isFakeBot);
    const auto& bots = OnlineSceneController::BotList;
    EXPECT_EQ(CardAt(0)->txtName->text, "You") << "drawn when the room was joined";
    for (size_t i = 0; i < bots.size(); ++i) {
        // Card 0 belongs to the player, so bot i sits on card i + 1. The loops go by the size of
        // the list and do not assume how many bots were made.
        EXPECT_EQ(CardAt(i + 1)->txtName->text, bots[i]->Name);
        EXPECT_EQ(CardAt(i + 1)->txtWin->text, std::to_string(bots[i]->Win));
    }
    for (size_t i = bots.size() + 1; i < 4; ++i) EXPECT_EQ(CardAt(i)->txtName->text, "");
    // The in-game cards: the player, then each bot with its score and out mark.
    eng::GameObject* hud = eng::GameObject::Create("Hud");
    // The cards are laid out under this object, so it gets a rect transform like a UI parent. No
    // game scene has to be loaded.
    eng::RectTransform::Of(hud);
    auto cards = UIPlayerInformationInGame::MakeCards(hud);
    ASSERT_EQ(cards.size(), bots.size() + 1);
    // The target is put below the coming score, so 9 against 5 marks the bot as out.
    bots[0]->TargetScore = 5;
    bots[0]->SetScore(9);
    // The player's score and out mark are handed in, while those of the bots come from the bot
    // list.
    UIPlayerInformationInGame::UpdateCards(cards, 42, true);
    auto* me = cards[0]->GetComponent<UIPlayerInformationInGame>();
    auto* first = cards[1]->GetComponent<UIPlayerInformationInGame>();
    EXPECT_EQ(me->txtScore->text, "42");
    EXPECT_TRUE(me->playerDie->activeSelf());
    // No social picture: the same guest picture as on card 0 of the waiting room.
    EXPECT_EQ(me->imgAvatar->sprite, CardAt(0)->avatar->sprite);
    EXPECT_EQ(first->ID, bots[0]->ID);
    EXPECT_EQ(first->txtScore->text, "9");
    EXPECT_TRUE(first->playerDie->activeSelf());
    // This is the second bot, which was left unchanged, so one bot's out mark must not spread to
    // the others. The check needs a match with at least two bots.
    EXPECT_FALSE(cards[2]->GetComponent<UIPlayerInformationInGame>()->playerDie->activeSelf());
}

}  // namespace
