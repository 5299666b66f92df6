/*
 * Builds message bodies that begin with the message id as one byte, followed by the fields in the
 * order they are written.
 */
#include "home/scene/HomeMessages.h"

#include "framework/encoding/TeskByteList.h"

namespace {

TeskByteList Start(TCMMsgId id) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    return list;
}

}  // namespace

ByteArray HomeMessages::IdRequest(TCMMsgId id, uint32_t value) {
    TeskByteList list = Start(id);
    list.Write(value);
    return list.GetBytes();
}

ByteArray HomeMessages::UseItem(uint32_t itemId, const JsonNode& data) {
    TeskByteList list = Start(TCMMsgId::USE_ITEM);
    list.Write(itemId);
    // Data that is not a JSON object is replaced by an empty object.
    list.Write(TeskJson::ToText(data.is_object() ? data : JsonNode::object()));
    return list.GetBytes();
}
