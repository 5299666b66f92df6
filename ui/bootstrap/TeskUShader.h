#pragma once

// Ids of the model material properties, resolved once by Init.
class TeskUShader {
public:
    static inline int _mainTexId = 0;
    static inline int _detailTexId = 0;
    static inline int _metallicId = 0;
    static inline int _glossinessId = 0;

    static void Init();
};
