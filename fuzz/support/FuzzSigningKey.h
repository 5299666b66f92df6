#pragma once

#include "server/common/Es256Jwt.h"

namespace fuzzsupport {

// The ID-token key shared by the web_bodies target and its seed writer, so
// that the seeds' signatures verify and the fuzzer starts past the signature
// check. It signs fuzz inputs only and protects nothing.
inline const Es256Key& FuzzSigningKey() {
    static const Es256Key key = Es256Key::FromPem(R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgch01tRspwE+W+Tfn
xV+5BxDKdtYOHh295oIrAZN2qfWhRANCAATHsZmlkH8mXmz8FyYx7A+hWlxcAMgI
0/8WUEbSCqYJEfD0IUoNkQhDAKro6+ftyKmu2ir3lcpUdXpGThrSqgQt
-----END PRIVATE KEY-----
)");
    return key;
}

}  // namespace fuzzsupport
