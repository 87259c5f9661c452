/*
 * Holds the names under which usage events are reported, as constant strings, and offers the whole
 * set as one array of pointers for code that has to walk through it. A constant and its text are
 * separate things: code refers to the constant, while reports show the text. Adding a name
 * therefore takes two steps here, the constant itself and its entry in the array, whose size is
 * written out by hand. The ten interstitial, rewarded video and banner click texts also stand as
 * EV_ constants in AdsController, so a change to one of them has to be made in both places.
 */
#pragma once
// The names of the usage events the game reports (the value of each is what the services receive).
#include <array>
#include <string>

namespace Velmoor::Tambrel {

// Used through its static members alone, so no object of it is needed. The strings are inline,
// which gives each a single address across the program; that is what lets All() hand out pointers
// that stay the same whichever source file asks.
struct AnalyticsEventID {
    static inline const std::string VIEW_ADS_INTERSTITIAL_NO_NETWORK = "view_ads_interstitial_no_network";
    static inline const std::string VIEW_ADS_INTERSTITIAL_SHOW = "view_ads_interstitial_show";
    static inline const std::string VIEW_ADS_INTERSTITIAL_SUCCESS = "view_ads_interstitial_success";
    static inline const std::string VIEW_ADS_INTERSTITIAL_CLICK = "view_ads_interstitial_click";
    static inline const std::string VIEW_ADS_INTERSTITIAL_FAILED = "view_ads_interstitial_failed";
    static inline const std::string VIEW_ADS_REWARDED_VIDEO_REQUEST = "view_ads_rewarded_video_request";
    static inline const std::string VIEW_ADS_REWARDED_VIDEO_SHOW = "view_ads_rewarded_video_show";
    static inline const std::string VIEW_ADS_REWARDED_VIDEO_SUCCESS = "view_ads_rewarded_video_success";
    static inline const std::string VIEW_ADS_REWARDED_VIDEO_FAILED = "view_ads_rewarded_video_failed";
    // The texts from here to view_ads_to_unlock_song share the prefix view_ads_to_, and so do two
    // further down, for the minigame and the event gift. A filter on that prefix picks up ten
    // events, and leaves out the interstitial, rewarded video and banner ones, which begin only
    // with view_ads_.
    static inline const std::string VIEW_ADS_TO_CONTINUE = "view_ads_to_continue";
    static inline const std::string VIEW_ADS_TO_SPIN = "view_ads_to_spin";
    static inline const std::string VIEW_ADS_TO_REWARD = "view_ads_to_reward";
    static inline const std::string VIEW_ADS_TO_REWARD_HOME = "view_ads_to_reward_home";
    static inline const std::string VIEW_ADS_TO_DOUBLE_GAMEOVER = "view_ads_to_double_gameover";
    static inline const std::string VIEW_ADS_TO_TRIAL_SONG = "view_ads_to_trial_song";
    static inline const std::string VIEW_ADS_TO_TRIAL_SONG_GAMERESULT = "view_ads_to_trial_song_gameresult";
    static inline const std::string VIEW_ADS_TO_UNLOCK_SONG = "view_ads_to_unlock_song";
    static inline const std::string VIEW_ADS_BANNER_CLICK = "view_ads_banner_click";
    static inline const std::string DEFAULT_THEMES_INGAME = "default_themes_ingame";
    static inline const std::string LOAD_GAME_COMPLETED = "load_game_completed";
    static inline const std::string CHANGE_THEMES_HOME = "change_themes_home";
    static inline const std::string CHANGE_THEMES_IN_GAME = "change_themes_in_game";
    static inline const std::string PLAY_SONG = "play_song";
    static inline const std::string END_SONG = "end_song";
    static inline const std::string PLAY_SONG_MP3 = "play_song_mp3";
    static inline const std::string DOWNLOAD_SONG = "download_song";
    static inline const std::string PLAY_SONG_UPLOAD = "play_song_upload";
    static inline const std::string PLAY_ONLINE = "play_online";
    static inline const std::string BUY_TO_CONTINUE = "buy_to_continue";
    static inline const std::string DOWNLOAD_FILE_FAILED = "download_file_failed";
    static inline const std::string PLAY_MINIGAME_2048 = "play_minigame_2048";
    static inline const std::string VIEW_ADS_TO_CONTINUE_MINIGAME = "view_ads_to_continue_minigame";
    static inline const std::string VIEW_ADS_TO_TAKE_EVENT_GIFT = "view_ads_to_take_event_gift";
    static inline const std::string PLAY_ENDLESS_MODE = "play_endless_mode";
    static inline const std::string OPEN_HOME_MINIGAME_BANNER = "open_home_minigame_banner";
    static inline const std::string MINIGAME_PLAY_GAME_MENU = "minigame_play_game_menu";
    static inline const std::string MINIGAME_RESTART_GAME = "minigame_restart_game";
    static inline const std::string MINIGAME_REPLAY_GAME = "minigame_replay_game";
    static inline const std::string USER_ANSWERS_CONSENT_ADS = "user_anser_consent_ads";
    // The text carries the word song, which the constant lacks, so look for
    // first_time_play_song_id in reports.
    static inline const std::string FIRST_TIME_PLAY_ID = "first_time_play_song_id";
    static inline const std::string RATE_US_SHOW = "rate_us_show";
    static inline const std::string RATE_US_RATE = "rate_us_rate";
    static inline const std::string RATE_US_CLOSE = "rate_us_close";
    static inline const std::string RATE_US_REVIEW = "rate_us_review";
    static inline const std::string RATE_US_CLOSE_REVIEW = "rate_us_close_review";
    static inline const std::string WHEEL_FORTUNE_SHOW = "wheel_fortune_show";
    static inline const std::string WHEEL_FORTUNE_AUTO_SHOW = "wheel_fortune_auto_show";
    static inline const std::string WHEEL_FORTUNE_CLOSE = "wheel_fortune_close";
    static inline const std::string WHEEL_FORTUNE_FREE_SPIN = "wheel_fortune_free_spin";

