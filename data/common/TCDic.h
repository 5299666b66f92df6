#pragma once

// Lookups in the dictionaries of shared records (catalogues, selections).
class TCDic {
public:
    TCDic() = delete;

    // The value stored under `key`, or a default (null) value when there is none.
    template <class Dic>
    static typename Dic::mapped_type Find(const Dic& dic, const typename Dic::key_type& key) {
        const auto it = dic.find(key);
        return it == dic.end() ? typename Dic::mapped_type() : it->second;
    }
};
