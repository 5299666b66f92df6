/*
 * Finds pieces by scanning a flat list; a null result means either an unknown id or one stored
 * with a null piece.
 */
#include "rules/ChessDataDic.h"

void ChessDataDic::Set(uint32_t id, ChessData* chessData) {
    for (Entry& entry : _entries) {
        if (entry.first == id) {
            entry.second = chessData;
            return;
        }
    }
    _entries.emplace_back(id, chessData);
}

ChessData* ChessDataDic::Find(uint32_t id) const {
    for (const Entry& entry : _entries) {
        if (entry.first == id) return entry.second;
    }
    return nullptr;
}
