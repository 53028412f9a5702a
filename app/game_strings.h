// The string constants several scenes share: the dog names, the notification names and the
// tool names by tool number.
#pragma once

#include <array>

/// The six dogs, in the order the hub shows them; each is also the store key of its levels.
inline constexpr std::array<const char*, 6> kDogNames = {"Bruce", "Buck",  "Cara",
                                                         "Kuby",  "Molly", "Yomi"};

// notifications posted and observed through the notification centre
inline constexpr const char* kNotificationUpdateMedalCount = "updatemedalcount";
inline constexpr const char* kNotificationChoosePanel = "choosepanel";
inline constexpr const char* kNotificationBloodCheckOver = "bloodcheckover";
inline constexpr const char* kNotificationTouchBegan = "touchbegan";
inline constexpr const char* kNotificationTouchEnd = "touchend";

/// Tool names by tool number (0 "dogFood" ... 30 "hairdyer").
inline constexpr std::array<const char*, 31> kToolNames = {
    "dogFood",     "shaver",       "lens",        "radio",     "nailClip",     "fruitbasket",
    "fruitFood",   "Vitamin",      "Thermo",      "Counplant", "Ultrasonic",   "ECG",
    "SYN",         "BloodLetting", "Transfusion", "Sponge",    "Disinfectant", "Ingector",
    "Screwdriver", "unguent",      "towel",       "comb",      "spoon",        "bottle",
    "injector",    "cloth",        "soap",        "cream",     "shower",       "brush",
    "hairdyer"};
