#pragma once

#include "data/common/TCHMsgId.h"
#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByteList.h"

// A host message under construction: its id byte is written.
inline TeskByteList StartHostMessage(TCHMsgId id) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    return list;
}

// A host message: its id byte, then each of `values` in the byte encoding.
template <class... Values>
ByteArray ComposeHostMessage(TCHMsgId id, const Values&... values) {
    TeskByteList list = StartHostMessage(id);
    (list.Write(values), ...);
    return list.GetBytes();
}
