/*
 * Converts vectors and id-keyed maps of TeskJsonSerial records to JSON arrays and back. The Holder
 * specializations hide whether an element is stored by value, in a smart pointer or as a raw
 * pointer, so the helpers work with the record itself. Writing goes through AppendJson, which
 * calls ToJson on the record. Reading goes through ReadOne, which creates a record and calls
 * FromJson, and elements that fail to read are dropped.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/json/TeskJson.h"
#include "framework/json/TeskJsonSerial.h"

// The collection helpers of TeskJsonSerial.

template <class Elem>
struct TeskJsonSerial::Holder {
    using Record = Elem;
    static Elem Make() { return Elem(); }
    static const Record* Get(const Elem& e) { return &e; }
    static Record& Ref(Elem& e) { return e; }
};
// Make allocates the record first, because a default shared_ptr is null and Ref dereferences
// without a check. Get may return null, which AppendJson tests.
template <class R>
struct TeskJsonSerial::Holder<std::shared_ptr<R>> {
    using Record = R;
    static std::shared_ptr<R> Make() { return std::make_shared<R>(); }
    static const R* Get(const std::shared_ptr<R>& e) { return e.get(); }
    static R& Ref(std::shared_ptr<R>& e) { return *e; }
};
template <class R, class D>
struct TeskJsonSerial::Holder<std::unique_ptr<R, D>> {
    using Record = R;
    static std::unique_ptr<R, D> Make() { return std::unique_ptr<R, D>(new R()); }
    static const R* Get(const std::unique_ptr<R, D>& e) { return e.get(); }
    static R& Ref(std::unique_ptr<R, D>& e) { return *e; }
};
// Raw pointers can be written but not read back: without Make and Ref, using ReadOne on them does
// not compile, so no ownership question arises.
template <class R>
struct TeskJsonSerial::Holder<R*> {
    using Record = R;
    static const R* Get(R* e) { return e; }
};

// A null element adds nothing, so the array can be shorter than the container it came from.
template <class Elem>
void TeskJsonSerial::AppendJson(JsonNode& array, const Elem& elem) {
    using H = Holder<std::remove_cv_t<Elem>>;
    static_assert(std::is_base_of_v<TeskJsonSerial, std::remove_cv_t<typename H::Record>>,
                  "elements must derive from TeskJsonSerial");
    if (const auto* record = H::Get(elem)) array.push_back(record->ToJson());
}

// Overwrites `out` with a fresh record before filling it, so old contents never mix in. On false,
// `out` still holds that possibly half-filled record and the caller must discard it.
template <class Elem>
bool TeskJsonSerial::ReadOne(const JsonNode& element, const TeskJsonContext* additionData, Elem& out) {
    using H = Holder<Elem>;
    static_assert(std::is_base_of_v<TeskJsonSerial, typename H::Record>,
                  "elements must derive from TeskJsonSerial");
    static_assert(std::is_default_constructible_v<typename H::Record>,
                  "records read from JSON must be constructible without arguments");
    out = H::Make();
    return H::Ref(out).FromJson(element, additionData);
}

template <class Elem>
uint32_t TeskJsonSerial::IdOf(Elem& elem) {
    return Holder<Elem>::Ref(elem).GetId();
}

template <class List>
JsonNode TeskJsonSerial::ListToJson(const List& datas) {
    JsonNode array = JsonNode::array();
    for (const auto& elem : datas) AppendJson(array, elem);
    return array;
}

template <class Elem, class Alloc>
void TeskJsonSerial::JsonToList(const JsonNode& node, const TeskJsonContext* additionData,
                                std::vector<Elem, Alloc>& datas) {
    // Cleared before the array check, so a node of another kind leaves an empty list rather than
    // the old one.
    datas.clear();
    if (!node.is_array()) return;
    for (const auto& element : node) {
        Elem record;
        if (ReadOne(element, additionData, record)) datas.push_back(std::move(record));
    }
}

// Keys are not written. JsonToDic rebuilds them from GetId, so a map survives the round trip only
// if each key equals its record's id.
template <class Dic>
JsonNode TeskJsonSerial::DicToJson(const Dic& dataDic) {
    JsonNode array = JsonNode::array();
    for (const auto& entry : dataDic) AppendJson(array, entry.second);
    return array;
}

template <class Dic>
void TeskJsonSerial::JsonToDic(const JsonNode& node, const TeskJsonContext* additionData, Dic& dataDic) {
    static_assert(std::is_convertible_v<uint32_t, typename Dic::key_type>,
                  "dictionaries are keyed by uint32");
    dataDic.clear();
    if (!node.is_array()) return;
    for (const auto& element : node) {
        typename Dic::mapped_type record;
        if (!ReadOne(element, additionData, record)) continue;
        // The id is taken before the move, since a moved-from smart pointer would be null.
        const uint32_t id = IdOf(record);
        // With duplicate ids the later element wins: two records with id 7 leave only the second.
        dataDic.insert_or_assign(id, std::move(record));
    }
}
