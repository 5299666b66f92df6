#pragma once

#include <functional>

// Context handed to TeskJsonSerial::FromJson so that a record can resolve
// references while it is read (for example item ids looked up in a dictionary
// of items). The context is borrowed for the duration of the call only.
//
// Wrap any object with TeskJsonRef and read it back with TeskJsonContext::Get:
//
//     TeskJsonRef<ItemDic> ctx(items);
//     TeskJsonSerial::JsonToList(node, &ctx, records);
//     ...
//     bool Record::FromJson(const JsonNode& node, const TeskJsonContext* additional) {
//         const ItemDic* items = TeskJsonContext::Get<ItemDic>(additional);  // nullptr if absent
//
// A record may also derive its own context class from TeskJsonContext and
// dynamic_cast to it.
class TeskJsonContext {
public:
    virtual ~TeskJsonContext() = default;

    // The object wrapped by a TeskJsonRef<T>, or nullptr when `context` is null
    // or wraps something else.
    template <class T>
    static const T* Get(const TeskJsonContext* context);
};

template <class T>
class TeskJsonRef final : public TeskJsonContext {
public:
    explicit TeskJsonRef(const T& value) : _value(value) {}
    const T& Value() const { return _value.get(); }

private:
    std::reference_wrapper<const T> _value;
};

template <class T>
const T* TeskJsonContext::Get(const TeskJsonContext* context) {
    auto* ref = dynamic_cast<const TeskJsonRef<T>*>(context);
    return ref ? &ref->Value() : nullptr;
}
