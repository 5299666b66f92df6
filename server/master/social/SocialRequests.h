#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The friends requests a client sends, and their readers. Each reader takes
// the payload after the id byte and gives none when it is truncated or a
// length runs past the bytes left; it never throws.
namespace SocialRequests {

// CHA_RELA_ADD_NAME_REQ: the other player's name, the relation asked for.
struct AddByName {
    std::string name;
    int32_t relation = 0;
};

// CHA_RELA_ADD_RESP: the answer (TeskSelect) to a request from `requesterId`.
struct AddAnswer {
    uint8_t select = 0;
    uint32_t requesterId = 0;
};

// CHA_RELA_REMOVE_REQ: the other player's id, the relation being removed.
struct Remove {
    uint32_t otherId = 0;
    int32_t relation = 0;
};

std::optional<AddByName> ReadAddByName(std::span<const uint8_t> payload);
std::optional<AddAnswer> ReadAddAnswer(std::span<const uint8_t> payload);
std::optional<Remove> ReadRemove(std::span<const uint8_t> payload);

}  // namespace SocialRequests
