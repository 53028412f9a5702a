// BuildSettings: the values that differ from one build of the game to another (the more-games
// key, store links, ad unit identifiers, the photo-sharing id, the feedback address). They are
// read from a small key=value file shipped with the assets, and each can be overridden by an
// environment variable. Values are never written to the log.
#pragma once

#include <map>
#include <string>
#include <string_view>

class BuildSettings {
 public:
  /// The settings file, looked up through the asset search paths.
  static constexpr const char* kDefaultFile = "ConfigData/build_settings.txt";

  // the keys of the settings file
  static constexpr const char* kMoreGamesKey = "more_games_key";
  static constexpr const char* kStorePageLink = "store_page_link";
  static constexpr const char* kStoreSearchLink = "store_search_link";
  static constexpr const char* kDeveloperPageLink = "developer_page_link";
  static constexpr const char* kBannerAdUnit = "banner_ad_unit";
  static constexpr const char* kFullScreenAdUnit = "full_screen_ad_unit";
  static constexpr const char* kPhotoSharingId = "photo_sharing_id";
  static constexpr const char* kFeedbackAddress = "feedback_address";
  static constexpr const char* kSocialPageLink = "social_page_link";
  static constexpr const char* kParentsPageLink = "parents_page_link";

  /// The process-wide settings; the default file is read on first use unless `load` ran.
  static BuildSettings& shared();

  /// Reads a settings file, replacing the values read before. False, with one log line naming
  /// the file, when it cannot be read (the values are then empty unless overridden).
  bool load(const std::string& file = kDefaultFile);
  /// Reads key=value lines: blanks around keys and values are dropped, lines that are empty or
  /// start with "#" are skipped, other lines without "=" are logged by number (never their
  /// text). `name` names the source in log lines.
  void loadFromText(std::string_view text, const std::string& name);
  /// Forgets every value and marks the settings as not loaded (tests).
  void clear();

  /// The value of `key`: the environment variable WHELPWISE_<KEY IN UPPER CASE> when it is
  /// set, else the file's value, else "".
  std::string get(std::string_view key) const;
  /// The environment variable that overrides `key` ("more_games_key" -> WHELPWISE_MORE_GAMES_KEY).
  static std::string environmentName(std::string_view key);
  /// Whether a more-games key has its shape: 14 upper-case letters and digits.
  static bool isWellFormedMoreGamesKey(std::string_view key);

  // the settings the game names

  std::string moreGamesKey() const { return get(kMoreGamesKey); }
  std::string storePageLink() const { return get(kStorePageLink); }
  std::string storeSearchLink() const { return get(kStoreSearchLink); }
  std::string developerPageLink() const { return get(kDeveloperPageLink); }
  std::string bannerAdUnit() const { return get(kBannerAdUnit); }
  std::string fullScreenAdUnit() const { return get(kFullScreenAdUnit); }
  std::string photoSharingId() const { return get(kPhotoSharingId); }
  std::string feedbackAddress() const { return get(kFeedbackAddress); }
  std::string socialPageLink() const { return get(kSocialPageLink); }
  std::string parentsPageLink() const { return get(kParentsPageLink); }

 private:
  BuildSettings() = default;
  void loadIfNeeded() const;

  mutable bool isLoaded_ = false;
  std::map<std::string, std::string, std::less<>> values_;
};
