// TeskByte and TeskByteFunc over any payload, driven by a script of reads
// (the last input byte gives the script's length, the script stands at the
// front, the payload is the rest): every failure is a TeskByteError, a failed
// length-prefixed read leaves the read position where it was, and decoded
// texts are valid UTF-8 that encodes and decodes to itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskUtf8.h"
#include "support/FuzzCheck.h"

namespace {

// Must match the switch in RunOp: operations 0 to 18 have their own case and 19 falls to the
// default. Raising it without adding a case would only send more picks to the default.
constexpr int kOpCount = 20;
// GetBasicType is called only with kinds from this list, so a new kind stays untested until it is
// added here.
constexpr TeskValueKind kKinds[] = {
    TeskValueKind::Char,   TeskValueKind::String,  TeskValueKind::Bool,      TeskValueKind::SByte,
    TeskValueKind::Byte,   TeskValueKind::Short,   TeskValueKind::UShort,    TeskValueKind::Int,
    TeskValueKind::UInt,   TeskValueKind::Long,    TeskValueKind::ULong,     TeskValueKind::Float,
    TeskValueKind::Double, TeskValueKind::Vector3, TeskValueKind::ByteArray, TeskValueKind::IntList};

void CheckText(const std::string& text) {
    FUZZ_CHECK(TeskUtf8::IsValid(TeskUtf8::AsBytes(text)), "decoded text is valid UTF-8");
    const ByteArray encoded = TeskByteFunc::GetUTF8Bytes(text);
    // Receives the number of bytes the decoder used. Comparing it with the encoding's size catches
    // a decoder that returns the right text but reports the wrong length.
    int32_t read = 0;
    FUZZ_CHECK(TeskByteFunc::ReadUTF8String(encoded, 0, read) == text, "a decoded text round-trips");
    FUZZ_CHECK(read == static_cast<int32_t>(encoded.size()), "the whole encoding is read");
}

// A length-prefixed read either succeeds or leaves the position alone.
template <class Read>
void LengthPrefixed(TeskByte& reader, Read read) {
    const int32_t before = reader.StartPointer();
    try {
        // For the text operations the callback also runs CheckText, so a TeskByteError raised
        // while re-decoding the text lands in the same handler as a failed read.
        read();
    } catch (const TeskByteError&) {
        FUZZ_CHECK(reader.StartPointer() == before, "a failed length-prefixed read keeps the position");
        // Rethrown so that the entry point treats it like any other failed operation and goes on
        // with the script.
        throw;
    }
}

// Runs one scripted operation. Values without a rule of their own are dropped, since the read only
// has to succeed or throw TeskByteError. Operations that need arguments draw them from the script,
// so they use up more of it than the operation number alone.
void RunOp(int op, FuzzedDataProvider& script, TeskByte& reader) {
    switch (op) {
        case 0:
            (void)reader.ReadByte();
            break;
        case 1:
            (void)reader.ReadShort();
            break;
        case 2:
            (void)reader.ReadUShort();
            break;
        case 3:
            (void)reader.ReadInt();
            break;
        case 4:
            (void)reader.ReadUInt();
            break;
        case 5:
            (void)reader.ReadFloat();
            break;
        case 6:
            (void)reader.ReadLong();
            break;
        case 7:
            (void)reader.ReadDouble();
            break;
        case 8:
            // The text is checked inside the callback, because LengthPrefixed returns nothing.
            LengthPrefixed(reader, [&] { CheckText(reader.ReadUTF8String()); });
            break;
        case 9:
            LengthPrefixed(reader, [&] { (void)reader.ReadLenByteArray(); });
            break;
        case 10:
            LengthPrefixed(reader, [&] { (void)reader.ReadIntArray(); });
            break;
        case 11:
            (void)reader.ReadRecordLength();
            break;
        case 12: {
            const TeskValueKind kind = script.PickValueInArray(kKinds);
            // Any 32-bit value can come out, so negative starts and starts far beyond the payload
            // are tried as well.
            const auto start = script.ConsumeIntegral<int32_t>();
            const TeskValue value = reader.GetBasicType(kind, start, script.ConsumeBool());
            // The other kinds hold no std::string in the variant, and get_if then gives null, so
            // only texts are checked.
            if (const auto* text = std::get_if<std::string>(&value)) CheckText(*text);
            break;
        }
        case 13:
            CheckText(reader.GetString(script.ConsumeIntegral<int32_t>(), script.ConsumeBool()));
            break;
        case 14:
            (void)reader.GetByteArray(script.ConsumeIntegral<int32_t>(), script.ConsumeBool());
            break;
        case 15:
            (void)reader.MoveStartIndex(script.ConsumeIntegral<int32_t>());
            break;
        case 16:
            reader.ResetPointer();
            break;
        case 17:
            LengthPrefixed(reader, [&] { (void)reader.ReadUIntArray(); });
            break;
        case 18:
            (void)reader.ReadVector3();
            break;
        default:
            LengthPrefixed(reader, [&] { CheckText(reader.ReadASCIIString()); });
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // The length is taken from the input's end and is at most 64. The upper bound is worked out
    // before that byte is used: with 10 input bytes the range is 0 to 10 but 9 bytes remain, and
    // ConsumeBytes then returns just those 9. An empty input gives length 0.
    const size_t scriptLength =
        input.ConsumeIntegralInRange<size_t>(0, std::min<size_t>(64, input.remaining_bytes()));
    std::vector<uint8_t> scriptBytes = input.ConsumeBytes<uint8_t>(scriptLength);
    TeskByte reader(input.ConsumeRemainingBytes<uint8_t>());
    // The provider only points into scriptBytes, so that vector must stay alive and unchanged
    // while the script runs.
    FuzzedDataProvider script(scriptBytes.data(), scriptBytes.size());
    // Each pass uses at least the byte that picks the operation, so a script runs at most 64
    // operations.
    while (script.remaining_bytes() > 0) {
        const int op = script.ConsumeIntegralInRange(0, kOpCount - 1);
        // The handler sits inside the loop so that later operations run on the same reader in the
        // state a failure left it. Any other exception type escapes and fails the run.
        try {
            RunOp(op, script, reader);
        } catch (const TeskByteError&) {
        }
    }
    return 0;
}
