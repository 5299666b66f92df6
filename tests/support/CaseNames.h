#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

// Names for value-parameterised cases. GoogleTest accepts letters, digits
// and '_' only, and each name of a suite must be unique.

// `text` with every run of other characters turned into one '_' (trimmed),
// followed by "_<index>" so that cases with the same text stay distinct;
// "Case<index>" when nothing of the text is left.
inline std::string CaseLabel(std::string_view text, size_t index) {
    std::string label;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            label.push_back(c);
        } else if (!label.empty() && label.back() != '_') {
            label.push_back('_');
        }
    }
    while (!label.empty() && label.back() == '_') label.pop_back();
    if (label.empty()) return "Case" + std::to_string(index);
    return label + "_" + std::to_string(index);
}

// A name generator labelling each case by `describe(param)`.
template <class Describe>
auto LabelledBy(Describe describe) {
    return [describe](const auto& info) { return CaseLabel(describe(info.param), info.index); };
}
