#pragma once

#include <cstdint>

// State of the master connection.
enum class ConnectState : int32_t { None = 0, Connecting = 1, Connected = 2, Error = 3 };

// Which server-wide state changed (the client raises DownTime and SrvMsg).
enum class ServerUpdateType : int32_t { None = 0, Day = 1, DownTime = 2, SrvMsg = 3 };

// Outcome of an operation.
enum class TeskResult : int32_t { None = 0, Ok = 1, Error = 2 };

// Which room list the lobby shows.
enum class GameRoomTab : int32_t { None = 0, Public = 1, Private = 2 };

enum class TeskAdType : int32_t { None = 0, Image = 1, Video = 2, Reward = 3 };

// The advertisement that was shown (byte on the wire).
enum class TeskAdId : int32_t {
    None = 0,
    AdNetVideo = 1,
    AdNetReward = 2,
    GgIstImage = 3,
    GgIstVideo = 4,
    GgReward = 5
};

// PYER_ACTION's action.
enum class PlayerAction : int32_t { None = 0, ViewAd = 1 };

// Codes the native Android side sends as decimal text.
enum class TeskAndroidMsgId : int32_t { None = 0, StartBg = 1, StopBg = 2, RunOnUiThread = 3 };
