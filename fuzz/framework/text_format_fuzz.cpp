// TeskText's placeholder formatter on any format and values: the format is
// the input up to the first NUL byte, the values come from the rest. It never
// throws, and a format without braces comes back unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "framework/lang/TeskText.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Null when the input has no NUL byte; the whole input is then the format and no values
    // follow.
    const uint8_t* separator = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t formatSize = separator ? static_cast<size_t>(separator - data) : size;
    const std::string_view format(reinterpret_cast<const char*>(data), formatSize);
    // Skips the separator itself. For "{0}", a NUL and two more bytes, size is 6, formatSize 3 and
    // restAt 4, which leaves two bytes for values. Without a NUL, restAt equals size and the
    // provider starts empty.
    const size_t restAt = separator ? formatSize + 1 : size;
    FuzzedDataProvider values(data + restAt, size - restAt);

    std::vector<TeskTextArg> args;
    // Each pass uses at least the byte that picks the type, and twelve values end the loop early.
    // If that byte was the last one, the integer cases get their type's minimum and the bool case
    // gets false.
    while (values.remaining_bytes() > 0 && args.size() < 12) {
        switch (values.ConsumeIntegralInRange(0, 6)) {
            case 0:
                args.emplace_back(values.ConsumeIntegral<int64_t>());
                break;
            case 1:
                args.emplace_back(values.ConsumeIntegral<uint64_t>());
                break;
            case 2:
                // The provider makes finite numbers only, so neither this case nor the double one
                // passes NaN or infinity.
                args.emplace_back(values.ConsumeFloatingPoint<float>());
                break;
            case 3:
                args.emplace_back(values.ConsumeFloatingPoint<double>());
                break;
            case 4:
                args.emplace_back(values.ConsumeIntegral<int32_t>());
                break;
            case 5:
                args.emplace_back(values.ConsumeBool());
                break;
            default:
                // Up to 32 characters of any value, so an inserted text can itself contain braces
                // or NUL bytes.
                args.emplace_back(values.ConsumeRandomLengthString(32));
                break;
        }
    }
    const std::string formatted = TeskText::FormatList(format, args);
    // Holds however many values were passed, since nothing in such a format refers to them. With a
    // brace present, the formatter is only required not to throw.
    if (format.find_first_of("{}") == std::string_view::npos)
        FUZZ_CHECK(formatted == format, "a text without placeholders stays as it is");
    return 0;
}
