#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "ServerTestSupport.h"

namespace {

// A self-signed certificate for 127.0.0.1, written as PEM files.
void WriteSelfSigned(const std::filesystem::path& cert, const std::filesystem::path& key) {
    EVP_PKEY* pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    ASSERT_TRUE(pkey);
    X509* x509 = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(x509, name);
    ASSERT_GT(X509_sign(x509, pkey, EVP_sha256()), 0);
    FILE* f = std::fopen(cert.c_str(), "w");
    PEM_write_X509(f, x509);
    std::fclose(f);
    f = std::fopen(key.c_str(), "w");
    PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(x509);
    EVP_PKEY_free(pkey);
}

TEST(TlsTest, WithACertificateTheWebListenerSpeaksHttpsAndTheCookieIsSecure) {
    TestTempDir certs;
    WriteSelfSigned(certs.Path() / "cert.pem", certs.Path() / "key.pem");
    JsonNode settings = FastTestSettings();
    settings["tls"] = {{"cert", (certs.Path() / "cert.pem").string()},
                       {"key", (certs.Path() / "key.pem").string()}};
    TestServers servers(settings);
    CurlClient web(servers.Ports().web, true);
    auto res = web.Get("/Access.php");
    ASSERT_EQ(res.status, 200);
    EXPECT_EQ(res.body.size(), 32u);
    EXPECT_NE(res.Header("set-cookie").find("; Secure"), std::string::npos) << res.Header("set-cookie");
    EXPECT_EQ(servers.Web().Get("/Access.php").status, 0) << "plain HTTP is not answered";
}

TEST(TlsTest, AnUnreadableCertificateEndsTheStart) {
    JsonNode settings = FastTestSettings();
    settings["tls"] = {{"cert", "/nonexistent/cert.pem"}, {"key", "/nonexistent/key.pem"}};
    EXPECT_THROW(TestServers servers(settings), ServerStartError);
}

}  // namespace
