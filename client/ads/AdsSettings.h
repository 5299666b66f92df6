#pragma once

#include <string_view>

#include "framework/app/RuntimePlatform.h"

// Identities this game uses with the two advertising networks, per platform.
// The Google test unit ids are the ones Google publishes for test requests.
struct GgAdUnitIds {
    std::string_view appId;
    std::string_view reward;
    std::string_view istVideo;
    std::string_view istImage;
};

namespace AdsSettings {

inline constexpr GgAdUnitIds kGgAndroid{
    "ca-app-pub-7215308841620954~4407281935", "ca-app-pub-7215308841620954/6218630143",
    "ca-app-pub-7215308841620954/2841734902", "ca-app-pub-7215308841620954/9528573276"};
inline constexpr GgAdUnitIds kGgIos{
    "ca-app-pub-7215308841620954~8730169542", "ca-app-pub-7215308841620954/3371827465",
    "ca-app-pub-7215308841620954/1903641287", "ca-app-pub-7215308841620954/7762508311"};
inline constexpr GgAdUnitIds kGgTestAndroid{
    "ca-app-pub-3940256099942544~3347511713", "ca-app-pub-3940256099942544/5224354917",
    "ca-app-pub-3940256099942544/8691691433", "ca-app-pub-3940256099942544/1033173712"};
inline constexpr GgAdUnitIds kGgTestIos{
    "ca-app-pub-3940256099942544~1458002511", "ca-app-pub-3940256099942544/1712485313",
    "ca-app-pub-3940256099942544/5135589807", "ca-app-pub-3940256099942544/4411468910"};

inline constexpr std::string_view kAdNetGameIdIphone = "3417254";
inline constexpr std::string_view kAdNetGameIdOther = "3417255";
inline constexpr std::string_view kAdNetVideoPlacement = "video";
inline constexpr std::string_view kAdNetRewardPlacement = "rewardedVideo";

// The Google identities of a platform; null where Google is not used.
constexpr const GgAdUnitIds* GgIdsFor(RuntimePlatform platform, bool isTest) {
    if (platform == RuntimePlatform::Android) return isTest ? &kGgTestAndroid : &kGgAndroid;
    if (platform == RuntimePlatform::IPhonePlayer) return isTest ? &kGgTestIos : &kGgIos;
    return nullptr;
}

constexpr std::string_view AdNetGameIdFor(RuntimePlatform platform) {
    return platform == RuntimePlatform::IPhonePlayer ? kAdNetGameIdIphone : kAdNetGameIdOther;
}

}  // namespace AdsSettings
