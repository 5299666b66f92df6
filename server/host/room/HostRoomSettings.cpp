/*
 * Supplies the fallback model table: p1 and p2 differ in types 1 to 6 and share 7 and 8.
 */
#include "server/host/room/HostRoomSettings.h"

JsonNode HostRoomSettings::BuiltInDefaultModels() {
    return TeskJson::Parse(
        R"({"p1":{"model":{"1":"1001","2":"1002","3":"1003","4":"1004","5":"1005","6":"1006","7":"1021","8":"1031"}},)"
        R"("p2":{"model":{"1":"1011","2":"1012","3":"1013","4":"1014","5":"1015","6":"1016","7":"1021","8":"1031"}}})");
}
