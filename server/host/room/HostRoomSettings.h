#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/json/TeskJson.h"

// The host's constants; every one is a setting with the documented default.
struct HostRoomSettings {
    int32_t readinessGapMs = 1000;
    int32_t firstTurnWaitMs = 10000;
    int32_t timeUpGraceMs = 300;
    int32_t loadTimeoutMs = 30000;
    int32_t returnWaitBeforePlayMs = 30000;
    int32_t waitClaimMs = 30000;
    int32_t autoLeaveMs = 60000;
    int32_t roomCloseAfterEndMs = 10 * 60 * 1000;
    // After a cancel the members leave on their own; what is left then goes.
    int32_t cancelledRoomCloseMs = 10000;
    int32_t computerMinThinkMs = 500;
    int32_t computerMaxThinkMs = 1500;
    // 1 = the one-ply ThaiChessAI; 2..8 = the searching levels.
    int32_t computerLevel = 1;
    int32_t maxViewers = 50;
    // 0 = a seed from the operating system; tests fix it.
    uint64_t seed = 0;
    // "Text/RudeWord".
    std::vector<std::string> refusedWords;
    // "Text/DefMatchConfig": {"p1":{"model":{"1":"1001",...}},"p2":{...}}.
    JsonNode defaultModels;
    // The model type (1..8) of an item id, 0 when it is none; without a
    // catalogue every slot takes the side's default.
    std::function<int32_t(uint32_t itemId)> modelTypeOfItem;

    // The packaged defaults when no file is given.
    static JsonNode BuiltInDefaultModels();
};
