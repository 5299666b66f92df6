#pragma once

namespace platform {

// Keyboard keys. Escape is also the Android back key.
enum class KeyCode {
    None,
    Tab,
    Return,
    Escape,
    Space,
    Backspace,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count,
};

// The digit key 0..9; KeyCode::None for other values.
constexpr KeyCode DigitKey(int digit) {
    return digit >= 0 && digit <= 9 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + digit)
                                    : KeyCode::None;
}
// The letter key 'A'..'Z' (either case); KeyCode::None for other characters.
constexpr KeyCode LetterKey(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z'
               ? static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (letter - 'A'))
               : KeyCode::None;
}

}  // namespace platform
