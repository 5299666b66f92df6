#pragma once

#include <string>
#include <vector>

class TeskByte;
class TeskByteList;

// A format text with placeholders and the texts that fill them, as sent by
// the servers.
class TeskStrFormat {
public:
    std::string _format;
    std::vector<std::string> _params;

    // string format, int32 parameter count, then each parameter as a string.
    void WriteToByteList(TeskByteList& byteList) const;
    // Reads the same layout sequentially. A negative count gives no
    // parameters; a count beyond what the buffer can hold throws.
    static TeskStrFormat CreateFromByteData(TeskByte& data);

    bool operator==(const TeskStrFormat&) const = default;
};