    // Every name above, in order.
    static const std::array<const std::string*, 49>& All() {
        // Built once, on the first call, and constant from then on. The size has to match the
        // list: sixteen rows of three and a last row of one make 49. One entry too many does not
        // compile, but raising the size to 50 without adding an entry does, and leaves a null
        // pointer at the end for a caller to trip over. The entries follow the order of the
        // declarations.
        static const std::array<const std::string*, 49> all{
            &VIEW_ADS_INTERSTITIAL_NO_NETWORK, &VIEW_ADS_INTERSTITIAL_SHOW, &VIEW_ADS_INTERSTITIAL_SUCCESS,
            &VIEW_ADS_INTERSTITIAL_CLICK, &VIEW_ADS_INTERSTITIAL_FAILED, &VIEW_ADS_REWARDED_VIDEO_REQUEST,
            &VIEW_ADS_REWARDED_VIDEO_SHOW, &VIEW_ADS_REWARDED_VIDEO_SUCCESS, &VIEW_ADS_REWARDED_VIDEO_FAILED,
            &VIEW_ADS_TO_CONTINUE, &VIEW_ADS_TO_SPIN, &VIEW_ADS_TO_REWARD,
            &VIEW_ADS_TO_REWARD_HOME, &VIEW_ADS_TO_DOUBLE_GAMEOVER, &VIEW_ADS_TO_TRIAL_SONG,
            &VIEW_ADS_TO_TRIAL_SONG_GAMERESULT, &VIEW_ADS_TO_UNLOCK_SONG, &VIEW_ADS_BANNER_CLICK,
            &DEFAULT_THEMES_INGAME, &LOAD_GAME_COMPLETED, &CHANGE_THEMES_HOME,
            &CHANGE_THEMES_IN_GAME, &PLAY_SONG, &END_SONG,
            &PLAY_SONG_MP3, &DOWNLOAD_SONG, &PLAY_SONG_UPLOAD,
            &PLAY_ONLINE, &BUY_TO_CONTINUE, &DOWNLOAD_FILE_FAILED,
            &PLAY_MINIGAME_2048, &VIEW_ADS_TO_CONTINUE_MINIGAME, &VIEW_ADS_TO_TAKE_EVENT_GIFT,
            &PLAY_ENDLESS_MODE, &OPEN_HOME_MINIGAME_BANNER, &MINIGAME_PLAY_GAME_MENU,
            &MINIGAME_RESTART_GAME, &MINIGAME_REPLAY_GAME, &USER_ANSWERS_CONSENT_ADS,
            &FIRST_TIME_PLAY_ID, &RATE_US_SHOW, &RATE_US_RATE,
            &RATE_US_CLOSE, &RATE_US_REVIEW, &RATE_US_CLOSE_REVIEW,
            &WHEEL_FORTUNE_SHOW, &WHEEL_FORTUNE_AUTO_SHOW, &WHEEL_FORTUNE_CLOSE,
            &WHEEL_FORTUNE_FREE_SPIN,
        };
        // The reference stays valid until the program ends, so callers may keep it, and the
        // strings behind the pointers are not copied.
        return all;
    }
};

}  // namespace Velmoor::Tambrel
