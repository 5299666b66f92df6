#pragma once

#include <map>
#include <memory>
#include <string>

#include "data/common/TCDic.h"
#include "data/items/ItemEnums.h"
#include "data/items/ModelItem.h"
#include "data/player/ChaStats.h"

// What the board shows for one side: name, statistics, and the catalogue's
// model item chosen for each kind of piece, the board and the move markers.
class ClientPlayPlayerData {
public:
    std::string _name;
    ChaStats _stats;
    std::map<ModelItemType, std::shared_ptr<const ModelItem>> _modelDic;

    // The model of a kind, or null.
    std::shared_ptr<const ModelItem> GetModel(ModelItemType type) const {
        return TCDic::Find(_modelDic, type);
    }
};
