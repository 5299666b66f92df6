/*
 * Converts the log settings from and to a JSON object, using the same four member names in both
 * directions.
 */
#include "framework/log/TeskLogInfo.h"

#include "framework/json/TeskJson.h"

TeskLogInfo TeskLogInfo::CreateFromJson(const JsonNode& node) {
    TeskLogInfo info;
    // Passing the fresh object's own value as the fallback keeps this default in the class
    // definition.
    info.dirPath = TeskJson::GetString(node, "dirPath", info.dirPath);
    info.logFlag = TeskJson::GetInt(node, "logFlag", info.logFlag);
    info.isAppend = TeskJson::GetBoolInt(node, "isAppend");
    info.newFileIntv = TeskJson::GetInt(node, "newFileIntv", info.newFileIntv);
    return info;
}

JsonNode TeskLogInfo::ToJson() const {
    JsonNode node = JsonNode::object();
    node["dirPath"] = dirPath;
    node["logFlag"] = logFlag;
    node["isAppend"] = isAppend ? 1 : 0;
    node["newFileIntv"] = newFileIntv;
    return node;
}
