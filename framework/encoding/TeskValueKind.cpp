/*
 * Gives run-time kinds their names and turns a kind outside the allowed list into an exception
 * whose text uses that name.
 */
#include "framework/encoding/TeskValueKind.h"

#include "framework/encoding/TeskByteError.h"

std::string_view TeskValueKindName(TeskValueKind kind) {
    switch (kind) {
        case TeskValueKind::Char:
            return "char";
        case TeskValueKind::String:
            return "string";
        case TeskValueKind::Bool:
            return "bool";
        case TeskValueKind::SByte:
            return "sbyte";
        case TeskValueKind::Byte:
            return "byte";
        case TeskValueKind::Short:
            return "short";
        case TeskValueKind::UShort:
            return "ushort";
        case TeskValueKind::Int:
            return "int";
        case TeskValueKind::UInt:
            return "uint";
        case TeskValueKind::Long:
            return "long";
        case TeskValueKind::ULong:
            return "ulong";
        case TeskValueKind::Float:
            return "float";
        case TeskValueKind::Double:
            return "double";
        case TeskValueKind::Vector3:
            return "vector";
        case TeskValueKind::ByteArray:
            return "byte[]";
        case TeskValueKind::IntList:
            return "int list";
    }
    // Reached only by a value that matches no enumerator, such as an integer cast to the type.
    // With no default label, compilers can warn when a new kind lacks a case.
    return "unknown";
}

namespace TeskValueKinds {

// Passes silently for a listed kind; IntList, for example, throws "The type int list is not
// allowed".
void RequireAllowed(TeskValueKind kind) {
    if (!IsAllowed(kind)) {
        throw TeskByteError("The type " + std::string(TeskValueKindName(kind)) + " is not allowed");
    }
}

}  // namespace TeskValueKinds
